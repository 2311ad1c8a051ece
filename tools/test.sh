#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test (GoogleTest core tests,
# offscreen window tests, command-line checks) under ctest.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
bash "$here/tools/deps.sh"
bash "$here/tools/build.sh"
cd "$here/build"
export QT_QPA_PLATFORM=offscreen
export ZUDORA_HOME="$here/build/test-home"
rm -rf "$ZUDORA_HOME"
mkdir -p "$ZUDORA_HOME"
ctest --output-on-failure -j"$(nproc)" --timeout 600
