#include "storage/TextFunctions.h"

#include "storage/FoldedPattern.h"
#include "storage/TextFold.h"
#include "storage/TomeError.h"

#include <sqlite3.h>

namespace {

void Lower(sqlite3_context* context, int, sqlite3_value** args) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(args[0]));
    if (!text)
        return;
    const int bytes = sqlite3_value_bytes(args[0]);
    auto* folded = static_cast<char*>(sqlite3_malloc64(sqlite3_uint64(TextFold::FoldedUtf8Room(bytes))));
    if (!folded) {
        sqlite3_result_error_nomem(context);
        return;
    }
    const qsizetype length = TextFold::FoldUtf8(text, bytes, folded);
    sqlite3_result_text64(context, folded, sqlite3_uint64(length), sqlite3_free, SQLITE_UTF8);
}

void DeletePattern(void* pattern) {
    delete static_cast<TFoldedPattern*>(pattern);
}

// The escape argument as one code point; false (with the context's error set) when it is not one character.
bool ReadEscape(sqlite3_context* context, sqlite3_value* value, char32_t& escape) {
    const auto* text = sqlite3_value_text(value);
    const auto* end = text + sqlite3_value_bytes(value);
    const unsigned char* p = text;
    if (p < end)
        escape = TextFold::ReadUtf8(p, end);
    if (p == text || p != end) {
        sqlite3_result_error(context, "ESCAPE expression must be a single character", -1);
        return false;
    }
    return true;
}

// like(pattern, text [, escape]): the pattern of a statement is read once and kept while the statement runs.
void Like(sqlite3_context* context, int argc, sqlite3_value** args) {
    const auto* pattern = reinterpret_cast<const char*>(sqlite3_value_text(args[0]));
    const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(args[1]));
    const int patternBytes = sqlite3_value_bytes(args[0]);
    if (patternBytes > sqlite3_limit(sqlite3_context_db_handle(context), SQLITE_LIMIT_LIKE_PATTERN_LENGTH, -1)) {
        sqlite3_result_error(context, "LIKE or GLOB pattern too complex", -1);
        return;
    }
    char32_t escape = TFoldedPattern::NoEscape;
    if (argc == 3) {
        if (!sqlite3_value_text(args[2]))
            return;
        if (!ReadEscape(context, args[2], escape))
            return;
    }
    if (!pattern || !text)
        return;
    auto* compiled = static_cast<TFoldedPattern*>(sqlite3_get_auxdata(context, 0));
    if (!compiled || compiled->Escape() != escape) {
        compiled = new TFoldedPattern(pattern, patternBytes, escape);
        sqlite3_set_auxdata(context, 0, compiled, DeletePattern);
        // SQLite may drop the kept pattern at once; it is then read again for the next row.
        compiled = static_cast<TFoldedPattern*>(sqlite3_get_auxdata(context, 0));
        if (!compiled) {
            const TFoldedPattern once(pattern, patternBytes, escape);
            sqlite3_result_int(context, once.Matches(text, sqlite3_value_bytes(args[1])));
            return;
        }
    }
    sqlite3_result_int(context, compiled->Matches(text, sqlite3_value_bytes(args[1])));
}

void Define(sqlite3* db, const char* name, int argc, void (*function)(sqlite3_context*, int, sqlite3_value**)) {
    // Not declared deterministic: an index, CHECK or generated column built on the folding would hold values that
    // other readers compute differently, so SQLite refuses it there.
    const int rc = sqlite3_create_function_v2(db, name, argc, SQLITE_UTF8 | SQLITE_INNOCUOUS, nullptr, function,
                                              nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK)
        throw EDatabaseError(QStringLiteral("Не удалось подключить сравнение русского текста (%1): %2")
                                 .arg(QString::fromUtf8(name), QString::fromUtf8(sqlite3_errmsg(db))));
}

} // namespace

namespace TextFunctions {

void Register(sqlite3* db) {
    Define(db, "lower", 1, Lower);
    Define(db, "like", 2, Like);
    Define(db, "like", 3, Like);
}

} // namespace TextFunctions
