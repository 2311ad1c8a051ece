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
# A private workspace home for this script, removed on exit.
private_home() {
    home=$(mktemp -d)
    trap 'rm -rf "$home"' EXIT
    export ZUDORA_HOME="$home"
}
