#pragma once

#include <QDialog>

class QLabel;
class QPushButton;
class QTableWidget;
class TBackups;
struct TBackupEntry;

// The backup copies of the database: what each holds, a copy made on request, a copy put back in place of the
// database (asked first, told after) and the folder opened in the file manager. Shown not modally.
class TBackupsFm : public QDialog {
    Q_OBJECT
public:
    explicit TBackupsFm(QWidget* parent = nullptr);

    QTableWidget* BackupsTb;
    QLabel* FolderLbl;
    QLabel* StatusLbl;
    QPushButton* CreateBtn;
    QPushButton* RestoreBtn;
    QPushButton* OpenFolderBtn;
    QPushButton* CloseBtn;

    // Reads the folder again; the row of path, when given, becomes the current one.
    void Refresh(const QString& path = QString());
    // The path of the copy in the current row, empty when there is none.
    QString CurrentPath() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void BuildLayout();
    void BindSlots();
    void AddRow(const TBackupEntry& entry);
    void FitColumns();
    void CreateBtnClick();
    void RestoreBtnClick();
    QString Restore(TBackups& backups, const QString& path);
    void BackupChecked(const QString& path, const QString& problem);
    void ShowStatus(const QString& text);
    void OpenFolderBtnClick();
    void UpdateButtons();
};
