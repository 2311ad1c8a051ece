#!/usr/bin/env bash
# Configures and builds everything (the data image included) into BUILD_DIR,
# build/ when not given; further arguments go to cmake when it configures.
#   tools/build.sh [BUILD_DIR [CMAKE_ARG…]]
set -euo pipefail
cd "$(dirname "$0")/.."
dir="${1:-build}"
shift || true
launcher=()
if command -v ccache >/dev/null; then   # reuses earlier compiles when ccache happens to be installed
  launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache)
fi
cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${launcher[@]}" "$@" >/dev/null
cmake --build "$dir" -j"$(nproc)"
