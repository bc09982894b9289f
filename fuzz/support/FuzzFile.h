#pragma once

#include <QString>
#include <cstddef>
#include <cstdint>

// The readers under test take a path, as the program hands them one; each input is written to a file in a
// folder of the process's own that lives until the process ends.
class TFuzzFile {
public:
    // Writes the input to the file of that name in the scratch folder, replacing the last one, and returns its path.
    static QString Write(const uint8_t* data, size_t size, const QString& name);
    static QString Folder();
};
