/*
 * Implements the CountBy aggregate: Step tallies each non-NULL integer key in a hash map held in
 * SQLite's per-group context, Final writes the tallies as "key:count" text and frees the map, and
 * Parse reads that text back into counts by key. Register must run on a connection before its SQL
 * can call the function.
 */
#include "storage/CountBy.h"

#include "storage/TomeError.h"

#include <sqlite3.h>
#include <string>
#include <unordered_map>

namespace {

using Counts = std::unordered_map<sqlite3_int64, int>;

// What SQLite keeps for one group: zeroed by SQLite, the counts made at the first key.
struct Context {
    // Owned by the group: made at its first key, deleted in Final.
    Counts* Keys;
};

void Step(sqlite3_context* context, int, sqlite3_value** args) {
    if (sqlite3_value_type(args[0]) == SQLITE_NULL)
        return;
    // SQLite zeroes this memory at a group's first call, so Keys starts null.
    auto* state = static_cast<Context*>(sqlite3_aggregate_context(context, sizeof(Context)));
    if (!state) {
        sqlite3_result_error_nomem(context);
        return;
    }
    if (!state->Keys)
        state->Keys = new Counts();
    // Keys 5, 5, 7 leave counts {5:2, 7:1}.
    ++(*state->Keys)[sqlite3_value_int64(args[0])];
}

void Final(sqlite3_context* context) {
    // No memory asked for: a group without keys gives no state.
    auto* state = static_cast<Context*>(sqlite3_aggregate_context(context, 0));
    std::string text;
    if (state && state->Keys) {
        text.reserve(state->Keys->size() * 12);
        for (const auto& [key, count] : *state->Keys) {
            if (!text.empty())
                text += ' ';
            text += std::to_string(key);
            text += ':';
            text += std::to_string(count);
        }
        delete state->Keys;
        state->Keys = nullptr;
    }
    // SQLITE_TRANSIENT has SQLite copy the text before the local string is destroyed.
    sqlite3_result_text64(context, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
}

} // namespace

namespace CountBy {

void Register(sqlite3* db) {
    if (sqlite3_create_function_v2(db, "CountBy", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, nullptr, Step, Final,
                                   nullptr) != SQLITE_OK)
        throw EDatabaseError(QString::fromUtf8(sqlite3_errmsg(db)));
}

QMap<qint64, int> Parse(const QString& text) {
    QMap<qint64, int> counts;
    for (QStringView pair : QStringView(text).split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const qsizetype colon = pair.indexOf(QLatin1Char(':'));
        // For "5:2 7:1" this inserts 5→2 and 7→1.
        counts.insert(pair.left(colon).toLongLong(), pair.mid(colon + 1).toInt());
    }
    return counts;
}

} // namespace CountBy
