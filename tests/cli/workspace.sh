#!/bin/bash
# The command line's help and workspace report.
# Usage: workspace.sh /path/to/zudora
set -u
Z="$1"
. "$(dirname "$0")/common.bash"
private_home

"$Z" --help | grep -q "workspace" || { echo "FAIL: --help does not list workspace"; fail=1; }
"$Z" no-such-command >/dev/null 2>&1 && { echo "FAIL: unknown command exited 0"; fail=1; }

out=$("$Z" workspace --json)
[ "$out" = '{"workspace":null,"files":[]}' ] || { echo "FAIL: empty workspace: $out"; fail=1; }

mkdir -p "$home/zudora/data"
: > "$home/zudora/data/1.txt"
n=$("$Z" workspace --json | /usr/bin/python3 -c 'import json,sys; j=json.load(sys.stdin); print(j["workspace"].endswith("/zudora"), [f["path"] for f in j["files"]])')
[ "$n" = "True ['data/1.txt']" ] || { echo "FAIL: workspace listing: $n"; fail=1; }

[ $fail -eq 0 ] && echo "1 passed, 0 failed" || echo "0 passed, 1 failed"
exit $fail
