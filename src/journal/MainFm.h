#pragma once

#include <QMainWindow>

// The main window: the reading journal and the hub that opens every other window.
class TMainFm : public QMainWindow {
    Q_OBJECT
public:
    explicit TMainFm(QWidget* parent = nullptr);

private:
    void FormCreate();
};
