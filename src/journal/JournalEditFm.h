#pragma once

#include "editors/ReadEditFm.h"

class QCalendarWidget;
class QToolButton;
class TBookLookup;
class TMonthPanel;

// The editor of one reading-journal entry: the book editor's fields plus a look-up of known books on the title
// and a start and an end date. Saving finds or writes the book first, then the journal row.
class TJournalEditFm : public TReadEditFm {
    Q_OBJECT
public:
    explicit TJournalEditFm(QWidget* parent = nullptr);

    // A stored date of the entry being edited; 0 (a NULL read as a number) leaves the date unset.
    void SetStartJulian(double julian);
    void SetEndJulian(double julian);

    TDBGrid* BooksLb;
    TDataSet* BookAuthQr;
    QLineEdit* StartDateEd;
    QLineEdit* EndDateEd;
    QToolButton* ClrBtn1;
    QToolButton* ClrBtn2;
    TMonthPanel* SMonthPanel;
    TMonthPanel* EMonthPanel;
    QLabel* Picture;
    QCalendarWidget* testCal;

protected:
    bool ValidateFields() override;
    void ClearFields() override;
    void SaveData() override;
    bool AddBtnClick() override;
    void HideLookups() override;
    bool ClearByMiddleButton(QObject* watched) override;
    void showEvent(QShowEvent* event) override;

private:
    void BuildBookLookup();
    void BuildDates();
    QToolButton* MakeClearButton(const QString& name, TMonthPanel* panel);
    void ConnectDates();
    // Panels as wide and high as the calendar face needs; the window grows with them.
    void PlaceDatePanels();
    void BookSelect();

    TBookLookup* FBooks;
    bool FPlaced = false;
};
