#!/usr/bin/env bash
# Installs what is missing, builds, then starts the workbench; with arguments
# runs the command line of the same build instead (tools/run.sh score 文艺腾).
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
bash "$here/tools/deps.sh"
bash "$here/tools/build.sh"
if (($#)); then
  exec "$here/build/bin/zudora" "$@"
fi
if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  exec xvfb-run -a "$here/build/bin/zudora-gui"
fi
exec "$here/build/bin/zudora-gui"
