#pragma once

#include <QString>

// Fills a database of the program's schema with a large, plausible library for benchmarks; every book has
// details (ISBN, pages, year, publisher, format, shelf; a third a series).
struct LibrarySize {
    int Authors = 20000;
    int Books = 100000;
    int Journal = 100000;
    int Plans = 20000;
    quint32 Seed = 20261215;
};

// Creates the file at path (it must not exist yet) with the schema and the records.
void GenerateLibrary(const QString& path, const LibrarySize& size);
