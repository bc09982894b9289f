#pragma once

#include <QString>
#include <QTemporaryDir>

// A throwaway program folder for a benchmark that changes files: Data (with Lists) as the working folder and a
// copy of the library as its database, so the library named on the command line stays as it was.
class TProgramFolder {
public:
    explicit TProgramFolder(const QString& library);

    // The copy: Data/DB.sqlite.
    const QString& Database() const { return FDatabase; }

private:
    QTemporaryDir FFolder;
    QString FDatabase;
};
