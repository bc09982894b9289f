#pragma once

#include "import/StagedPreviewFm.h"

class QLabel;
class TTrackerStaging;

// The rows of a reading service's export before they reach the library: each line with its book and what it adds
// (readings, plans), and above them how many books, journal entries and plans are new. Rows deleted here are not
// imported.
class TTrackerPreviewFm : public TStagedPreviewFm {
    Q_OBJECT
public:
    TTrackerPreviewFm(TTrackerStaging& staging, QWidget* parent = nullptr);
    ~TTrackerPreviewFm() override;

    QLabel* CountsLbl;

protected:
    void ShowCounts() override;
    void DropRows(const QList<int>& keys) override;

private:
    TTrackerStaging& FStaging;
};
