#!/usr/bin/env bash
# Makes the manual's screenshots (data/help/*.png) from the running program: a copy of the installed portable
# folder with a small sample library, under Xvfb with openbox, windows opened by keys as a user would.
# Usage: scripts/screenshots.sh [PORTABLE_FOLDER]   (default: dist/, made by scripts/build.sh)
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
dist=$(realpath "${1:-dist}")
out=$root/data/help

missing=()
for tool in xvfb-run openbox xdotool import sqlite3; do
    command -v "$tool" >/dev/null || missing+=("$tool")
done
if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing tools for: ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq
    apt-get install -y -qq --no-install-recommends xvfb xauth openbox xdotool imagemagick sqlite3
fi
[ -x "$dist/tomelog" ] || { echo "no program in $dist: run scripts/build.sh first" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -r "$dist" "$work/tomelog"
mkdir -p "$out"

if [ "${TOMELOG_SCREENSHOT_SESSION:-}" != 1 ]; then
    TOMELOG_SCREENSHOT_SESSION=1 exec xvfb-run -a -s "-screen 0 1100x800x24" "$0" "$@"
fi

openbox >/dev/null 2>&1 &
wm=$!
sleep 1

app=$work/tomelog
db=$app/Data/DB.sqlite

start() {
    (cd "$app" && exec ./tomelog >/dev/null 2>&1) &
    program=$!
    main=$(xdotool search --sync --onlyvisible --name "^Tomelog" | head -1)
    sleep 2
}

stop() {
    kill "$program" 2>/dev/null || true
    wait "$program" 2>/dev/null || true
}

# A window by its title; its picture into data/help/NAME.png.
shoot() {
    local title=$1 name=$2 id
    id=$(xdotool search --sync --onlyvisible --name "$title" | tail -1)
    sleep 1.5
    import -window "$id" "$out/$name.png"
    echo "$name.png: $title"
}

close_with() {
    xdotool key --clearmodifiers "$1"
    sleep 1
}

# The first start makes the database; the sample library goes in while the program is stopped.
start
stop
# The daily copy of the empty first start goes, so that the next start copies the sample library.
rm -rf "$app/Data/Backups"
sqlite3 "$db" <<'SQL'
INSERT INTO Authors (ROWID, LName, FName, PName) VALUES
 (1, 'Толстой', 'Лев', 'Николаевич'), (2, 'Чехов', 'Антон', 'Павлович'), (3, 'Булгаков', 'Михаил', 'Афанасьевич'),
 (4, 'Стругацкий', 'Аркадий', 'Натанович'), (5, 'Пушкин', 'Александр', 'Сергеевич'), (6, 'Ильф', 'Илья', NULL),
 (7, 'Гончаров', 'Иван', 'Александрович');
INSERT INTO Books (ROWID, Title, AuthorID, Rating, Comment) VALUES
 (1, 'Война и мир', 1, '5', 'Перечитать эпилог'), (2, 'Анна Каренина', 1, '4', NULL),
 (3, 'Вишнёвый сад', 2, '5', NULL), (4, 'Мастер и Маргарита', 3, '5', 'Подарок'),
 (5, 'Пикник на обочине', 4, '4', NULL), (6, 'Капитанская дочка', 5, '5', NULL),
 (7, 'Двенадцать стульев', 6, '5', 'Вслух с детьми'), (8, 'Обломов', 7, NULL, NULL),
 (9, 'Белая гвардия', 3, NULL, NULL), (10, 'Палата № 6', 2, '4', NULL);
INSERT INTO ReadList (BookID, StartDate, EndDate) VALUES
 (1, julianday('2025-01-05'), julianday('2025-03-20')), (3, julianday('2025-03-22'), julianday('2025-03-25')),
 (4, julianday('2025-04-01'), julianday('2025-04-18')), (5, julianday('2025-05-02'), julianday('2025-05-09')),
 (6, julianday('2025-06-10'), julianday('2025-06-15')), (7, julianday('2025-07-01'), julianday('2025-07-30')),
 (2, julianday('2026-01-10'), julianday('2026-02-28')), (10, julianday('2026-03-01'), NULL);
INSERT INTO WishList (BookID, WLName) VALUES (8, 'Прочитать летом'), (9, 'Прочитать летом'), (2, 'Купить');
INSERT INTO BookDetails (BookID, ISBN, Series, SeriesNo, Pages, Year, Publisher, Format, Shelf) VALUES
 (2, '9785170906300', NULL, NULL, 864, 2019, 'АСТ', 'бумажная', 'Гостиная, верх'),
 (10, '9785041025598', 'Чехов. Собрание рассказов', 6, 96, 2020, 'Эксмо', 'электронная', NULL);
SQL
# A yearly goal, so that the statistics show how the year goes.
printf '\n[ReadingGoal]\n%s=12\n' "$(date +%Y)" >>"$app/Data/config.ini"
cat > "$app/Data/Lists/list1.xml" <<'XML'
<?xml version="1.0" encoding="UTF-8"?>
<list>
    <title>Русская классика</title>
    <book title="Война и мир" lname="Толстой" fname="Лев" pname="Николаевич"/>
    <book title="Обломов" lname="Гончаров" fname="Иван" pname="Александрович"/>
    <book title="Отцы и дети" lname="Тургенев" fname="Иван" pname="Сергеевич"/>
    <book title="Мёртвые души" lname="Гоголь" fname="Николай" pname="Васильевич"/>
</list>
XML

start
import -window "$main" "$out/main.png"
echo "main.png: main window"

xdotool windowactivate --sync "$main"
close_with ctrl+n
shoot "Добавление записи" journal-edit
close_with Escape

# The newest entry (Палата № 6, with details) in its editor, the details part open.
xdotool windowactivate --sync "$main"
close_with ctrl+End
close_with Return
close_with ctrl+d
shoot "^Редактирование записи" journal-details
close_with Escape

for entry in "ctrl+u|^Авторы$|authors" "ctrl+l|^Библиотека$|library" "ctrl+h|^Планы$|plans" \
             "ctrl+i|^Списки$|lists" "ctrl+o|^Настройки$|settings"; do
    IFS='|' read -r keys title name <<<"$entry"
    xdotool windowactivate --sync "$main"
    close_with "$keys"
    shoot "$title" "$name"
    close_with Escape
done

xdotool windowactivate --sync "$main"
close_with ctrl+p
shoot "^Предварительный просмотр" preview
close_with ctrl+w

# Import and statistics are menu items without keys: the menu is opened with the mouse, the item chosen by keys.
menu() {
    local x=$1 downs=$2
    xdotool windowactivate --sync "$main"
    xdotool mousemove --window "$main" "$x" 12 click 1
    sleep 1
    for _ in $(seq "$downs"); do xdotool key Down; done
    xdotool key Return
    sleep 1
}
menu 30 1
shoot "^Импорт$" import
close_with Escape
menu 160 3
shoot "^Статистика$" stats
close_with ctrl+w
# The second start made the day's copy of the sample library: the window lists it.
menu 30 5
shoot "^Резервные копии$" backups
close_with Escape

stop
kill "$wm" 2>/dev/null || true
ls -l "$out"
