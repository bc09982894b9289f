#pragma once

#include <QWidget>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QSpinBox;
class QTabWidget;
class QTableWidget;
class QToolButton;
class TImportProgress;

// The import window: books (with plans and journal entries if wished) from another database of the program, or
// books from the first sheet of a spreadsheet read through a column mask. Every import is all or nothing.
class TImportFm : public QWidget {
    Q_OBJECT
public:
    explicit TImportFm(QWidget* parent = nullptr);
    ~TImportFm() override;

    QTabWidget* pc;
    QWidget* TabSheet1;
    QWidget* TabSheet2;
    QWidget* TrackerSheet;
    QLabel* Status;
    QProgressBar* ProgressBar;
    QPushButton* ImportBtn;

    QLineEdit* DBPathEd;
    QPushButton* DBBtn;
    QCheckBox* BooksChk;
    QCheckBox* RLChk;
    QCheckBox* WLChk;

    QLineEdit* TBPathEd;
    QPushButton* TBBtn;
    QSpinBox* StartEd;
    QLineEdit* MaskEd;
    QToolButton* HelpBtn;
    QTableWidget* PreviewTb;

    QLineEdit* TrackerPathEd;
    QPushButton* TrackerBtn;
    // The skipped rows of the last export imported, and the button that saves them as a text file.
    QPlainTextEdit* SkippedMm;
    QPushButton* SaveSkippedBtn;

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* BuildDatabaseTab();
    QWidget* BuildSheetTab();
    QWidget* BuildTrackerTab();
    QWidget* BuildProgressPanel();
    QLineEdit* PathField(QWidget* tab, const char* name, const QString& hint);
    void BindSlots();

    void ImportBtnClick();
    bool CheckDatabaseFields();
    void ImportFromDatabase();
    bool CheckSheetFields();
    void ImportFromSheet();
    bool CheckTrackerFields();
    void ImportFromTracker();
    void TrackerBtnClick();
    void SaveSkippedBtnClick();
    // Asks for a file, starting in the folder both tabs share.
    void ChooseFile(QLineEdit* field, const QString& filter);
    void DBBtnClick();
    void TBBtnClick();
    void HelpBtnClick();
    void MaskEdited(const QString& text);
    // Rebuilds the preview columns from the mask.
    void display();

    TImportProgress* FProgress;
    QString FOpenFolder;
};
