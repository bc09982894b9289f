#include "formats/booklist/ListDocument.h"

#include "formats/booklist/ListFileError.h"
#include "formats/export/XmlText.h"
#include "shell/SafeFile.h"
#include "storage/RegularFile.h"

#include <QDir>
#include <QFile>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace {

const QString TitleName = QStringLiteral("title");
const QString BookName = QStringLiteral("book");

QString Native(const QString& path) {
    return QDir::toNativeSeparators(path);
}

[[noreturn]] void FailRead(const QXmlStreamReader& reader, const QString& fileName) {
    throw EListFileError(QStringLiteral("Файл списка «%1» не является правильным XML: строка %2, столбец %3: %4")
                             .arg(Native(fileName))
                             .arg(reader.lineNumber())
                             .arg(reader.columnNumber())
                             .arg(reader.errorString()));
}

[[noreturn]] void FailSize(const QString& fileName) {
    throw EListFileError(QStringLiteral("Файл списка «%1» слишком велик: больше %2 МБ")
                             .arg(Native(fileName))
                             .arg(TListDocument::MaxFileSize / (1024 * 1024)));
}

[[noreturn]] void FailDepth(const QXmlStreamReader& reader, const QString& fileName) {
    throw EListFileError(QStringLiteral("Файл списка «%1»: элементы вложены глубже %2 уровней (строка %3)")
                             .arg(Native(fileName))
                             .arg(TListDocument::MaxDepth)
                             .arg(reader.lineNumber()));
}

// Reads to the end tag of the element the reader stands on, one level below the root, handing every token on the
// way to visit. The reader keeps a record per open element, so a file nested without end is refused.
template <typename TVisit> void WalkElement(QXmlStreamReader& reader, const QString& fileName, TVisit visit) {
    for (int depth = 2; depth > 1 && !reader.atEnd();) {
        reader.readNext();
        if (reader.hasError())
            return;
        if (reader.isStartElement() && ++depth > TListDocument::MaxDepth)
            FailDepth(reader, fileName);
        if (reader.isEndElement())
            --depth;
        visit(reader);
    }
}

// The text of the element the reader stands on, its children's text included. Only what Cut can keep is gathered
// (one unit more, for a character split at the cut); the rest is read past.
QString ElementText(QXmlStreamReader& reader, const QString& fileName) {
    QString text;
    WalkElement(reader, fileName, [&](const QXmlStreamReader& token) {
        if ((token.isCharacters() || token.isEntityReference()) && text.size() <= TListDocument::MaxLength)
            text += token.text().left(TListDocument::MaxLength + 1 - text.size());
    });
    return text;
}

// The XML of the element the reader stands on, with everything inside it; the reader ends on its end tag.
QString Capture(QXmlStreamReader& reader, const QString& fileName) {
    QString xml;
    QXmlStreamWriter writer(&xml);
    writer.writeCurrentToken(reader);
    WalkElement(reader, fileName, [&](const QXmlStreamReader& token) { writer.writeCurrentToken(token); });
    return xml;
}

// The element goes on a line of its own, its inside on that line too: indenting every level would make a deeply
// nested element grow with the square of its depth at each rewrite.
void Replay(QXmlStreamWriter& writer, const QString& xml) {
    QXmlStreamReader reader(xml);
    reader.setNamespaceProcessing(false);
    while (!reader.atEnd() && !reader.hasError()) {
        reader.readNext();
        // Indentation is the writer's own; the old one would pile up with each rewrite.
        if (reader.isStartDocument() || reader.isEndDocument() || reader.isWhitespace() || reader.hasError())
            continue;
        writer.writeCurrentToken(reader);
        writer.setAutoFormatting(false);
    }
    writer.setAutoFormatting(true);
}

ListBookRec ReadBook(const QXmlStreamAttributes& attributes) {
    auto value = [&](const char* name) { return TListDocument::Cut(attributes.value(QLatin1String(name)).toString()); };
    return {value("title"), value("lname"), value("fname"), value("pname")};
}

} // namespace

QString TListDocument::Cut(const QString& text) {
    if (text.size() <= MaxLength)
        return text;
    // Half a surrogate pair is no character at all.
    return text.left(text.at(MaxLength - 1).isHighSurrogate() ? MaxLength - 1 : MaxLength);
}

TListDocument TListDocument::FromBooks(const QString& title, const QList<ListBookRec>& books) {
    TListDocument document;
    document.FChildren.append({TKind::Title, title, {}});
    for (const ListBookRec& book : books)
        document.FChildren.append({TKind::Book, QString(), book});
    return document;
}

TListDocument TListDocument::Load(const QString& path) {
    if (const QString refusal = RegularFile::Refusal(path); !refusal.isEmpty())
        throw EListFileError(QStringLiteral("Не удалось открыть файл списка «%1»: это %2, а не обычный файл")
                                 .arg(Native(path), refusal));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw EListFileError(
            QStringLiteral("Не удалось открыть файл списка «%1»: %2").arg(Native(path), file.errorString()));
    return Read(file, path);
}

TListDocument TListDocument::Read(QIODevice& device, const QString& fileName) {
    // One byte more than allowed tells a file that is too big, without reading all of it.
    const QByteArray bytes = device.read(MaxFileSize + 1);
    if (bytes.size() > MaxFileSize)
        FailSize(fileName);
    QXmlStreamReader reader(bytes);
    // Prefixes stay part of the names, so unknown elements are written back as they came.
    reader.setNamespaceProcessing(false);
    TListDocument document;
    if (!reader.readNextStartElement())
        FailRead(reader, fileName);
    document.FRootName = reader.qualifiedName().toString();
    document.FRootAttributes = reader.attributes();
    while (reader.readNextStartElement()) {
        if (reader.qualifiedName() == TitleName) {
            document.FChildren.append({TKind::Title, Cut(ElementText(reader, fileName)), {}});
        } else if (reader.qualifiedName() == BookName) {
            document.FChildren.append({TKind::Book, QString(), ReadBook(reader.attributes())});
            WalkElement(reader, fileName, [](const QXmlStreamReader&) {});
        } else {
            document.FChildren.append({TKind::Other, Capture(reader, fileName), {}});
        }
    }
    // Whatever follows the root must still be well-formed.
    while (!reader.atEnd() && !reader.hasError())
        reader.readNext();
    if (reader.hasError())
        FailRead(reader, fileName);
    return document;
}

void TListDocument::Save(const QString& path) const {
    TSafeFile file(path);
    Write(file.Device(), path);
    // A file the program would refuse to read is not written; the old one stays.
    if (file.Device().pos() > MaxFileSize)
        throw EFileError(QStringLiteral("Файл списка «%1» не записан: он вышел бы больше %2 МБ")
                             .arg(Native(path))
                             .arg(MaxFileSize / (1024 * 1024)));
    file.Commit();
}

void TListDocument::Write(QIODevice& device, const QString& fileName) const {
    QXmlStreamWriter writer(&device);
    writer.setAutoFormatting(true);
    writer.writeStartDocument();
    writer.writeStartElement(FRootName);
    writer.writeAttributes(FRootAttributes);
    for (const TChild& child : FChildren) {
        if (child.Kind == TKind::Title) {
            writer.writeTextElement(TitleName, XmlText::Clean(child.Text));
        } else if (child.Kind == TKind::Book) {
            // A book's names come from the database, where any character may stand; the file must stay readable.
            writer.writeEmptyElement(BookName);
            writer.writeAttribute(QStringLiteral("title"), XmlText::Clean(child.Book.Title));
            writer.writeAttribute(QStringLiteral("lname"), XmlText::Clean(child.Book.LName));
            writer.writeAttribute(QStringLiteral("fname"), XmlText::Clean(child.Book.FName));
            writer.writeAttribute(QStringLiteral("pname"), XmlText::Clean(child.Book.PName));
        } else {
            Replay(writer, child.Text);
        }
    }
    writer.writeEndDocument();
    if (writer.hasError())
        throw EFileError(QStringLiteral("Не удалось записать файл «%1»: %2")
                             .arg(Native(fileName), device.errorString().isEmpty()
                                                        ? QStringLiteral("текст не может быть записан в XML")
                                                        : device.errorString()));
}

QString TListDocument::Title() const {
    for (const TChild& child : FChildren)
        if (child.Kind == TKind::Title)
            return child.Text;
    return QString();
}

void TListDocument::SetTitle(const QString& title) {
    FChildren.removeIf([](const TChild& child) { return child.Kind == TKind::Title; });
    FChildren.append({TKind::Title, title, {}});
}
