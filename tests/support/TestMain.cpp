#include "TestRegistry.h"

#include <QApplication>
#include <QLocale>
#include <QTest>

std::vector<TestRegistry::Factory>& TestRegistry::factories() {
    static std::vector<Factory> all;
    return all;
}

int TestRegistry::add(Factory factory) {
    factories().push_back(std::move(factory));
    return int(factories().size());
}

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    // The program's users run a Russian desktop; dates and numbers are checked in that locale.
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    int failed = 0;
    for (const auto& make : TestRegistry::factories()) {
        auto test = make();
        failed += QTest::qExec(test.get(), argc, argv);
    }
    return failed == 0 ? 0 : 1;
}
