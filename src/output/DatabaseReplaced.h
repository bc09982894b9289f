#pragma once

#include <QObject>

// Tells the windows that the file under the connection was replaced (a restore from a backup copy). Every visible
// window reads again at once; a hidden one does when it is next shown, as after any commit.
class TDatabaseReplaced : public QObject {
    Q_OBJECT
public:
    static TDatabaseReplaced& Instance();
    void Announce() { emit Replaced(); }

signals:
    void Replaced();

private:
    TDatabaseReplaced() = default;
};
