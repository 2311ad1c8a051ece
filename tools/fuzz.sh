#!/usr/bin/env bash
# Builds the fuzz targets with clang's libFuzzer (clang 16 or later) into
# build-fuzz/ and runs each for SECONDS (default 600), one at a time, at low
# priority; without TARGETs, every tests/fuzz/<target>_fuzz.cpp. New inputs go to build-fuzz/corpus/<target>; the committed seeds
# in tests/fuzz/corpus/<target> are read, never written. A crash leaves its
# input in build-fuzz/ and the log in build-fuzz/fuzz-<target>.log.
#   tools/fuzz.sh [SECONDS] [TARGET…]
set -uo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-600}"
shift || true
# clang and its libFuzzer runtime are needed here only, so they are installed
# here (as root on Debian 12), not by tools/deps.sh.
FUZZ_PACKAGES=(clang-16 libclang-rt-16-dev)
if command -v dpkg-query >/dev/null; then
  missing=()
  for p in "${FUZZ_PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  if ((${#missing[@]})); then
    echo "Installing: ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    { apt-get update -qq && apt-get install -y -qq --no-install-recommends "${missing[@]}"; } ||
      { echo "could not install ${missing[*]} (run as root)"; exit 1; }
  fi
fi
cxx="$(command -v clang++-16 || command -v clang++-17 || command -v clang++ || true)"
[[ -n "$cxx" ]] || { echo "clang++ 16 or later is needed (${FUZZ_PACKAGES[*]})"; exit 1; }
cc="${cxx/clang++/clang}"
targets=("$@")
if ((${#targets[@]} == 0)); then   # every tests/fuzz/<target>_fuzz.cpp, as tests/fuzz/CMakeLists.txt builds them
  for src in tests/fuzz/*_fuzz.cpp; do
    name="${src##*/}"
    targets+=("${name%_fuzz.cpp}")
  done
fi
cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER="$cc" \
  -DCMAKE_CXX_COMPILER="$cxx" -DZUDORA_LIBFUZZER=ON -DZUDORA_BENCH=OFF \
  "-DCMAKE_CXX_FLAGS=-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer" >/dev/null || exit 1
cmake --build build-fuzz -j2 --target "${targets[@]/%/_fuzz}" >build-fuzz/build.log 2>&1 ||
  { echo "building the fuzz targets FAILED (see build-fuzz/build.log)"; exit 1; }
status=0
for t in "${targets[@]}"; do
  mkdir -p "build-fuzz/corpus/$t"
  rc=0
  (cd build-fuzz && nice -n 19 "bin/${t}_fuzz" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
      -print_final_stats=1 "corpus/$t" "../tests/fuzz/corpus/$t" >"fuzz-$t.log" 2>&1) || rc=1
  runs="$(grep -o 'stat::number_of_executed_units: *[0-9]*' "build-fuzz/fuzz-$t.log" | grep -o '[0-9]*$')"
  if ((rc)); then
    status=1
    echo "$t: FAILED after ${runs:-?} executions (see build-fuzz/fuzz-$t.log)"
  else
    echo "$t: ${runs:-?} executions in ${seconds} s"
  fi
done
exit $status
