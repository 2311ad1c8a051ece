#!/bin/bash
# The command line's help and workspace report.
# Usage: workspace.sh /path/to/zudora
set -u
Z="$1"
. "$(dirname "$0")/common.bash"
private_home

"$Z" --help | grep -q "workspace" || { echo "FAIL: --help does not list workspace"; fail=1; }
"$Z" no-such-command >/dev/null 2>&1 && { echo "FAIL: unknown command exited 0"; fail=1; }

# Every command answers --help and -h with its usage on stdout, exit 0.
commands=$("$Z" --help | sed -n 's/^  \([a-z][a-z-]*\) .*/\1/p' | grep -v '^help$')
[ "$(echo "$commands" | wc -l)" -gt 20 ] || { echo "FAIL: command list: [$commands]"; fail=1; }
for c in $commands; do
    for h in --help -h; do
        out=$("$Z" $c $h 2>/dev/null) || { echo "FAIL: $c $h exit"; fail=1; }
        case "$out" in "用法: zudora $c "*) ;; *) echo "FAIL: $c $h: [$out]"; fail=1 ;; esac
    done
done
# --help wins over other, even bad, arguments.
"$Z" names --surname 张 --bogus --help >/dev/null || { echo "FAIL: names --help after a bad option"; fail=1; }
check "version" "zudora $(sed -n 's/^project(zudora VERSION \([0-9.]*\).*/\1/p' "$(dirname "$0")/../../CMakeLists.txt")" \
    "$("$Z" --version)"
# An unknown command names the nearest one.
for t in "nmaes names" "fortun fortune" "zodiac-yaer zodiac-year" "poem poems"; do
    err=$("$Z" ${t%% *} 2>&1 >/dev/null)
    case "$err" in *"您是不是要用 “${t#* }”"*) ;; *) echo "FAIL: nearest to ${t%% *}: [$err]"; fail=1 ;; esac
done
"$Z" xyzzyplugh 2>&1 | grep -q "您是不是要用" && { echo "FAIL: a far name got a suggestion"; fail=1; }

out=$("$Z" workspace --json)
[ "$out" = '{"workspace":null,"files":[]}' ] || { echo "FAIL: empty workspace: $out"; fail=1; }

mkdir -p "$home/zudora/data"
: > "$home/zudora/data/1.txt"
n=$("$Z" workspace --json | /usr/bin/python3 -c 'import json,sys; j=json.load(sys.stdin); print(j["workspace"].endswith("/zudora"), [f["path"] for f in j["files"]])')
[ "$n" = "True ['data/1.txt']" ] || { echo "FAIL: workspace listing: $n"; fail=1; }

# Without a primary base the workbench works in <tmp>/zudora-<uid>, a folder
# only this user may enter. The tools find that one, and never a folder
# someone planted under the shared name <tmp>/zudora.
tmp="$home/shared-tmp"
mkdir -p "$tmp/zudora/data"
"$Z" favorites add 王小明 >/dev/null
cp "$home/zudora/data/data.dll" "$tmp/zudora/data/data.dll"
# --check: every page and the reference tables; a changed SC row is named.
"$Z" workspace --check >/dev/null 2>&1 || { echo "FAIL: sound workspace fails --check"; fail=1; }
/usr/bin/python3 - "$home/zudora/data/data.dll" <<'PY'
import sys
p = sys.argv[1]
b = bytearray(open(p, 'rb').read())
i = b.find("土金木天格土生人格金，人格金克地格木。综合评定：凶".encode())
b[i + len("土金木天格土生人格金，人格金克地格木。综合评定：凶".encode()) - 1] ^= 3   # 凶 → 凵
open(p, 'wb').write(b)
PY
out=$("$Z" workspace --check 2>&1) && { echo "FAIL: damaged SC passes --check"; fail=1; }
[[ "$out" == *"表 SC 与随程序提供的数据不符"* ]] || { echo "FAIL: --check says: $out"; fail=1; }
out=$("$Z" score 张三丰 --surname 张 2>&1) && { echo "FAIL: score on a damaged SC exits 0"; fail=1; }
: > "$tmp/zudora/data/avoid.txt"
no_primary() { env -u HOME -u ZUDORA_HOME -u XDG_DATA_HOME -u XDG_CACHE_HOME TMPDIR="$tmp" "$@"; }
check "planted folder: no workspace" '{"workspace":null,"files":[]}' "$(no_primary "$Z" workspace --json)"
check "planted folder: no favorites" '{"favorites":[]}' "$(no_primary "$Z" favorites list --json)"
check "fallback made" "名字  李明  加入成功！" "$(no_primary "$Z" favorites add 李明)"
fallback="$tmp/zudora-$(id -u)"
check "fallback found" "$fallback" "$(no_primary "$Z" workspace --json | json 'j["workspace"]')"
check "fallback favorites" "李明" "$(no_primary "$Z" favorites list --json | json '" ".join(f["name"] for f in j["favorites"])')"
chmod 777 "$fallback"
check "fallback others can enter: not used" '{"workspace":null,"files":[]}' "$(no_primary "$Z" workspace --json)"
chmod 700 "$fallback"

[ $fail -eq 0 ] && echo "1 passed, 0 failed" || echo "0 passed, 1 failed"
exit $fail
