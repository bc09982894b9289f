#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

// Wish-list names as the boxes that offer them see them: looked up with the case of the Latin letters A to Z
// ignored and every other character exact, and announced when a chooser makes up a new one, so the plans
// window offers it too, whichever window opened the chooser.
class TWishListNames : public QObject {
    Q_OBJECT
public:
    static TWishListNames& Instance();

    // Index of the first entry equal to name but for the case of A to Z; -1 when none.
    static int IndexOf(const QStringList& names, const QString& name);
    // The entry spelt exactly so, or else the first that differs only in the case of A to Z; -1 when none.
    static int BestIndexOf(const QStringList& names, const QString& name);
    static bool SameName(const QString& a, const QString& b);

    void Announce(const QString& name) { emit Created(name); }

signals:
    void Created(const QString& name);
};
