#!/usr/bin/env bash
# Rebuilds assets/Config/initSaveConfig.json from the campus scenes and the designer's choices
# (tools/initsave/choices.json). Usage: tools/initsave/regenerate.sh [BUILD_DIR]
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
build="${1:-$root/build/initsave}"
if [[ ! -f "$build/CMakeCache.txt" ]]; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCAMPUS_BUILD_TESTS=OFF >/dev/null
fi
cmake --build "$build" --target campus_initsave
"$build/tools/campus_initsave" --assets "$root/assets" --choices "$root/tools/initsave/choices.json" \
  --scene QingBei --scene ChuShi --out "$root/assets/Config/initSaveConfig.json"
