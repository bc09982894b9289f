#pragma once

#include <QDialog>

class QCheckBox;
class QComboBox;
class QPushButton;
class QScrollArea;
class QSpinBox;
class QStackedWidget;
class QToolButton;
class QTreeWidget;
class TColorSwatch;
struct TSettings;

// The settings window: date style, which column properties the grids remember, how many backup copies to keep,
// and the grid colours.
// Nothing changes until applied; applying writes config.ini at once. Shown not modally with show().
class TSettingsFm : public QDialog {
    Q_OBJECT
public:
    explicit TSettingsFm(QWidget* parent = nullptr);

    QTreeWidget* Tree;
    QStackedWidget* Pages;
    QScrollArea* DatePl;
    QScrollArea* ColorsPl;
    QComboBox* DateStyleCmb;
    QCheckBox* RememberPosChk;
    QCheckBox* RememberWidthChk;
    QCheckBox* RememberVisibilityChk;
    // How many backup copies to keep; 0 turns the automatic ones off.
    QSpinBox* BackupsKeepEd;
    TColorSwatch* SelPl;
    TColorSwatch* SelFontPl;
    TColorSwatch* HlPl;
    TColorSwatch* HlFontPl;
    TColorSwatch* MainPl;
    TColorSwatch* AltPl;
    TColorSwatch* MainFontPl;
    QPushButton* ResetColorBtn;
    QToolButton* ApplyBtn;
    QToolButton* CancelBtn;

protected:
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void BuildLayout();
    void BuildTree();
    QScrollArea* BuildDatePage();
    QScrollArea* BuildColorsPage();
    QWidget* BuildBottomBar();
    void ConnectControls();
    bool IsOwnDialog(const QWidget* window) const;

    void FormActivate();
    void TreeSelectionChanged();
    void ColorPlClick(TColorSwatch* swatch);
    void ResetColorBtnClick();
    void ApplyBtnClick();
    void LoadColors(const TSettings& settings);
    void StoreControls(TSettings& settings) const;

    // Set when another window of the program took the focus, so that coming back counts as an activation;
    // our own colour dialog and message boxes do not count.
    bool FActivationPending = true;
};
