#pragma once

#include "formats/booklist/ListBookRec.h"

#include <QIODevice>
#include <QList>
#include <QString>
#include <QXmlStreamAttributes>

// The children of a list file's root element, in file order. Elements the program does not know are kept as
// XML text, so that renaming a list written by a newer program loses nothing.
class TListDocument {
public:
    // A list as the program writes it: the title first, then the books.
    static TListDocument FromBooks(const QString& title, const QList<ListBookRec>& books);
    // Throws EListFileError naming the file (and line and column for bad XML), also for a file that is too big or
    // nested too deep.
    static TListDocument Load(const QString& path);
    static TListDocument Read(QIODevice& device, const QString& fileName);

    // Throws EFileError and leaves the old file whole when the file cannot be written, or would be bigger than
    // MaxFileSize.
    void Save(const QString& path) const;
    void Write(QIODevice& device, const QString& fileName) const;

    // The text of the first title element, cut to 255 characters; empty when there is none.
    QString Title() const;
    // Every title element goes, and the new one becomes the last child.
    void SetTitle(const QString& title);

    int Count() const { return int(FChildren.size()); }
    bool IsBook(int index) const { return FChildren.at(index).Kind == TKind::Book; }
    const ListBookRec& Book(int index) const { return FChildren.at(index).Book; }

    // Values read from a file are held in fields of this many characters.
    static constexpr int MaxLength = 255;
    // Bigger files, and files whose elements nest deeper than this (the root is level 1, a book level 2), are
    // refused: reading them would hold the window for seconds and take hundreds of megabytes. The size holds some
    // 35 000 books as the program writes them.
    static constexpr qint64 MaxFileSize = 4 * 1024 * 1024;
    static constexpr int MaxDepth = 256;
    static QString Cut(const QString& text);

private:
    enum class TKind { Title, Book, Other };
    struct TChild {
        TKind Kind = TKind::Other;
        QString Text; // the title, or the XML of an unknown element
        ListBookRec Book;
    };

    QString FRootName = QStringLiteral("list");
    QXmlStreamAttributes FRootAttributes;
    QList<TChild> FChildren;
};
