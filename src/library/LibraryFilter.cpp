/*
 * The filter panel turns its author box, title field and rating box into conditions on the shared
 * SQL builder. Each condition is given twice, as SQL text and as a row test built from the same
 * values. Any change clears the builder's conditions, adds one per non-empty control and emits
 * Requery; signal blockers keep compound changes, such as setting author and title together, to a
 * single filter pass. A middle click on a control resets it and filters again.
 */
#include "library/LibraryFilter.h"

#include "output/AuthorBox.h"
#include "output/GridHelpers.h"
#include "output/Icons.h"
#include "shell/ErrorHandler.h"
#include "storage/Isbn.h"
#include "storage/SQLGen.h"
#include "storage/SQLText.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QToolButton>

namespace {

constexpr int PanelHeight = 42;
// Rating box entries: index 0 is the all entry (no condition), index 1 the blank entry (unrated
// books), indices 2 to 6 the ratings 1 to 5.
constexpr int NoRatingEntry = 1;
// Fewer digits would find a book by any number that happens to stand in its ISBN.
constexpr int MinIsbnDigits = 4;

// A substring match; the user's text is a quoted literal, so quotes in it are matched as they are.
QString LikeCondition(const QString& column, const QString& text) {
    return column + QStringLiteral(" LIKE ") + SQLText::TextLiteral(QLatin1Char('%') + text + QLatin1Char('%'));
}

// The row-test twin of LikeCondition, with the same wildcards around the text.
TRowCondition LikeTest(const QString& column, const QString& text) {
    return TRowCondition::Like(column, u'%' + text + u'%');
}

// The title field finds a book by its ISBN too, typed with or without hyphens, whole or in part.
void AddTitleCondition(TSQLGen& builder, const QString& text) {
    const QString titleColumn = QStringLiteral("Title");
    const QString isbnColumn = QStringLiteral("ISBN");
    const QString title = LikeCondition(titleColumn, text);
    const TIsbn isbn = TIsbn::Parse(text);
    if (isbn.IsValid()) {
        // A valid ISBN matches exactly on its ISBN-13 form, or the title still matches as a
        // substring.
        builder.AddCondition(
            QStringLiteral("(%1 OR ISBN = %2)").arg(title, SQLText::TextLiteral(isbn.Isbn13())),
            TRowCondition::AnyOf({LikeTest(titleColumn, text), TRowCondition::Equals(isbnColumn, isbn.Isbn13())}));
        return;
    }
    const QString digits = TIsbn::Bare(text);
    // A bare form under four characters searches the title only; four or more also match ISBNs
    // containing that bare form.
    if (digits.size() < MinIsbnDigits) {
        builder.AddCondition(title, LikeTest(titleColumn, text));
        return;
    }
    builder.AddCondition(QStringLiteral("(%1 OR ISBN LIKE %2)")
                             .arg(title, SQLText::TextLiteral(QLatin1Char('%') + digits + QLatin1Char('%'))),
                         TRowCondition::AnyOf({LikeTest(titleColumn, text), LikeTest(isbnColumn, digits)}));
}

} // namespace

// Also the first entry of the rating box, where it likewise means no condition.
const QString TLibraryFilter::AllAuthors = QStringLiteral("(все)");

TLibraryFilter::TLibraryFilter(TSQLGen& builder, QWidget* parent) : QFrame(parent), FBuilder(builder) {
    setObjectName(QStringLiteral("FilterPl"));
    setFixedHeight(PanelHeight);
    AuthorCmb = new TAuthorBox(this);
    AuthorCmb->setObjectName(QStringLiteral("AuthorCmb"));
    AuthorCmb->setFixedWidth(208);
    // The box starts on the all entry, so the first filter adds no author condition.
    AuthorCmb->setEditText(AllAuthors);
    BookEd = new QLineEdit(this);
    BookEd->setObjectName(QStringLiteral("BookEd"));
    BookEd->setFixedWidth(160);
    BookEd->setToolTip(QStringLiteral("Название книги или ISBN"));
    ClrBtn = new QToolButton(this);
    ClrBtn->setObjectName(QStringLiteral("ClrBtn"));
    ClrBtn->setAutoRaise(true);
    ClrBtn->setIcon(Icons::Get(QStringLiteral("cancel")));
    ClrBtn->setToolTip(QStringLiteral("Очистить"));
    RatingCmb = new QComboBox(this);
    RatingCmb->setObjectName(QStringLiteral("RatingCmb"));
    RatingCmb->setFixedWidth(60);
    RatingCmb->addItems({AllAuthors, QString(), QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"),
                         QStringLiteral("4"), QStringLiteral("5")});

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(8, 0, 8, 0);
    row->setSpacing(6);
    row->addWidget(new QLabel(QStringLiteral("Автор:"), this));
    row->addWidget(AuthorCmb);
    row->addSpacing(8);
    row->addWidget(new QLabel(QStringLiteral("Книга:"), this));
    row->addWidget(BookEd);
    row->addWidget(ClrBtn);
    row->addSpacing(8);
    row->addWidget(new QLabel(QStringLiteral("Рейтинг:"), this));
    row->addWidget(RatingCmb);
    row->addStretch(1);
    Bind();
}

void TLibraryFilter::Bind() {
    connect(AuthorCmb, &TAuthorBox::TextChanged, this, &TLibraryFilter::Filter);
    connect(AuthorCmb, &TAuthorBox::EnterPressed, this, &TLibraryFilter::Filter);
    connect(AuthorCmb, &TAuthorBox::MiddleClicked, this, [this] { ResetToAll(AuthorCmb); });
    // Both the text change and the end of editing filter, so leaving the field re-filters with the
    // same text.
    connect(BookEd, &QLineEdit::textChanged, this, &TLibraryFilter::Filter);
    connect(BookEd, &QLineEdit::editingFinished, this, &TLibraryFilter::Filter);
    // The clear button keeps the focus where it is; only a middle click moves it into the field.
    connect(ClrBtn, &QToolButton::clicked, this, [this] { ClearTitle(false); });
    connect(RatingCmb, &QComboBox::currentIndexChanged, this, &TLibraryFilter::Filter);
    // The event filters route middle clicks on these two controls to their resets.
    BookEd->installEventFilter(this);
    RatingCmb->installEventFilter(this);
}

bool TLibraryFilter::eventFilter(QObject* watched, QEvent* event) {
    if ((watched != BookEd && watched != RatingCmb) || !GridHelpers::IsMiddleButton(event))
        return QFrame::eventFilter(watched, event);
    // The release is eaten too, or the X11 selection would be pasted into the field just cleared.
    if (event->type() != QEvent::MouseButtonRelease) {
        // A middle press on the title field clears it and focuses it; on the rating box it resets
        // to all.
        if (watched == BookEd)
            ClearTitle(true);
        else
            ResetToAll(RatingCmb);
    }
    return true;
}

void TLibraryFilter::SetAuthorNames(const QStringList& names) {
    AuthorCmb->SetNames(names);
}

void TLibraryFilter::ShowAuthor(const QString& name) {
    {
        // With both controls silenced, the two changes cause no intermediate filter; the single
        // pass runs after the block.
        const QSignalBlocker quietTitle(BookEd);
        const QSignalBlocker quietAuthor(AuthorCmb);
        BookEd->clear();
        AuthorCmb->setEditText(name);
    }
    FilterLibrary();
}

void TLibraryFilter::ShowTitle(const QString& title) {
    {
        const QSignalBlocker quietTitle(BookEd);
        const QSignalBlocker quietAuthor(AuthorCmb);
        SelectAllAuthors();
        BookEd->setText(title);
    }
    FilterLibrary();
}

void TLibraryFilter::SelectAllAuthors() {
    // The text is set after the index because the list may be empty or its first name may not be
    // the all entry.
    if (AuthorCmb->count() > 0)
        AuthorCmb->setCurrentIndex(0);
    AuthorCmb->setEditText(AllAuthors);
}

void TLibraryFilter::ResetToAll(QComboBox* box) {
    {
        // Only the reset is silenced; the one Filter call below then runs with the reset value.
        const QSignalBlocker quiet(box);
        if (box == AuthorCmb)
            SelectAllAuthors();
        else
            box->setCurrentIndex(0);
    }
    Filter();
}

void TLibraryFilter::ClearTitle(bool focus) {
    if (focus)
        BookEd->setFocus(Qt::MouseFocusReason);
    {
        const QSignalBlocker quiet(BookEd);
        BookEd->clear();
    }
    Filter();
}

void TLibraryFilter::Filter() {
    // Signal handlers go through the error guard; ShowAuthor and ShowTitle call FilterLibrary
    // directly.
    ErrorHandler::Guard([this] { FilterLibrary(); });
}

void TLibraryFilter::FilterLibrary() {
    // Clearing first keeps conditions from piling up across passes; the sort is left to the grid
    // query.
    FBuilder.ClearConditions();
    const QString author = AuthorCmb->currentText();
    // An empty box or the all entry adds no author condition.
    if (!author.isEmpty() && author != AllAuthors)
        FBuilder.AddCondition(LikeCondition(QStringLiteral("Name"), author), LikeTest(QStringLiteral("Name"), author));
    if (!BookEd->text().isEmpty())
        AddTitleCondition(FBuilder, BookEd->text());
    AddRatingCondition();
    emit Requery();
}

void TLibraryFilter::AddRatingCondition() {
    const QString rating = QStringLiteral("Rating");
    // Index 0 adds nothing; index 1 asks for a NULL rating; index 4, for example, gives "Rating =
    // 3".
    const int entry = RatingCmb->currentIndex();
    if (entry == NoRatingEntry) {
        FBuilder.AddCondition(QStringLiteral("Rating IS NULL"), TRowCondition::IsNull(rating));
    } else if (entry > NoRatingEntry) {
        // The ratings are text, and the number compared with them is compared as its text.
        FBuilder.AddCondition(QStringLiteral("Rating = ") + RatingCmb->currentText(),
                              TRowCondition::Equals(rating, RatingCmb->currentText()));
    }
}
