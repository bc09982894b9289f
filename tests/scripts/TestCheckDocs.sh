#!/usr/bin/env bash
# scripts/check-docs.sh against small documents: it must name every path that does not exist, pass over words
# that only look like paths, and never pass a document it could not read.
# shellcheck disable=SC2016 # the backticks in the documents below are markdown
set -uo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
# A word such as Test*.cpp must stay text even where the shell could expand it.
cd "$work" && touch TestGlob.cpp

# expect NAME EXIT-STATUS TEXT-IN-OUTPUT DOCUMENT
expect() {
    local name=$1 status=$2 text=$3 doc=$4 out rc
    printf '%s\n' "$doc" >"$work/$name.md"
    out=$(bash "$root/scripts/check-docs.sh" "$work/$name.md" 2>&1)
    rc=$?
    if [ "$rc" -ne "$status" ] || [[ $out != *"$text"* ]]; then
        echo "FAIL $name: exit $rc (expected $status), output:"
        printf '%s\n' "$out" | sed 's/^/    /'
        failures=$((failures + 1))
    else
        echo "PASS $name"
    fi
}

expect existingPaths 0 "all 4 paths exist" \
    'Errors in `src/storage/TomeError.h`, fixtures in `tests/support/`, includes as `#include "storage/DataSet.h"`,
see `README.md`. Not paths: `src/<folder>/`, `build/tests/test_storage`, `Test*.cpp`, `ErrorHandler::Connect`.'
expect missingFile 1 "names src/storage/NoSuchFile.h, which does not exist" \
    'Real: `src/storage/TomeError.h`. Gone: `src/storage/NoSuchFile.h`.'
expect missingFolder 1 "names tests/nosuchfolder/, which does not exist" \
    'See `tests/nosuchfolder/` and `tests/support/`.'
expect fileNamedAsFolder 1 "names README.md/, which does not exist" \
    'The readme `README.md/` is a file.'
expect missingBareName 1 "names NoSuchHeader.h, which does not exist" \
    'The header `NoSuchHeader.h` and `WindowFixture.h`.'
expect missingPathInCommand 1 "names scripts/no-such.sh, which does not exist" \
    'Run `bash scripts/no-such.sh --all` or `bash scripts/fuzz.sh list_file 60`.'
expect fencedBlockSkipped 0 "all 1 paths exist" \
    'Only `src/storage/` counts.
```
`src/nowhere/Gone.h`
```'
expect noPathFound 1 "found no path" \
    'Nothing but `ErrorHandler::Connect` and `config.ini` here.'
out=$(bash "$root/scripts/check-docs.sh" "$work/absent.md" 2>&1)
if [ $? -eq 1 ] && [[ $out == *"no document"* ]]; then
    echo "PASS absentDocument"
else
    echo "FAIL absentDocument: $out"
    failures=$((failures + 1))
fi

[ "$failures" -eq 0 ]
