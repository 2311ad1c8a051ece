#!/usr/bin/env bash
# Tries a built package as a user would: unpacks it into a scratch root (no
# install into the system), then runs the unpacked programs from another
# folder with a scratch workspace; also asks apt whether the package would
# install here with its dependencies.
#   tools/try_package.sh zudora_<version>_<arch>.deb
set -euo pipefail
deb="$(realpath "$1")"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
dpkg -x "$deb" "$scratch/root"
export ZUDORA_HOME="$scratch/home"
mkdir -p "$ZUDORA_HOME" "$scratch/elsewhere"
cd "$scratch/elsewhere"
unset ZUDORA_DATA_DIR
bin="$scratch/root/usr/bin"
fail=0
check() { # what, command…
  local what="$1"; shift
  if out="$("$@" 2>&1)"; then echo "ok: $what"; else echo "FAIL: $what"; echo "$out" | head -5; fail=1; fi
}
version="$(dpkg-deb -f "$deb" Version)"
check "zudora --version" bash -c "'$bin/zudora' --version | grep -qx 'zudora $version'"
check "zudora-gui --version" bash -c "QT_QPA_PLATFORM=offscreen '$bin/zudora-gui' --version | grep -q '$version'"
check "zudora score" bash -c "'$bin/zudora' score 王小明 --surname 王 | grep -q '天格'"
check "zudora-gui --screenshot" bash -c "QT_QPA_PLATFORM=offscreen '$bin/zudora-gui' --screenshot '$scratch/shot.png' && [ -s '$scratch/shot.png' ]"
check "manual pages" test -s "$scratch/root/usr/share/man/man1/zudora.1.gz" -a -s "$scratch/root/usr/share/man/man1/zudora-gui.1.gz"
check "apt would install it" apt-get install -s -qq "$deb"
[ $fail -eq 0 ] && echo "package tryout: all checks passed"
exit $fail
