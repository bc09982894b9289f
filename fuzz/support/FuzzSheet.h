#pragma once

#include <QString>
#include <cstddef>
#include <cstdint>
#include <optional>

class TWorkbook;

// One spreadsheet input taken as the import takes it: the workbook opened from a file of that extension, its
// last row and the texts of its first cells read, and its rows staged into Lists_move of a scratch database
// with the program's schema and work tables. A refused workbook is an expected outcome; anything else that is
// thrown, or a broken property, ends the run.
class TFuzzSheet {
public:
    static int Run(const uint8_t* data, size_t size, const QString& extension);

    // Writes the input as a file of that name and opens it into book; false, book left empty, when the workbook
    // is refused (the refusal must name the file).
    static bool Open(const uint8_t* data, size_t size, const QString& name, std::optional<TWorkbook>& book);
};
