#pragma once

#include <QString>

// libxlsxwriter reports success even when a write of its temporary files failed (a full disk), and then packs
// the cut XML into a well-formed zip. A package is whole when it opens as a zip and every XML part in it ends
// with the closing tag of its root element.
namespace PackageCheck {
// Throws EExportError naming target when the package at path is not whole.
void RequireWhole(const QString& path, const QString& target);
} // namespace PackageCheck
