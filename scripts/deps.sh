#!/usr/bin/env bash
# Installs the Debian packages the build, the program and the tests need, only when some are missing.
# Usage: scripts/deps.sh [run|test|package]
set -euo pipefail

# Qt Charts' CMake package needs Qt OpenGL's, which its Debian package does not pull in.
build=(g++ cmake ninja-build pkg-config qt6-base-dev qt6-base-dev-tools qt6-svg-dev libqt6svg6
       qt6-charts-dev libqt6opengl6-dev
       qt6-qpa-plugins qt6-translations-l10n libsqlite3-dev libsimpleini-dev fonts-dejavu-core fonts-urw-base35
       liborcus-dev libixion-dev libboost-dev libfreexl-dev libxlsxwriter-dev libzip-dev)
test=(sqlite3 xvfb xauth openbox imagemagick desktop-file-utils appstream)
# CPack finds the libraries' packages with dpkg-shlibdeps.
package=(dpkg-dev file)

wanted=("${build[@]}")
case "${1:-run}" in
    test) wanted+=("${test[@]}") ;;
    package) wanted+=("${package[@]}") ;;
esac

missing=()
for pkg in "${wanted[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$pkg")
    fi
done

if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq
    apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
