#pragma once

#include <QString>
#include <exception>

// The one exception hierarchy of the program. Each class names itself and the module that declares it,
// because the error log line is "[date: module] class - message".
class ETomeError : public std::exception {
public:
    explicit ETomeError(QString message) : FMessage(std::move(message)), FUtf8(FMessage.toUtf8()) {}
    const char* what() const noexcept override { return FUtf8.constData(); }
    const QString& message() const { return FMessage; }
    virtual QString className() const { return QStringLiteral("ETomeError"); }
    virtual QString moduleName() const { return QStringLiteral("TomeError"); }

private:
    QString FMessage;
    QByteArray FUtf8;
};

#define TOMELOG_DECLARE_ERROR(Class, Base, Module)                                                                     \
    class Class : public Base {                                                                                        \
    public:                                                                                                            \
        using Base::Base;                                                                                              \
        QString className() const override { return QStringLiteral(#Class); }                                          \
        QString moduleName() const override { return QStringLiteral(Module); }                                         \
    };

// A statement or query the database refused; the message is SQLite's own text.
TOMELOG_DECLARE_ERROR(EDatabaseError, ETomeError, "Database")
// A field name the data set does not have, or a data set used while closed.
TOMELOG_DECLARE_ERROR(EDataSetError, ETomeError, "DataSet")
// A text or number that is not a valid date.
TOMELOG_DECLARE_ERROR(EConvertError, ETomeError, "TomeDate")
// A file the program could not read or write.
TOMELOG_DECLARE_ERROR(EFileError, ETomeError, "TomeError")
// A backup copy that could not be made, checked or restored; the message names the file and the cause.
TOMELOG_DECLARE_ERROR(EBackupError, ETomeError, "Backups")
