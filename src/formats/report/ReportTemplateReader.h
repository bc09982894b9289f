#pragma once

#include "formats/report/ReportTemplate.h"

#include <QString>

// Reads the lines of a template file into a TReportTemplate; every problem throws EReportError with the file
// name and the line number, so the user can mend the file.
class TReportTemplateReader {
public:
    TReportTemplateReader(const QString& fileName, const QByteArray& bytes);
    TReportTemplate Read();

    // The signature line every template starts its [Report] section with.
    static constexpr const char* FormatName = "Tomelog report 1";

private:
    void ReadLine(const QString& line);
    void SetReport(const QString& key, const QString& value);
    void SetPart(TReportTemplate::TParts& parts, const QString& key, const QString& value);
    void AddColumn(const QString& field, const QString& value);
    void CheckVariables(const QString& text) const;
    [[noreturn]] void Fail(const QString& problem) const;

    QString FFileName;
    QByteArray FBytes;
    TReportTemplate FTemplate;
    QString FSection;
    int FLine = 0;
    bool FSigned = false;
};
