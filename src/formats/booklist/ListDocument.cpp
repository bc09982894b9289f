#include "formats/booklist/ListDocument.h"

#include "formats/booklist/ListFileError.h"
#include "shell/SafeFile.h"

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

// The XML of the element the reader stands on, with everything inside it; the reader ends on its end tag.
QString Capture(QXmlStreamReader& reader) {
    QString xml;
    QXmlStreamWriter writer(&xml);
    writer.writeCurrentToken(reader);
    for (int depth = 1; depth > 0 && !reader.atEnd();) {
        reader.readNext();
        if (reader.hasError())
            break;
        writer.writeCurrentToken(reader);
        depth += reader.isStartElement() ? 1 : reader.isEndElement() ? -1 : 0;
    }
    return xml;
}

void Replay(QXmlStreamWriter& writer, const QString& xml) {
    QXmlStreamReader reader(xml);
    reader.setNamespaceProcessing(false);
    while (!reader.atEnd() && !reader.hasError()) {
        reader.readNext();
        // Indentation is the writer's own; the old one would pile up with each rewrite.
        if (reader.isStartDocument() || reader.isEndDocument() || reader.isWhitespace() || reader.hasError())
            continue;
        writer.writeCurrentToken(reader);
    }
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
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw EListFileError(
            QStringLiteral("Не удалось открыть файл списка «%1»: %2").arg(Native(path), file.errorString()));
    return Read(file, path);
}

TListDocument TListDocument::Read(QIODevice& device, const QString& fileName) {
    QXmlStreamReader reader(device.readAll());
    // Prefixes stay part of the names, so unknown elements are written back as they came.
    reader.setNamespaceProcessing(false);
    TListDocument document;
    if (!reader.readNextStartElement())
        FailRead(reader, fileName);
    document.FRootName = reader.qualifiedName().toString();
    document.FRootAttributes = reader.attributes();
    while (reader.readNextStartElement()) {
        if (reader.qualifiedName() == TitleName) {
            document.FChildren.append(
                {TKind::Title, Cut(reader.readElementText(QXmlStreamReader::IncludeChildElements)), {}});
        } else if (reader.qualifiedName() == BookName) {
            document.FChildren.append({TKind::Book, QString(), ReadBook(reader.attributes())});
            reader.skipCurrentElement();
        } else {
            document.FChildren.append({TKind::Other, Capture(reader), {}});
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
            writer.writeTextElement(TitleName, child.Text);
        } else if (child.Kind == TKind::Book) {
            writer.writeEmptyElement(BookName);
            writer.writeAttribute(QStringLiteral("title"), child.Book.Title);
            writer.writeAttribute(QStringLiteral("lname"), child.Book.LName);
            writer.writeAttribute(QStringLiteral("fname"), child.Book.FName);
            writer.writeAttribute(QStringLiteral("pname"), child.Book.PName);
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
