#!/usr/bin/env bash
# Builds the fuzz targets with clang's libFuzzer (clang 16 or later) into
# build-fuzz/ and runs each for SECONDS (default 600), one at a time, at low
# priority. New inputs go to build-fuzz/corpus/<target>; the committed seeds
# in tests/fuzz/corpus/<target> are read, never written. A crash leaves its
# input in build-fuzz/ and the log in build-fuzz/fuzz-<target>.log.
#   tools/fuzz.sh [SECONDS] [TARGET…]
set -uo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-600}"
shift || true
cxx="$(command -v clang++-16 || command -v clang++-17 || command -v clang++ || true)"
[[ -n "$cxx" ]] || { echo "clang++ 16 or later is needed (tools/deps.sh installs clang-16)"; exit 1; }
cc="${cxx/clang++/clang}"
targets=("$@")
((${#targets[@]})) || targets=(gbk ini packed_bytes tsv date_arg calendar web)
cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER="$cc" \
  -DCMAKE_CXX_COMPILER="$cxx" -DZUDORA_LIBFUZZER=ON -DZUDORA_BENCH=OFF \
  "-DCMAKE_CXX_FLAGS=-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer" >/dev/null
cmake --build build-fuzz -j2 --target "${targets[@]/%/_fuzz}" >/dev/null || exit 1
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
