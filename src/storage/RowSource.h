#pragma once

#include <QByteArrayView>
#include <QString>
#include <optional>

// The rows a grid shows, as the file writers and the report engine read them: columns in the grid's order with
// their titles and on-screen widths, cells as the grid shows them plus the value behind the text. Keeping it free
// of widgets lets every writer be tested with rows held in memory.
class TRowSource {
public:
    enum class TColumnKind {
        Text,
        // The value is a stored Julian day (2460310.5 is a day's midnight); the text is the date in DateStyle().
        Date,
        Number
    };

    virtual ~TRowSource() = default;

    virtual int ColumnCount() const = 0;
    // The data set's field behind the column; report templates name their columns by it.
    virtual QString ColumnName(int column) const = 0;
    virtual QString ColumnTitle(int column) const = 0;
    // Pixels, as wide as the grid shows the column.
    virtual int ColumnWidth(int column) const = 0;
    virtual TColumnKind ColumnKind(int column) const = 0;

    virtual int RowCount() const = 0;
    virtual bool IsNull(int row, int column) const = 0;
    virtual QString DisplayText(int row, int column) const = 0;
    // The bytes whose QString::fromUtf8 is DisplayText, where the source holds them ready, so that writers of
    // every cell need no QString on the way. They are whatever the database keeps (invalid UTF-8 and controls
    // included): a writer checks them before it copies them. Empty when the source has no such bytes for the
    // cell; the view lasts as long as the source.
    virtual std::optional<QByteArrayView> DisplayUtf8(int row, int column) const {
        Q_UNUSED(row);
        Q_UNUSED(column);
        return std::nullopt;
    }
    // The Julian day of a date cell or the number of a number cell; empty for NULL and for a value that is no
    // number, which then goes out as its text.
    virtual std::optional<double> NumericValue(int row, int column) const = 0;

    // TTomeDate::StyleFull (short date) or TTomeDate::StyleMonth (month name and year): how DisplayText shows
    // dates, so that spreadsheet cells get the matching number format.
    virtual int DateStyle() const = 0;
};
