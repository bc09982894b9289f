#!/usr/bin/env bash
# Installs what is missing, builds, installs into dist/ and starts the program from there.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh run
bash scripts/build.sh
cd dist
exec ./tomelog "$@"
