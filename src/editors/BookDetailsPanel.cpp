/*
 * Builds the folded details panel of a book editor and moves a BookDetailsRec in and out of its
 * fields. Fill writes a record into the edits and the format box, then snapshots their texts in
 * FShown. Modified compares the current texts with that snapshot. Collect checks the ISBN, series
 * number, pages and year in that order and stops at the first bad field with a message and the
 * focus on it. Numbers travel as text: the helpers at the top parse typed numbers and format
 * stored ones.
 */
#include "editors/BookDetailsPanel.h"

#include "storage/Isbn.h"

#include <QComboBox>
#include <QDate>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>

namespace {

// Each edit gets an object name so it can be found by name. maxLength caps typing; for example, 5
// for the year leaves room for "-3000".
QLineEdit* MakeEdit(QWidget* parent, const QString& name, int maxLength) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(name);
    edit->setMaxLength(maxLength);
    return edit;
}

// "2,5" as Russian readers write it, and "2.5" as copied from elsewhere.
std::optional<double> SeriesNumber(const QString& text) {
    // The comma becomes a point before parsing, so "2,5" and "2.5" both read as 2.5.
    QString number = text.trimmed();
    number.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double value = number.toDouble(&ok);
    // The value must parse and lie in 0..1e6 inclusive. "abc" fails the parse, and "-1" fails the
    // range.
    if (!ok || value < 0 || value > 1e6)
        return std::nullopt;
    return value;
}

QString SeriesNumberText(double value) {
    // The reader's own decimal comma; whole numbers without a fraction.
    return QLocale(QLocale::Russian).toString(value, 'g', 10);
}

// Both bounds are inclusive. Surrounding spaces are dropped, so " 300 " reads as 300, while empty
// text fails the parse and gives nullopt.
std::optional<int> WholeNumber(const QString& text, int low, int high) {
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    if (!ok || value < low || value > high)
        return std::nullopt;
    return value;
}

// An absent value shows as an empty field rather than as 0.
QString NumberText(std::optional<int> value) {
    return value ? QString::number(*value) : QString();
}

} // namespace

TBookDetailsPanel::TBookDetailsPanel(QWidget* parent) : QFrame(parent) {
    setObjectName(QStringLiteral("DetailsPl"));
    setFrameShape(QFrame::StyledPanel);
    // Made in the order of the rows, which is the order of the Tab key.
    IsbnEd = MakeEdit(this, QStringLiteral("IsbnEd"), 40);
    IsbnEd->setToolTip(QStringLiteral("ISBN-10 или ISBN-13, с дефисами или без"));
    YearEd = MakeEdit(this, QStringLiteral("YearEd"), 5);
    SeriesEd = MakeEdit(this, QStringLiteral("SeriesEd"), 255);
    SeriesNoEd = MakeEdit(this, QStringLiteral("SeriesNoEd"), 10);
    SeriesNoEd->setToolTip(QStringLiteral("Номер книги в серии, можно дробный: 2,5"));
    // The box is editable, so a format that is not offered can still be typed. Its first, empty
    // item lets the format stay blank.
    FormatCmb = new QComboBox(this);
    FormatCmb->setObjectName(QStringLiteral("FormatCmb"));
    FormatCmb->setEditable(true);
    FormatCmb->addItems(
        {QString(), QStringLiteral("бумажная"), QStringLiteral("электронная"), QStringLiteral("аудиокнига")});
    PagesEd = MakeEdit(this, QStringLiteral("PagesEd"), 6);
    PublisherEd = MakeEdit(this, QStringLiteral("PublisherEd"), 255);
    ShelfEd = MakeEdit(this, QStringLiteral("ShelfEd"), 255);
    // Room for "1200" and "12,5": the layout would squeeze the short fields to a digit and a half.
    for (QLineEdit* number : {YearEd, PagesEd, SeriesNoEd})
        number->setFixedWidth(56);

    // The wide fields share one column, so that an ISBN written with hyphens and the longest format fit whole.
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(6, 4, 6, 4);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(3);
    // Captions are parented to the panel and have no object names.
    const auto label = [this](const QString& text) { return new QLabel(text, this); };
    int at = 0;
    // Each call takes the next row index from at. Without a number widget, the wide field spans
    // columns 1 to 3. With one, the caption and the number sit in columns 2 and 3.
    const auto row = [&](const QString& caption, QWidget* wide, const QString& numberCaption, QWidget* number) {
        const int r = at++;
        grid->addWidget(label(caption), r, 0);
        if (!number) {
            grid->addWidget(wide, r, 1, 1, 3);
            return;
        }
        grid->addWidget(wide, r, 1);
        grid->addWidget(label(numberCaption), r, 2);
        grid->addWidget(number, r, 3);
    };
    row(QStringLiteral("ISBN:"), IsbnEd, QStringLiteral("Год:"), YearEd);
    row(QStringLiteral("Серия:"), SeriesEd, QStringLiteral("№:"), SeriesNoEd);
    row(QStringLiteral("Формат:"), FormatCmb, QStringLiteral("Страниц:"), PagesEd);
    row(QStringLiteral("Издательство:"), PublisherEd, QString(), nullptr);
    row(QStringLiteral("Полка:"), ShelfEd, QString(), nullptr);
    // Only column 1 stretches, so extra width goes to the wide fields and the fixed-width number
    // fields keep 56 pixels.
    grid->setColumnStretch(1, 1);
    // The snapshot is taken once the fields exist, so a panel that was never filled counts as
    // unmodified.
    FShown = Texts();
}

// The list order must stay the same from call to call, because Modified compares the lists element
// by element against FShown.
QStringList TBookDetailsPanel::Texts() const {
    return {IsbnEd->text(), SeriesEd->text(),    SeriesNoEd->text(),       PagesEd->text(),
            YearEd->text(), PublisherEd->text(), FormatCmb->currentText(), ShelfEd->text()};
}

void TBookDetailsPanel::Fill(const BookDetailsRec& details) {
    IsbnEd->setText(details.Isbn);
    SeriesEd->setText(details.Series);
    // An absent series number leaves the field empty. A present one is written with a decimal
    // comma, so 2.5 shows as "2,5".
    SeriesNoEd->setText(details.SeriesNo ? SeriesNumberText(*details.SeriesNo) : QString());
    PagesEd->setText(NumberText(details.Pages));
    YearEd->setText(NumberText(details.Year));
    PublisherEd->setText(details.Publisher);
    // On an editable box this also shows a format that is not one of the items.
    FormatCmb->setCurrentText(details.Format);
    ShelfEd->setText(details.Shelf);
    // The snapshot comes after every setText, so the filling itself never counts as a change by
    // the user.
    FShown = Texts();
}

void TBookDetailsPanel::Clear() {
    // A default-constructed record goes through Fill, so clearing also resets the snapshot that
    // Modified compares with.
    Fill(BookDetailsRec());
}

// Only the current text matters: typing in a field and then restoring its text counts as
// unchanged.
bool TBookDetailsPanel::Modified() const {
    return Texts() != FShown;
}

std::optional<BookDetailsRec> TBookDetailsPanel::Collect(QString& problem) const {
    // The method is const but still moves the focus and selects the bad field's text through the
    // widget pointers, so the user can retype it at once.
    const auto fail = [&problem](QLineEdit* field, const QString& why) {
        problem = why;
        field->setFocus();
        field->selectAll();
        return std::optional<BookDetailsRec>();
    };
    BookDetailsRec details;
    const TIsbn isbn = TIsbn::Parse(IsbnEd->text());
    // A non-empty Problem from the parse means the ISBN is rejected. The message asks the user to
    // correct it or empty the field.
    if (!isbn.Problem().isEmpty())
        return fail(IsbnEd, isbn.Problem() + QStringLiteral(" Исправьте номер или очистите поле."));
    // The record stores Isbn13() of the parsed number, not the typed text.
    details.Isbn = isbn.Isbn13();
    details.Series = SeriesEd->text().trimmed();
    // An empty field leaves SeriesNo unset. Only non-empty text is parsed and can fail.
    if (!SeriesNoEd->text().trimmed().isEmpty()) {
        details.SeriesNo = SeriesNumber(SeriesNoEd->text());
        if (!details.SeriesNo)
            return fail(SeriesNoEd, QStringLiteral("Номер в серии «%1» не является числом. Введите, например, 3 "
                                                   "или 2,5.")
                                        .arg(SeriesNoEd->text().trimmed()));
    }
    if (!PagesEd->text().trimmed().isEmpty()) {
        // A page count must be a whole number from 1 to 100000. "0", "12.5" and "abc" all fail.
        details.Pages = WholeNumber(PagesEd->text(), 1, 100000);
        if (!details.Pages)
            return fail(PagesEd, QStringLiteral("Число страниц «%1» должно быть целым числом от 1 до 100000.")
                                     .arg(PagesEd->text().trimmed()));
    }
    if (!YearEd->text().trimmed().isEmpty()) {
        // The upper bound follows the clock: it is the current year plus one.
        const int latest = QDate::currentDate().year() + 1;
        details.Year = WholeNumber(YearEd->text(), -3000, latest);
        // The range -3000..latest includes 0, so 0 is rejected here on its own. "0" fails while
        // "-500" passes.
        if (!details.Year || *details.Year == 0)
            return fail(YearEd, QStringLiteral("Год издания «%1» должен быть целым числом не больше %2.")
                                    .arg(YearEd->text().trimmed())
                                    .arg(latest));
    }
    // The free-text fields are only trimmed and never fail.
    details.Publisher = PublisherEd->text().trimmed();
    details.Format = FormatCmb->currentText().trimmed();
    details.Shelf = ShelfEd->text().trimmed();
    return details;
}
