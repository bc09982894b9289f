#!/usr/bin/env bash
# Configures and builds the whole tree into build/, then installs the program into dist/.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build --parallel "$(nproc)"
cmake --install build --prefix dist
