#!/usr/bin/env bash
# Peak memory of the workbench (the kernel's high-water mark of its resident
# set, VmHWM) at a first start, which writes the main database from the packed
# image into a fresh workspace, and at later starts of that workspace.
# Usage: tools/startmem.sh [LATER_STARTS]   (needs a build in build/; runs
# under Xvfb when there is no display)
set -euo pipefail
cd "$(dirname "$0")/.."
if [ -z "${DISPLAY:-}" ]; then exec xvfb-run -a -s "-screen 0 1280x1024x24" "$0" "$@"; fi
later=${1:-3}
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
mkdir "$home/tmp"

start() { # label: starts the workbench, waits until it is idle, prints its peak
    HOME="$home" ZUDORA_HOME="$home/base" TMPDIR="$home/tmp" build/bin/zudora-gui >/dev/null 2>&1 &
    local pid=$! last=0 now still=0
    # Ready when the main database is in place and the peak has not moved for
    # 1.5 s (a loaded machine can take seconds over the first start).
    for _ in $(seq 200); do
        sleep 0.3
        now=$(awk '/^VmHWM/ {print $2}' "/proc/$pid/status")
        if [ "$now" = "$last" ] && [ -f "$home/base/zudora/data/data.dll" ]; then
            still=$((still + 1))
            [ $still -ge 5 ] && break
        else
            still=0
        fi
        last=$now
    done
    kill "$pid"
    wait "$pid" 2>/dev/null || true
    awk -v l="$1" -v k="$now" 'BEGIN { printf "%-12s %6d KB  %5.1f MiB\n", l, k, k / 1024 }'
}

start "first start"
[ -f "$home/base/zudora/data/data.dll" ] || { echo "startmem: the first start wrote no workspace" >&2; exit 1; }
for i in $(seq "$later"); do start "later start"; done
