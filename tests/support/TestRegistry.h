#pragma once

#include <QObject>
#include <functional>
#include <memory>
#include <vector>

// Every test class of a subsystem registers itself here; the shared main runs them all in one executable.
class TestRegistry {
public:
    using Factory = std::function<std::unique_ptr<QObject>()>;
    static std::vector<Factory>& factories();
    static int add(Factory factory);
};

#define TOMELOG_REGISTER_TEST(Class)                                                                                   \
    static const int Class##_registered = TestRegistry::add([] { return std::unique_ptr<QObject>(new Class); });
