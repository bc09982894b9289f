#pragma once

#include <QString>

// The maker's web pages, linked from the about box. Kept here so that a new address is one edit.
namespace AppLinks {

inline QString HomePage() {
    return QStringLiteral("https://tomelog.ru");
}

inline QString SupportPage() {
    return QStringLiteral("https://tomelog.ru/support");
}

} // namespace AppLinks
