// The column layout keys of config.ini as a list window applies them to its grid: order, widths and visibility
// with every remember setting on, then saved and applied again with them off, as the window does on its next
// activation. Refusing the file is fine; crashing, or a grid left with columns it cannot show, is not.
#include "FuzzCheck.h"
#include "FuzzFile.h"

#include "output/ColumnMenus.h"
#include "output/DBGrid.h"
#include "output/TomeStorage.h"
#include "shell/Settings.h"
#include "storage/TomeError.h"

#include <QApplication>
#include <QHeaderView>
#include <QMenu>
#include <QVBoxLayout>
#include <QWidget>
#include <limits>

namespace {

// The journal's section and titles, so that seeds can be config.ini files the program wrote.
const QString FormName = QStringLiteral("MainFm");
const QStringList Titles = {QStringLiteral("Книга"),     QStringLiteral("Автор"),       QStringLiteral("Начато"),
                            QStringLiteral("Закончено"), QStringLiteral("Комментарий"), QStringLiteral("Рейтинг")};

// A list window as the program builds one: a grid of designed columns and its column menu.
struct TWindow {
    QWidget Form;
    TDBGrid* Grid;

    TWindow() {
        Form.setObjectName(FormName);
        Form.resize(640, 300);
        Grid = new TDBGrid(&Form);
        auto* layout = new QVBoxLayout(&Form);
        layout->addWidget(Grid);
        QList<TGridColumn> columns;
        for (const QString& title : Titles)
            columns << TGridColumn::Make(title, title, 100);
        Grid->SetColumns(columns);
        auto* menu = new QMenu(&Form);
        new TColumnMenus(Grid, menu, &Form);
    }
};

void CheckGrid(const TDBGrid& grid) {
    QList<bool> seen(grid.ColumnCount(), false);
    qint64 shown = 0;
    for (int column = 0; column < grid.ColumnCount(); ++column) {
        const int position = grid.ColumnPosition(column);
        FUZZ_CHECK(position >= 0 && position < grid.ColumnCount() && !seen[position]);
        seen[position] = true;
        FUZZ_CHECK(grid.ColumnWidthOf(column) >= 0);
        if (grid.IsColumnVisible(column))
            shown += grid.ColumnWidthOf(column);
    }
    // The header adds the widths up in an int; beyond it the grid scrolls and paints wrongly.
    FUZZ_CHECK(shown <= std::numeric_limits<int>::max());
    FUZZ_CHECK(grid.horizontalHeader()->length() >= 0);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Lives until the process ends, as the program's own does.
    new QApplication(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString path = TFuzzFile::Write(data, size, QStringLiteral("config.ini"));
    TWindow window;
    Settings().Remember = TSettings::RememberPos | TSettings::RememberWidth | TSettings::RememberVisibility;
    try {
        TTomeStorage storage(&window.Form, path);
        CheckGrid(*window.Grid);
        storage.SaveLayout();
        Settings().Remember = 0;
        storage.ApplyLayout();
        CheckGrid(*window.Grid);
    } catch (const EFileError&) {
        // A config.ini that cannot be read or written is refused; the grid keeps its designed layout.
    }
    return 0;
}
