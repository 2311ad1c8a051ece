#!/bin/bash
# The combine command and the screening options of `names`.
# Usage: screening.sh /path/to/zudora
set -u
Z="$1"
. "$(dirname "$0")/common.bash"
private_home

check "combine" "['张李李', '张李明', '张明李', '张明明'] True" \
    "$("$Z" combine '李，明！2a' --surname 张 --json | json '[n["name"] for n in j["names"]], all(len(n["grids"].split(",")) == 5 and 54 <= n["score"] <= 100 for n in j["names"])')"
check "combine the hint text" "49" "$("$Z" combine 在此输入自选字 --surname 张 --json | json 'len(j["names"])')"
check "combine nothing Chinese" "0" "$("$Z" combine 'abc 123' --surname 张 --json | json 'len(j["names"])')"
check "combine with a double surname" "欧阳明华 4" \
    "$("$Z" combine 明华 --surname 欧阳 --json | json 'j["names"][1]["name"], len(j["names"][1]["elements"].split("-"))')"
refused 2 "$Z" combine 明华
refused 2 "$Z" combine --surname 张

run() { "$Z" names --surname 张 --length 三字 --sex 男 --seed 5 --json "$@"; }
all=$(run --avoid '')
total=$(echo "$all" | json 'len(j["names"])')
# Each condition keeps exactly the rows the rule keeps, in the list's order.
check "second element" "True True" "$(run --second-element 木,水 | json '0 < len(j["names"]) < '"$total"', all(n["elements"].split("-")[1] in ("木","水") for n in j["names"])')"
check "second element, no element given" "0" "$(run --second-element '' | json 'len(j["names"])')"
check "must not" "True" "$(run --must-not 金 | json 'all("金" not in n["elements"] for n in j["names"])')"
check "kangxi total" "True True" "$(run --strokes kangxi --total-strokes 20-30 | json '0 < len(j["names"]) < '"$total"', all(20 <= sum(map(int, n["kangxi"].split("-"))) <= 30 for n in j["names"])')"
check "third character" "True" "$(run --third-char 华 | json 'all(n["name"][2] == "华" for n in j["names"])')"
check "auspicious" "True True" "$(run --auspicious | json 'all(n["score"] >= 90 for n in j["names"]), [n["score"] for n in j["names"]] == sorted(n["score"] for n in j["names"])')"
check "person list" "True" "$(run --person 24 | json 'all(n["grids"].split(",")[1] == "24" for n in j["names"])')"
check "avoid" "True True" "$(run --avoid 伟,明 | json 'all("伟" not in n["name"][1:] and "明" not in n["name"][1:] for n in j["names"]), len(j["names"]) > 100')"

msg=$(run --second-strokes 5-10 2>&1 >/dev/null); code=$?
check "strokes without kind" "2" "$code"
refused 2 "$Z" names --surname 张 --length 三字 --sex 男 --second-element 石
refused 2 "$Z" names --surname 张 --length 三字 --sex 男 --strokes kangxi --total-strokes 5-x
refused 2 "$Z" names --surname 张 --length 三字 --sex 男 --second-char 明 --third-char 华
refused 2 "$Z" names --surname 张 --length 三字 --sex 男 --person 1,a

[ $fail -eq 0 ] && echo "1 passed, 0 failed" || echo "0 passed, 1 failed"
exit $fail
