#!/usr/bin/env bash
# Installs what is missing, builds the program and makes the Debian package packages/tomelog_<version>_amd64.deb
# (the layout under /usr: the component "system" of the install rules).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh package
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build --parallel "$(nproc)" --target tomelog package_files package_changelog
(cd build && cpack)
# CPack stages the package's tree beside it; only the package is kept.
rm -rf packages/_CPack_Packages
ls -l packages/*.deb
