#pragma once

#include <QString>

class TRowSource;

// Writes the rows as a CSV table that Russian Excel and LibreOffice open with Cyrillic intact: UTF-8 with a byte
// order mark, semicolons, CRLF, the column titles first, every cell as the grid shows it.
class TCsvWriter {
public:
    TCsvWriter(const TRowSource& source, const QString& path) : FSource(source), FPath(path) {}
    // Throws EExportError when the file cannot be written; an existing file then stays as it was.
    void Write();

private:
    const TRowSource& FSource;
    QString FPath;
};
