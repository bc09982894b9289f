#pragma once

#include <QByteArray>
#include <QString>

// Text as XML may carry it. Control characters other than tab, line feed and carriage return, U+FFFE, U+FFFF and
// half a surrogate pair have no place in an XML document, and a stray one makes the whole file unreadable to
// other programs. Controls (a NUL among them) become blanks, so the words around them stay apart; a noncharacter
// or a lone surrogate becomes the replacement character.
namespace XmlText {
QString Clean(const QString& text);
// Appends the text in UTF-8 with <, >, & and " escaped as QString::toHtmlEscaped and QXmlStreamWriter escape
// them, and ' too when asked; the text is expected clean already. Made for many small texts in a row.
void AppendEscaped(QByteArray& out, const QString& text, bool apostrophe = false);
// Whether the bytes are UTF-8 that every writer may copy as they are: QString::fromUtf8 reads them without a
// replacement, and they hold no control character (tab and line breaks included), no noncharacter and no byte
// order mark, so that the text needs no cleaning and its UTF-8 is these very bytes. units is set to the
// length of the text in UTF-16 code units, as QString counts it.
bool IsPlainUtf8(QByteArrayView bytes, qsizetype& units);
// AppendEscaped for a text that is plain UTF-8 already.
void AppendEscapedUtf8(QByteArray& out, QByteArrayView bytes, bool apostrophe = false);
// Both at once for a writer with a buffer of its own: when the bytes are plain UTF-8 (IsPlainUtf8), puts them
// escaped as AppendEscapedUtf8 does at out, which has room for EscapedRoom of them, and returns the end of what it
// put; otherwise returns nullptr, and what it put is to be dropped.
char* EscapePlainUtf8(QByteArrayView bytes, char* out, bool apostrophe = false);
// AppendEscapedUtf8 (no apostrophe) for a writer with a buffer of its own, for bytes known to be plain UTF-8
// already: puts them escaped at out, which has room for EscapedRoom of them, and returns the end of what it put.
char* PutEscapedUtf8(QByteArrayView bytes, char* out);
// The most bytes EscapePlainUtf8 or PutEscapedUtf8 may put for size bytes ("&quot;" for each).
constexpr qsizetype EscapedRoom(qsizetype size) {
    return 6 * size;
}
} // namespace XmlText
