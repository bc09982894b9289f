#pragma once

#include <QByteArray>
#include <QString>

class QXmlStreamWriter;
class TRowSource;
class TSheetRows;

// Writes the rows to an OpenDocument spreadsheet: a zip package whose first entry is the uncompressed
// "mimetype", then the manifest, styles and content. Same cells as the other spreadsheet writers.
class TOdsWriter {
public:
    TOdsWriter(const TRowSource& source, const QString& path) : FSource(source), FPath(path) {}
    // Returns the number of sheets written; throws EExportError and leaves an existing file as it was.
    int Write();

    static constexpr int MaxSheetRows = 1048576;

private:
    QByteArray Content(const TSheetRows& rows) const;
    void WriteStyles(QXmlStreamWriter& xml) const;
    void WriteSheet(QXmlStreamWriter& xml, const TSheetRows& rows, int sheet) const;
    void WriteRow(QXmlStreamWriter& xml, int row) const;
    void WritePackage(const QString& zipPath, const QByteArray& content) const;

    const TRowSource& FSource;
    QString FPath;
};
