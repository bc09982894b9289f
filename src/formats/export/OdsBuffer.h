#pragma once

#include <QByteArrayView>
#include <cstring>
#include <memory>

// The bytes of content.xml as they are made: a cell is many small pieces, and each goes to the end of a block
// reserved ahead, so a piece costs a copy and no check of its own.
class TOdsBuffer {
public:
    // Room for at least bytes more; the returned end is where they go, and Advance takes the new end.
    char* Room(qsizetype bytes) {
        if (FEnd - FAt < bytes)
            Grow(bytes);
        return FAt;
    }
    void Advance(char* end) { FAt = end; }

    void Append(const char* bytes, qsizetype size) {
        std::memcpy(Room(size), bytes, size_t(size));
        FAt += size;
    }
    void Append(QByteArrayView bytes) { Append(bytes.data(), bytes.size()); }
    template <qsizetype N> void Literal(const char (&text)[N]) { Append(text, N - 1); }

    qsizetype Size() const { return FAt - FStart.get(); }
    QByteArrayView View() const { return {FStart.get(), Size()}; }
    void Clear() { FAt = FStart.get(); }

private:
    void Grow(qsizetype bytes);

    std::unique_ptr<char[]> FStart;
    char* FAt = nullptr;
    char* FEnd = nullptr;
};

// Copies a piece into a reserved room and returns the end: for building one cell's bytes in a row.
inline char* Put(char* to, QByteArrayView bytes) {
    std::memcpy(to, bytes.data(), size_t(bytes.size()));
    return to + bytes.size();
}
template <qsizetype N> char* Put(char* to, const char (&text)[N]) {
    std::memcpy(to, text, N - 1);
    return to + N - 1;
}
