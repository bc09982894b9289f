#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

class TBiffBuffer;

// The shared string table of an xls workbook: every text cell refers to its string by index, each text stored
// once. Written as SST with CONTINUE records and the EXTSST index that Excel uses to find strings quickly.
class TSharedStrings {
public:
    // Index of the text (cut to the 32,767 characters a cell holds), added when new.
    quint32 Add(const QString& text);
    int Unique() const { return int(FStrings.size()); }

    // Writes SST, CONTINUE and EXTSST records at the end of the buffer, which starts the workbook stream.
    void Write(TBiffBuffer& stream) const;

private:
    QHash<QString, quint32> FIndex;
    QStringList FStrings;
    quint32 FTotal = 0;
};
