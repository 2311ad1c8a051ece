#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test (GoogleTest core tests,
# offscreen window tests, command-line checks, replay of the fuzz corpora)
# under ctest: first the plain build in build/ (and its Debian package, checked
# and tried), then the same suite built with AddressSanitizer and
# UndefinedBehaviorSanitizer in build-asan/.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
bash "$here/tools/deps.sh"
bash "$here/tools/build.sh"
export QT_QPA_PLATFORM=offscreen

run_suite() { # build folder
  cd "$1"
  export ZUDORA_HOME="$1/test-home"
  rm -rf "$ZUDORA_HOME"
  mkdir -p "$ZUDORA_HOME"
  ctest --output-on-failure -j"$(nproc)" --timeout 1200
}
run_suite "$here/build"

# The Debian package, made from the plain build, checked by the distribution's
# tools (lintian, desktop-file-validate, appstreamcli) and tried unpacked.
deb="$(bash "$here/tools/package.sh" "$here/build" | tail -1)"
bash "$here/tools/try_package.sh" "$deb"

# Sanitizers: any report fails the test that raised it.
san="-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer"
bash "$here/tools/build.sh" "$here/build-asan" -DZUDORA_BENCH=OFF "-DCMAKE_CXX_FLAGS=$san" "-DCMAKE_C_FLAGS=$san"
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:strict_string_checks=1:detect_stack_use_after_return=1"
export LSAN_OPTIONS="suppressions=$here/tools/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
run_suite "$here/build-asan"
