/*
 * Turns an import mask such as "%TITLE%;%LNAME%" into the ordered list of fields it names, and
 * checks whether a mask can be used. The constructor finds %word% tokens and compares them,
 * ignoring case, with the Tokens table. It keeps each known field once, in the order of its first
 * appearance. ColumnName and ColumnNames take their display titles from the same table.
 * CheckSheetFields builds a mask to test the columns that mask yields.
 */
#include "formats/spreadsheet/ImportMask.h"

#include <QFileInfo>
#include <QRegularExpression>

namespace {

// One known token: its lowercase text in the mask, the field it fills and the column title shown
// for it.
struct TToken {
    const char* Token;
    TImportMask::TField Field;
    const char16_t* Name;
};

const TToken Tokens[] = {
    {"%title%", TImportMask::TField::Title, u"Книга"},     {"%lname%", TImportMask::TField::LName, u"Фамилия"},
    {"%fname%", TImportMask::TField::FName, u"Имя"},       {"%pname%", TImportMask::TField::PName, u"Отчество"},
    {"%rating%", TImportMask::TField::Rating, u"Рейтинг"}, {"%comment%", TImportMask::TField::Comment, u"Коммент."},
};

} // namespace

TImportMask::TImportMask(const QString& mask) {
    static const QRegularExpression token(QStringLiteral("%\\w+%"));
    // Matches do not overlap, and an unknown token such as "%year%" adds nothing; a repeated one
    // is kept once, so "%lname% %fname% %LNAME%" gives LName, FName.
    for (const QRegularExpressionMatch& match : token.globalMatch(mask)) {
        const QString lower = match.captured().toLower();
        for (const TToken& known : Tokens)
            if (lower == QLatin1String(known.Token) && !FColumns.contains(known.Field))
                FColumns.append(known.Field);
    }
}

QString TImportMask::ColumnName(TField field) {
    for (const TToken& known : Tokens)
        if (known.Field == field)
            return QString::fromUtf16(known.Name);
    // Empty for a field that has no token in the table.
    return QString();
}

QStringList TImportMask::ColumnNames() const {
    QStringList names;
    for (TField field : FColumns)
        names.append(ColumnName(field));
    return names;
}

// Returns an empty string when the path and mask pass, or else the first message that applies,
// checked in this order: no path, no file, no title column, then a first or middle name without a
// last name.
QString TImportMask::CheckSheetFields(const QString& path, const QString& mask) {
    if (path.isEmpty())
        return QStringLiteral("Укажите путь к файлу с данными!");
    if (!QFileInfo::exists(path))
        return QStringLiteral("Файл \"") + path + QStringLiteral("\" не существует!");
    // The columns as the import will take them: "%TITLE%" found inside another token ("%X%TITLE%") gives no title
    // column, and an import let through on the text alone would stage every book without its title.
    const TImportMask columns(mask);
    if (columns.ColumnOf(TField::Title) < 0)
        return QStringLiteral("Столбец \"Книга\" (%TITLE%) является обязательным!");
    if (columns.ColumnOf(TField::LName) < 0 &&
        (columns.ColumnOf(TField::FName) >= 0 || columns.ColumnOf(TField::PName) >= 0))
        return QStringLiteral("Если вы указываете имя (%FNAME%) и\\или отчество (%PNAME%), то столбец \"Фамилия\" "
                              "(%LNAME%) является обязательным!");
    return QString();
}
