# Shared helpers of the command-line checks; sourced, not run.
fail=0
check() { # description, expected, actual
    if [ "$2" != "$3" ]; then
        echo "FAIL: $1: expected [$2], got [$3]"
        fail=1
    fi
}
json() { # python expression over the parsed JSON `j`, reading stdin
    /usr/bin/python3 -c "import json,sys; j=json.load(sys.stdin); print($1)"
}
# A private workspace home for this script, removed on exit. The temporary
# folder is private too, so a fallback workspace left in /tmp by an earlier
# run is never taken for this script's.
private_home() {
    home=$(mktemp -d)
    trap 'rm -rf "$home"' EXIT
    export ZUDORA_HOME="$home"
    mkdir "$home/tmp"
    export TMPDIR="$home/tmp"
}
# refused RC COMMAND...: the command must exit with RC (any non-zero when RC is
# "nonzero"), print nothing on stdout and say why on stderr.
refused() {
    local want="$1" err rc out
    shift
    err=$(mktemp)
    out=$("$@" 2>"$err")
    rc=$?
    if [ "$want" = nonzero ]; then
        [ $rc -ne 0 ] || { echo "FAIL: $* exited 0"; fail=1; }
    else
        [ $rc -eq "$want" ] || { echo "FAIL: $* exited $rc"; fail=1; }
    fi
    [ -z "$out" ] || { echo "FAIL: $* printed [$out]"; fail=1; }
    [ -s "$err" ] || { echo "FAIL: $* gave no message"; fail=1; }
    rm -f "$err"
}
