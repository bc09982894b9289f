#pragma once

#include <QByteArray>
#include <QString>

// Whole-file reads and writes for tests that check files byte by byte.
namespace FileBytes {
// Returns false when the file cannot be written.
bool Write(const QString& path, const QByteArray& bytes);
// An empty array when the file cannot be read.
QByteArray Read(const QString& path);
} // namespace FileBytes
