#pragma once

#include <QApplication>

// The last resort: an exception that escaped every guarded slot is reported instead of ending the program.
class TApplication : public QApplication {
public:
    TApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};
