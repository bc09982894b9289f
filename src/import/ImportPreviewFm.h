#pragma once

#include "import/StagedPreviewFm.h"

class QLabel;

// The rows a spreadsheet import staged in Lists_move, shown before anything reaches the library; rows deleted here
// are not imported.
class TImportPreviewFm : public TStagedPreviewFm {
    Q_OBJECT
public:
    explicit TImportPreviewFm(QWidget* parent = nullptr);
    ~TImportPreviewFm() override;

    // How many of the rows are new books and how many the library already has.
    QLabel* CountsLb;

protected:
    void ShowCounts() override;
    void DropRows(const QList<int>& keys) override;

private:
    QWidget* BuildTopPanel();
};
