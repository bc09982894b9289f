/*
 * Builds the journal's filter panel and turns its controls into query conditions. Every control
 * change reaches ApplyFilter, which empties the shared TSQLGen and adds one condition per filled
 * control. Each condition carries SQL text for the database and a TRowCondition for rows already
 * read. ApplyFilter then emits Requery for the window. The builder is held by reference, so the
 * window's builder must outlive the panel. With the switch button unchecked, ApplyFilter still
 * clears and re-queries, which shows every row while the controls keep their values.
 */
#include "journal/JournalFilter.h"

#include "output/AuthorBox.h"
#include "output/DateEdit.h"
#include "output/GridHelpers.h"
#include "shell/ErrorHandler.h"
#include "storage/SQLGen.h"
#include "storage/SQLText.h"
#include "storage/TomeDate.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QSignalBlocker>
#include <QToolButton>

namespace {

// The panel never grows in height, so both control rows must fit into this many pixels.
constexpr int PanelHeight = 60;
// Rating buttons are this wide and as high as the title field's size hint, so the six buttons line
// up with the line edits.
constexpr int RatingButtonWidth = 24;
constexpr int HideButtonSize = 18;

// The Julian day of the field's date at midnight, or empty when the field sets no bound. A text that reads as
// no date sets no bound either: the field shows it in red, and filtering on a guessed date would hide rows.
QString DayBound(const TDateEdit* edit) {
    const QDate date = edit->Date();
    if (!date.isValid())
        return {};
    return TTomeDate::DateToSQL(TTomeDate::FromQDate(date));
}

// A substring match on a column; user text goes inside double quotes, so its double quotes are doubled.
QString LikeCondition(const QString& column, const QString& text) {
    // For the text a"b the condition reads Title LIKE "%a""b%". The % on both sides let the text
    // match anywhere in the column.
    return column + QStringLiteral(" LIKE \"%") + SQLText::EscapeQuotes(text, QStringLiteral("\"\"")) +
           QStringLiteral("%\"");
}

// The same match on the rows already read.
TRowCondition LikeTest(const QString& column, const QString& text) {
    // The row test takes the text without doubled quotes, because the doubling only serves the SQL
    // string literal.
    return TRowCondition::Like(column, u'%' + text + u'%');
}

} // namespace

// Compared by text in AddTextConditions: with this entry in the author box, no author condition is
// added.
const QString TJournalFilter::AllAuthors = QStringLiteral("(все)");

TJournalFilter::TJournalFilter(TSQLGen& builder, QWidget* parent) : QFrame(parent), FBuilder(builder) {
    setObjectName(QStringLiteral("FilterPl"));
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    setFixedHeight(PanelHeight);

    AuthorCmb = new TAuthorBox(this);
    AuthorCmb->setObjectName(QStringLiteral("AuthorCmb"));
    AuthorCmb->setToolTip(QStringLiteral("Без учёта регистра; ё и е не различаются"));

    // The title field must exist before RatingRow runs, because RatingButton sizes each button
    // from TitleEd's size hint.
    TitleEd = new QLineEdit(this);
    TitleEd->setObjectName(QStringLiteral("TitleEd"));
    TitleEd->setMinimumWidth(120);

    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(6, 3, 4, 3);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(4);
    grid->addWidget(Label(QStringLiteral("Дата:")), 0, 0);
    grid->addWidget(DateRow(), 0, 1);
    // Row 0 holds the date range, then the switch and hide buttons spanning the four right-hand
    // columns. Row 1 holds author, title and ratings.
    grid->addWidget(SwitchRow(), 0, 2, 1, 4);
    grid->addWidget(Label(QStringLiteral("Автор:")), 1, 0);
    grid->addWidget(AuthorCmb, 1, 1);
    grid->addWidget(Label(QStringLiteral("Книга:")), 1, 2);
    grid->addWidget(TitleEd, 1, 3);
    grid->addWidget(Label(QStringLiteral("Рейтинг:")), 1, 4);
    grid->addWidget(RatingRow(), 1, 5);
    // Only the title column stretches, so extra panel width goes to the title field.
    grid->setColumnStretch(3, 1);

    // Connections are made last, once every control they refer to exists.
    Bind();
}

// The fields are destroyed after the filter's own part; a field that loses the focus then (its editingFinished)
// would call a slot of an object that is no longer a filter.
TJournalFilter::~TJournalFilter() {
    for (QObject* child : findChildren<QObject*>())
        child->disconnect(this);
}

void TJournalFilter::SetAuthorNames(const QStringList& names) {
    AuthorCmb->SetNames(names);
}

void TJournalFilter::ApplyFilter() {
    // Conditions are always cleared first, so a control emptied since the last call leaves no
    // stale condition behind.
    FBuilder.ClearConditions();
    if (ToggleFilterBtn->isChecked()) {
        // The order the builder joins them in: date from, date to, author, title, rating.
        AddDateConditions();
        AddTextConditions();
        const QString rating = RatingCondition();
        // An empty text means no rating button is checked; then neither the SQL nor the row test
        // is added.
        if (!rating.isEmpty())
            FBuilder.AddCondition(rating, RatingTest());
    }
    // Emitted even when the switch is off, so turning the filter off re-queries with no conditions
    // at all.
    emit Requery();
}

bool TJournalFilter::eventFilter(QObject* watched, QEvent* event) {
    if (watched == TitleEd && GridHelpers::IsMiddleButton(event)) {
        // Release is eaten too, or the line edit would paste the X11 selection into the field just cleared.
        if (event->type() != QEvent::MouseButtonRelease)
            ClearAndApply(TitleEd);
        // Every middle-button event on the title field stops here, so the field itself never
        // receives one.
        return true;
    }
    return QFrame::eventFilter(watched, event);
}

QLabel* TJournalFilter::Label(const QString& caption) {
    auto* label = new QLabel(caption, this);
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    return label;
}

QToolButton* TJournalFilter::RatingButton(const char* name, const QString& caption) {
    auto* button = new QToolButton(this);
    button->setObjectName(QString::fromLatin1(name));
    button->setText(caption);
    button->setCheckable(true);
    button->setFixedSize(RatingButtonWidth, TitleEd->sizeHint().height());
    return button;
}

QWidget* TJournalFilter::DateRow() {
    auto* row = new QWidget(this);
    DateMin = new TDateEdit(row);
    DateMin->setObjectName(QStringLiteral("DateMin"));
    DateMax = new TDateEdit(row);
    DateMax->setObjectName(QStringLiteral("DateMax"));
    auto* between = new QLabel(QStringLiteral("..."), row);
    between->setAlignment(Qt::AlignCenter);

    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    layout->addWidget(DateMin, 1);
    layout->addWidget(between);
    layout->addWidget(DateMax, 1);
    return row;
}

QWidget* TJournalFilter::RatingRow() {
    // The no-rating button has an empty caption and is told apart only by its tooltip.
    rt0 = RatingButton("rt0", QString());
    rt0->setToolTip(QStringLiteral("Без рейтинга"));
    rt1 = RatingButton("rt1", QStringLiteral("1"));
    rt2 = RatingButton("rt2", QStringLiteral("2"));
    rt3 = RatingButton("rt3", QStringLiteral("3"));
    rt4 = RatingButton("rt4", QStringLiteral("4"));
    rt5 = RatingButton("rt5", QStringLiteral("5"));

    auto* row = new QWidget(this);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    // The buttons were made as children of the panel before the row existed, so they are moved
    // into the row here.
    for (QToolButton* button : RatingButtons()) {
        button->setParent(row);
        layout->addWidget(button);
    }
    return row;
}

QWidget* TJournalFilter::SwitchRow() {
    auto* row = new QWidget(this);
    ToggleFilterBtn = new QToolButton(row);
    ToggleFilterBtn->setObjectName(QStringLiteral("ToggleFilterBtn"));
    ToggleFilterBtn->setText(QStringLiteral("Фильтр включен"));
    ToggleFilterBtn->setCheckable(true);
    // Starts checked, so the filter is in force from the first change, whether or not the panel is
    // shown.
    ToggleFilterBtn->setChecked(true);
    ToggleFilterBtn->setAutoRaise(true);

    HideBtn = new QToolButton(row);
    HideBtn->setObjectName(QStringLiteral("HideBtn"));
    HideBtn->setText(QStringLiteral("^"));
    HideBtn->setAutoRaise(true);
    HideBtn->setFixedSize(HideButtonSize, HideButtonSize);
    HideBtn->setToolTip(QStringLiteral("Скрыть панель фильтров"));

    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    // The stretch pushes the switch and the hide button to the right edge of their span.
    layout->addStretch(1);
    layout->addWidget(ToggleFilterBtn);
    layout->addWidget(HideBtn, 0, Qt::AlignTop);
    return row;
}

void TJournalFilter::Bind() {
    // The author box applies the filter on each text change, on Enter and on leaving it; a middle
    // click clears it through ClearAndApply.
    connect(AuthorCmb, &TAuthorBox::TextChanged, this, &TJournalFilter::FilterChanged);
    connect(AuthorCmb, &TAuthorBox::EnterPressed, this, &TJournalFilter::FilterChanged);
    connect(AuthorCmb, &TAuthorBox::Left, this, &TJournalFilter::FilterChanged);
    connect(AuthorCmb, &TAuthorBox::MiddleClicked, this, [this] { ClearAndApply(AuthorCmb); });
    connect(TitleEd, &QLineEdit::textChanged, this, &TJournalFilter::FilterChanged);
    // The title applies the filter on each keystroke and again when editing finishes, so one edit
    // can re-query twice.
    connect(TitleEd, &QLineEdit::editingFinished, this, &TJournalFilter::FilterChanged);
    // The title field gets its middle-click handling from this panel's eventFilter.
    WatchMiddleButton(TitleEd);
    for (QToolButton* button : RatingButtons())
        connect(button, &QToolButton::clicked, this, &TJournalFilter::FilterChanged);
    connect(ToggleFilterBtn, &QToolButton::clicked, this, &TJournalFilter::FilterChanged);
    // Each date field applies the filter only when a date is accepted or cleared with the middle
    // button, not on each keystroke.
    for (TDateEdit* edit : {DateMin, DateMax}) {
        connect(edit, &TDateEdit::DateAccepted, this, &TJournalFilter::FilterChanged);
        connect(edit, &TDateEdit::MiddleCleared, this, &TJournalFilter::FilterChanged);
    }
    // The hide button only passes the request on; the panel does not hide itself.
    connect(HideBtn, &QToolButton::clicked, this, &TJournalFilter::HideRequested);
}

void TJournalFilter::WatchMiddleButton(QWidget* widget) {
    widget->installEventFilter(this);
}

std::array<QToolButton*, 6> TJournalFilter::RatingButtons() const {
    // Index k holds the button for rating k. Both rating builders rely on this when they loop over
    // 1 to 5.
    return {rt0, rt1, rt2, rt3, rt4, rt5};
}

void TJournalFilter::AddDateConditions() {
    const QString endDate = QStringLiteral("EndDate");
    const QString startDate = QStringLiteral("StartDate");
    // Entries without a start date count from their end date.
    if (const QString from = DayBound(DateMin); !from.isEmpty()) {
        // With a lower bound D, a reading started before D is left out even if it ended after D.
        // One with no start date passes when it ended on or after D.
        const double day = from.toDouble();
        FBuilder.AddCondition(
            QStringLiteral("( (EndDate >= ") + from + QStringLiteral(" AND StartDate IS NULL) OR  (StartDate >=") +
                from + QStringLiteral("))"),
            TRowCondition::AnyOf(
                {TRowCondition::AllOf({TRowCondition::AtLeast(endDate, day), TRowCondition::IsNull(startDate)}),
                 TRowCondition::AtLeast(startDate, day)}));
    }
    // The upper bound checks only the end date, so a reading that ended after the bound is left
    // out whatever its start. In SQL, a reading with no end date fails this comparison, as any
    // comparison with NULL does.
    if (const QString to = DayBound(DateMax); !to.isEmpty())
        FBuilder.AddCondition(QStringLiteral(" EndDate <= ") + to + QStringLiteral(" "),
                              TRowCondition::AtMost(endDate, to.toDouble()));
}

void TJournalFilter::AddTextConditions() {
    const QString author = AuthorCmb->currentText();
    if (!author.isEmpty() && author != AllAuthors)
        FBuilder.AddCondition(LikeCondition(QStringLiteral("Name"), author), LikeTest(QStringLiteral("Name"), author));
    const QString title = TitleEd->text();
    if (!title.isEmpty())
        FBuilder.AddCondition(LikeCondition(QStringLiteral("Title"), title), LikeTest(QStringLiteral("Title"), title));
}

TRowCondition TJournalFilter::RatingTest() const {
    // The ratings are text, and a number compared with them is compared as its text.
    const auto buttons = RatingButtons();
    std::vector<TRowCondition> any;
    // With ratings 2 and 4 checked, this gives Equals tests for "2" and "4". With rt0 checked as
    // well, an IsNull test joins them, and a row passes when any test holds.
    for (int k = 1; k <= 5; ++k)
        if (buttons[k]->isChecked())
            any.push_back(TRowCondition::Equals(QStringLiteral("rating"), QString::number(k)));
    if (rt0->isChecked())
        any.push_back(TRowCondition::IsNull(QStringLiteral("rating")));
    return TRowCondition::AnyOf(std::move(any));
}

QString TJournalFilter::RatingCondition() const {
    const auto buttons = RatingButtons();
    QString rating;
    for (int k = 1; k <= 5; ++k) {
        // With 1 and 3 checked, the loop gives (rating in (1,3 and the next step closes the inner
        // bracket. The else branch then closes the outer one: (rating in (1,3)). With rt0 also
        // checked, the result is (rating in (1,3) OR rating IS NULL). With rt0 alone, it is
        // (rating IS NULL).
        if (buttons[k]->isChecked())
            rating += (rating.isEmpty() ? QStringLiteral("(rating in (") : QStringLiteral(",")) + QString::number(k);
    }
    if (!rating.isEmpty())
        rating += QLatin1Char(')');
    if (rt0->isChecked())
        rating += (rating.isEmpty() ? QStringLiteral("(") : QStringLiteral(" OR ")) + QStringLiteral("rating IS NULL)");
    else if (!rating.isEmpty())
        rating += QLatin1Char(')');
    return rating;
}

void TJournalFilter::FilterChanged() {
    ErrorHandler::Guard([this] { ApplyFilter(); });
}

void TJournalFilter::ClearAndApply(QWidget* control) {
    ErrorHandler::Guard([this, control] {
        // Cleared quietly, so that the change handler does not apply the filter a second time.
        if (control == TitleEd) {
            TitleEd->setFocus(Qt::MouseFocusReason);
            const QSignalBlocker quiet(TitleEd);
            TitleEd->clear();
        } else {
            const QSignalBlocker quiet(AuthorCmb);
            AuthorCmb->setEditText(QString());
        }
        // The blockers are out of scope by now, so the controls send signals again for the next
        // edit.
        ApplyFilter();
    });
}
