#pragma once

#include <QStringList>
#include <QTest>
#include <functional>

// A reader refusing a bad file: act must throw TError with a message that holds every one of texts; the test
// fails otherwise, showing the message.
namespace Refusal {

template <class TError> void Check(const std::function<void()>& act, const QStringList& texts) {
    try {
        act();
    } catch (const TError& e) {
        for (const QString& text : texts)
            QVERIFY2(e.message().contains(text), qPrintable(e.message()));
        return;
    }
    QFAIL("the file was read");
}

} // namespace Refusal
