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
    // "test_x TestClass [testlib options]" runs one class of the executable.
    QString only;
    if (argc > 1 && argv[1][0] != '-') {
        only = QString::fromLocal8Bit(argv[1]);
        for (int i = 1; i + 1 < argc; ++i)
            argv[i] = argv[i + 1];
        --argc;
    }
    int failed = 0;
    int ran = 0;
    for (const auto& make : TestRegistry::factories()) {
        auto test = make();
        if (!only.isEmpty() && only != QLatin1String(test->metaObject()->className()))
            continue;
        ++ran;
        failed += QTest::qExec(test.get(), argc, argv);
    }
    // A misspelt class name must not pass as a run with nothing in it.
    if (ran == 0) {
        qCritical("No test class named %s", qPrintable(only));
        return 1;
    }
    return failed == 0 ? 0 : 1;
}
