/*
 * Holds a table of QVariant cells in one flat vector, row after row, and answers the row-source
 * queries from it. Display text, UTF-8 bytes and numbers are each chosen by the column's kind and
 * the value's stored type.
 */
#include "MemoryRowSource.h"

#include "storage/TomeDate.h"
#include "storage/TomeError.h"

// Each row takes exactly one cell per column: with three columns, AddRow({x}) stores x, NULL,
// NULL, and values past the last column are dropped.
void TMemoryRowSource::AddRow(const QList<QVariant>& values) {
    for (int column = 0; column < FColumns.size(); ++column)
        FValues.push_back(column < values.size() ? values.at(column) : QVariant());
}

QString TMemoryRowSource::DisplayText(int row, int column) const {
    const QVariant& value = Value(row, column);
    if (value.isNull())
        return QString();
    if (FColumns.at(column).Kind == TColumnKind::Date) {
        try {
            // A date column holds a Julian day; when the date code refuses it, the value's own
            // text is shown instead.
            return TTomeDate::JulianToText(value.toDouble());
        } catch (const ETomeError&) {
            return value.toString();
        }
    }
    if (value.typeId() == QMetaType::QByteArray)
        return QString::fromUtf8(value.toByteArray());
    return value.toString();
}

std::optional<QByteArrayView> TMemoryRowSource::DisplayUtf8(int row, int column) const {
    const QVariant& value = Value(row, column);
    if (!FOffersUtf8 || value.typeId() != QMetaType::QByteArray || FColumns.at(column).Kind == TColumnKind::Date)
        return std::nullopt;
    // The variant's own bytes, which live as long as the rows.
    return QByteArrayView(*static_cast<const QByteArray*>(value.constData()));
}

std::optional<double> TMemoryRowSource::NumericValue(int row, int column) const {
    const QVariant& value = Value(row, column);
    if (value.isNull() || FColumns.at(column).Kind == TColumnKind::Text)
        return std::nullopt;
    bool ok = false;
    const double number = value.toDouble(&ok);
    return ok ? std::optional<double>(number) : std::nullopt;
}

int TMemoryRowSource::DateStyle() const {
    return TTomeDate::DisplayStyle();
}
