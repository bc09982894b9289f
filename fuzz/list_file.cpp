// A list file from anywhere: read as the lists window reads it, then renamed as the list editor renames it.
// Refusing a file is fine; crashing, reading a value past its field or losing a book on renaming is not.
#include "FuzzCheck.h"
#include "FuzzFile.h"

#include "formats/booklist/ListDocument.h"
#include "formats/booklist/ListFileError.h"
#include "formats/booklist/XMLList.h"

#include <optional>

namespace {

bool FitsField(const QString& value) {
    return value.size() <= TListDocument::MaxLength && (value.isEmpty() || !value.back().isHighSurrogate());
}

QList<ListBookRec> ReadAll(TXMLList& list) {
    QList<ListBookRec> books;
    list.Open();
    for (list.First(); !list.Eof(); list.Next()) {
        const ListBookRec book = list.ReadBook();
        FUZZ_CHECK(FitsField(book.Title) && FitsField(book.LName) && FitsField(book.FName) && FitsField(book.PName));
        books.append(book);
    }
    list.Close();
    return books;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString path = TFuzzFile::Write(data, size, QStringLiteral("list0.xml"));
    std::optional<TXMLList> list;
    try {
        list.emplace(path);
    } catch (const EListFileError&) {
        return 0;
    }
    FUZZ_CHECK(FitsField(list->Title()));
    // The file parsed once, so opening it again must succeed and walk the same books.
    const QList<ListBookRec> books = ReadAll(*list);
    FUZZ_CHECK(ReadAll(*list) == books);

    const QString name = QStringLiteral("Новое имя & <список>");
    try {
        list->SetTitle(name);
    } catch (const EFileError&) {
        // A document the writer cannot put into XML is refused and the old file stays.
        return 0;
    }
    TXMLList renamed(path);
    FUZZ_CHECK(renamed.Title() == name);
    FUZZ_CHECK(ReadAll(renamed) == books);
    return 0;
}
