#!/usr/bin/env bash
# Whole-process timings with hyperfine (Debian's), each beside its floor
# measured in the same run: a trivial C++ program for the command line, a
# trivial Qt window that quits at its first paint for the workbench (both
# built here into build/floor/). Prints the load before and after, the
# timings, their ratios to the floors, and the peak memory of `zudora sound`.
#   tools/timings.sh [RUNS]   (needs a build in build/; the windows run under Xvfb)
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-30}
command -v hyperfine >/dev/null || { echo "hyperfine is needed (apt-get install hyperfine)"; exit 1; }
mkdir -p build/floor
[ build/floor/trivial -nt tools/floor/trivial.cpp ] || c++ -O2 tools/floor/trivial.cpp -o build/floor/trivial
[ build/floor/trivial_qt -nt tools/floor/trivial_qt.cpp ] ||
  c++ -O2 -fPIC tools/floor/trivial_qt.cpp $(pkg-config --cflags --libs Qt6Widgets) -o build/floor/trivial_qt
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
mkdir -p "$home/tmp" "$home/base" "$home/cache"
export HOME="$home" ZUDORA_HOME="$home/base" XDG_CACHE_HOME="$home/cache" TMPDIR="$home/tmp" QT_QPA_PLATFORM=xcb
z=build/bin/zudora
echo "load before: $(cut -d' ' -f1-3 /proc/loadavg)"
"$z" score 张三丰 --surname 张 >/dev/null   # the private copy of the image, made once
# Its check is recorded (checked-score-tables) once the copy is two seconds old,
# as it is for every run after a version's first.
sleep 2.1
"$z" score 张三丰 --surname 张 >/dev/null
hyperfine -N --warmup 3 --runs "$runs" --export-json "$home/cli.json" \
  -n floor build/floor/trivial \
  -n sound "$z sound 杜子腾 --surname 杜" \
  -n score "$z score 张三丰 --surname 张" \
  -n names "$z names --surname 张 --length 三字 --sex 男 --seed 1"
/usr/bin/time -f "zudora sound: peak %M KiB" "$z" sound 杜子腾 --surname 杜 >/dev/null
gui="build/bin/zudora-gui --quit-after-first-paint"
# One --prepare per command, in their order: given once, hyperfine would run
# it before every command, and "later" would be a first start too.
xvfb-run -a -s "-screen 0 1280x1024x24" hyperfine -N --warmup 2 --runs "$((runs / 2))" \
  --export-json "$home/gui.json" \
  --prepare true --prepare true --prepare "rm -rf $home/base/zudora" \
  -n qt-floor build/floor/trivial_qt \
  -n later "$gui" \
  -n first "$gui" >/dev/null
echo "load after: $(cut -d' ' -f1-3 /proc/loadavg)"
/usr/bin/python3 - "$home/cli.json" "$home/gui.json" <<'PY'
import json, sys
def load(p): return {r["command"]: r for r in json.load(open(p))["results"]}
cli, gui = load(sys.argv[1]), load(sys.argv[2])
def show(rs, floor):
    f = rs[floor]["median"]
    for n, r in rs.items():
        print(f"{n:10} median {r['median']*1000:8.1f} ms  mean {r['mean']*1000:8.1f} ± {r['stddev']*1000:5.1f} ms"
              f"  min {r['min']*1000:8.1f} ms  = {r['median']/f:5.1f}x {floor}")
show(cli, "floor")
show(gui, "qt-floor")
print(f"first start / later start (medians): {gui['first']['median']/gui['later']['median']:.2f}")
PY
