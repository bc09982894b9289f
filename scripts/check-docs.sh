#!/usr/bin/env bash
# Fails when a document names a path in backticks that the repository does not hold, so the notes cannot drift
# from the tree unseen.
# Usage: scripts/check-docs.sh [DOCUMENT...]      (default: docs/ARCHITECTURE.md)
#
# A backticked word is taken as a path when it contains "/" or ends in a source extension (.h .cpp .md .sh .cmake
# .qrc .dict). It is looked up from the repository root, then from src/ (includes name the folder:
# "storage/DataSet.h"); a bare file name may lie anywhere in the tree. A path ending in "/" must be a folder.
# Not taken as paths: words with a placeholder (<folder>, *, …, $, ~), absolute paths, options (-x, a=b), URLs,
# and the build folders (build/, build-fuzz/, dist/), which the build makes. Fenced code blocks are skipped.
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
extensions='h|cpp|md|sh|cmake|qrc|dict'

# The backticked spans of a markdown file outside fenced blocks, one a line.
# shellcheck disable=SC2016 # the backticks are markdown, not command substitution
spans() {
    awk '/^[[:space:]]*```/ { fenced = !fenced; next } !fenced { print }' "$1" | grep -o '`[^`]*`' | tr -d '`'
}

# The words of the spans that name paths, bare of quotes and trailing punctuation.
paths() {
    set -f # a word such as Test*.cpp is text, not a pattern to expand
    local word
    for word in $(spans "$1"); do
        word=${word#[\"\'\(<]}
        word=${word%[\"\'\),.;:>]}
        case $word in
        *'<'* | *'>'* | *'*'* | *'…'* | *'$'* | *'~'* | *'?'* | *'['* | *'{'*) continue ;;
        /* | -* | *=* | *://* | build/* | build-*/* | dist/*) continue ;;
        esac
        if [[ $word == */* || $word =~ ^[A-Za-z0-9_][A-Za-z0-9_.+-]*\.($extensions)$ ]]; then
            printf '%s\n' "$word"
        fi
    done
}

exists() {
    local path=$1 base
    if [[ $path == */ ]]; then
        [ -d "$root/$path" ] || [ -d "$root/src/$path" ]
    elif [[ $path == */* ]]; then
        [ -e "$root/$path" ] || [ -e "$root/src/$path" ]
    else
        base=$path
        [ -e "$root/$base" ] || [ -n "$(find "$root" \( -name .git -o -name 'build*' -o -name dist \) -prune -o \
            -name "$base" -print -quit)" ]
    fi
}

status=0
[ $# -gt 0 ] || set -- "$root/docs/ARCHITECTURE.md"
for doc in "$@"; do
    if [ ! -f "$doc" ]; then
        echo "check-docs: no document $doc" >&2
        status=1
        continue
    fi
    checked=0
    missing=0
    while IFS= read -r path; do
        checked=$((checked + 1))
        if ! exists "$path"; then
            echo "check-docs: $doc names $path, which does not exist" >&2
            missing=$((missing + 1))
        fi
    done < <(paths "$doc" | sort -u)
    # A document in which no path is found means the reading above broke, not that all is well.
    if [ "$checked" -eq 0 ]; then
        echo "check-docs: found no path in $doc" >&2
        status=1
    elif [ "$missing" -gt 0 ]; then
        status=1
    else
        echo "check-docs: $doc: all $checked paths exist"
    fi
done
exit $status
