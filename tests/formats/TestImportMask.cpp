/*
 * Tests TImportMask, which reads a mask of %FIELD% tokens into the ordered columns of a
 * spreadsheet, and its static check that runs before an import. Tokens match case-insensitively;
 * unknown and repeated tokens take no column, so a column's index counts only the fields accepted
 * before it. The check's data rows pin the exact message text and the order in which problems are
 * reported. It creates a real file in a temporary folder when the file must exist.
 */
#include "TestRegistry.h"

#include "formats/spreadsheet/ImportMask.h"

#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

class TestImportMask : public QObject {
    Q_OBJECT
private slots:
    void columns_data() {
        QTest::addColumn<QString>("mask");
        QTest::addColumn<QStringList>("names");
        QTest::newRow("every field") << QStringLiteral("%TITLE% %LNAME% %FNAME% %PNAME% %RATING% %COMMENT%")
                                     << QStringList{u"Книга"_s,    u"Фамилия"_s, u"Имя"_s,
                                                    u"Отчество"_s, u"Рейтинг"_s, u"Коммент."_s};
        QTest::newRow("lower case") << QStringLiteral("%title% %lname%") << QStringList{u"Книга"_s, u"Фамилия"_s};
        QTest::newRow("mixed case") << QStringLiteral("%Title%, %CoMmEnT%") << QStringList{u"Книга"_s, u"Коммент."_s};
        // %FOO% is skipped, so LNAME is column 1, not 2.
        QTest::newRow("unknown token takes no column")
            << QStringLiteral("%TITLE% %FOO% %LNAME%") << QStringList{u"Книга"_s, u"Фамилия"_s};
        QTest::newRow("repeated token takes no column")
            << QStringLiteral("%TITLE% %TITLE% %LNAME%") << QStringList{u"Книга"_s, u"Фамилия"_s};
        QTest::newRow("tokens side by side")
            << QStringLiteral("%TITLE%%LNAME%") << QStringList{u"Книга"_s, u"Фамилия"_s};
        // The second search starts after the first match: "LNAME%" alone is no token.
        QTest::newRow("shared percent sign") << QStringLiteral("%TITLE%LNAME%") << QStringList{u"Книга"_s};
        // The outer percent signs are passed over and the inner %RATING% is still found.
        QTest::newRow("doubled percent signs") << QStringLiteral("%%RATING%%") << QStringList{u"Рейтинг"_s};
        QTest::newRow("order of the sheet")
            << QStringLiteral("%LNAME% %TITLE%") << QStringList{u"Фамилия"_s, u"Книга"_s};
        QTest::newRow("no token") << QStringLiteral("TITLE LNAME") << QStringList{};
        // Neither text without tokens nor an empty mask yields any column.
        QTest::newRow("empty") << QString() << QStringList{};
    }

    // The k-th column of the mask is the k-th column of the sheet.
    void columns() {
        QFETCH(QString, mask);
        QFETCH(QStringList, names);
        const TImportMask parsed(mask);
        QCOMPARE(parsed.ColumnNames(), names);
        // Columns and ColumnNames agree in length for every row.
        QCOMPARE(parsed.Columns().size(), names.size());
    }

    void columnOf() {
        // Traced: TITLE is 0, FOO takes none, the second TITLE takes none, LNAME is 1 and rating
        // is 2. Comment is not present, so it gives -1.
        const TImportMask mask(QStringLiteral("%TITLE% %FOO% %TITLE% %LNAME% %rating%"));
        QCOMPARE(mask.ColumnOf(TImportMask::TField::Title), 0);
        QCOMPARE(mask.ColumnOf(TImportMask::TField::LName), 1);
        QCOMPARE(mask.ColumnOf(TImportMask::TField::Rating), 2);
        QCOMPARE(mask.ColumnOf(TImportMask::TField::Comment), -1);
    }

    void checkSheetFields_data() {
        QTest::addColumn<bool>("fileExists");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("mask");
        QTest::addColumn<QString>("message");
        const QString title = QStringLiteral("Столбец \"Книга\" (%TITLE%) является обязательным!");
        // The messages contain the token text literally, and "\\" in the source is one backslash
        // in the message.
        const QString surname = QStringLiteral("Если вы указываете имя (%FNAME%) и\\или отчество (%PNAME%), то столбец "
                                               "\"Фамилия\" (%LNAME%) является обязательным!");
        // With both path and mask empty, the missing path is reported, so the path is checked
        // before the mask.
        QTest::newRow("no path, before the mask")
            << false << QString() << QString() << QStringLiteral("Укажите путь к файлу с данными!");
        QTest::newRow("no such file") << false << QStringLiteral("books.xlsx") << QStringLiteral("%TITLE%")
                                      << QStringLiteral("Файл \"%1\" не существует!");
        QTest::newRow("no title") << true << QString() << QStringLiteral("%LNAME% %FNAME%") << title;
        QTest::newRow("given name without surname")
            << true << QString() << QStringLiteral("%TITLE% %FNAME%") << surname;
        QTest::newRow("patronymic without surname")
            << true << QString() << QStringLiteral("%title% %pname%") << surname;
        QTest::newRow("title and names") << true << QString() << QStringLiteral("%TITLE% %LNAME% %FNAME% %PNAME%")
                                         << QString();
        QTest::newRow("title alone, lower case") << true << QString() << QStringLiteral("%title%") << QString();
        // A token inside other text still counts, as the mask reads it.
        QTest::newRow("title inside a word") << true << QString() << QStringLiteral("x%title%y") << QString();
    }

    // The messages and their order, exactly as the import window shows them; empty when the import may start.
    void checkSheetFields() {
        QFETCH(bool, fileExists);
        QFETCH(QString, path);
        QFETCH(QString, mask);
        QFETCH(QString, message);
        QTemporaryDir dir;
        if (fileExists) {
            // An empty file is enough; these rows need only that the path exists.
            path = dir.filePath(QStringLiteral("books.ods"));
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
        } else if (!path.isEmpty()) {
            // A relative name is placed in the fresh temporary folder, where no such file can
            // already exist.
            path = dir.filePath(path);
            message = message.arg(path);
        }
        // An empty message means the import may start.
        QCOMPARE(TImportMask::CheckSheetFields(path, mask), message);
    }
};

TOMELOG_REGISTER_TEST(TestImportMask)
#include "TestImportMask.moc"
