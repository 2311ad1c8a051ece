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
# The same run unscreened, and its super-auspicious screening, to compare against.
run --avoid '' >"$home/all.json"
run --auspicious >"$home/auspicious.json"
check "unscreened run" "True" "$(json 'len(j["names"]) > 100' <"$home/all.json")"
check "auspicious run" "True" "$(json 'len(j["names"]) > 0' <"$home/auspicious.json")"
# keeps DESCRIPTION BASE RULE OPTION...: the screened run lists exactly the rows
# of the BASE run (all or auspicious) that RULE (over a row n) keeps, in that
# order; prints whether that holds and whether it kept some rows but not all.
keeps() {
    local what="$1" base="$2" rule="$3"
    shift 3
    check "$what" "True True" "$(run "$@" | /usr/bin/python3 -c '
import json, sys
j = json.load(sys.stdin)
base = json.load(open(sys.argv[1]))["names"]
rule = eval("lambda n: " + sys.argv[2])
print([n for n in base if rule(n)] == j["names"], 0 < len(j["names"]) < len(base))' "$home/$base.json" "$rule")"
}
keeps "second element" all 'n["elements"].split("-")[1] in ("木", "水")' --second-element 木,水
keeps "second element, = form" all 'n["elements"].split("-")[1] in ("木", "水")' --second-element=木,水
keeps "must not" all '"金" not in n["elements"]' --must-not 金
keeps "must not, = form" all '"金" not in n["elements"]' --must-not=金
keeps "kangxi total" all '20 <= sum(map(int, n["kangxi"].split("-"))) <= 30' --strokes kangxi --total-strokes 20-30
keeps "kangxi total, = form" all '20 <= sum(map(int, n["kangxi"].split("-"))) <= 30' --strokes=kangxi --total-strokes=20-30
keeps "third character" all 'n["name"][2] == "然"' --third-char 然
keeps "third character, = form" all 'n["name"][2] == "然"' --third-char=然
keeps "contains, = form" all '"和" in n["name"][1:]' --contains=和
keeps "avoid" all '"伟" not in n["name"][1:] and "明" not in n["name"][1:]' --avoid 伟,明
keeps "avoid, = form" all '"伟" not in n["name"][1:] and "明" not in n["name"][1:]' --avoid=伟,明
# 24 is in the default 人格 list, so a list of 24 alone keeps the auspicious rows of 人格 24.
keeps "person list" auspicious 'n["grids"].split(",")[1] == "24"' --person 24
keeps "person list, = form" auspicious 'n["grids"].split(",")[1] == "24"' --person=24
check "second element, no element given" "0" "$(run --second-element '' | json 'len(j["names"])')"
check "auspicious" "True True True" "$(/usr/bin/python3 -c '
import json, sys
base = json.load(open(sys.argv[1]))["names"]
names = json.load(open(sys.argv[2]))["names"]
scores = [n["score"] for n in names]
print([n for n in base if n in names] == names, all(s >= 90 for s in scores), scores == sorted(scores))' "$home/all.json" "$home/auspicious.json")"

msg=$(run --second-strokes 5-10 2>&1 >/dev/null); code=$?
check "strokes without kind" "2" "$code"
refused 2 "$Z" names --surname 张 --length 三字 --sex 男 --second-element 石
refused 2 "$Z" names --surname 张 --length 三字 --sex 男 --strokes kangxi --total-strokes 5-x
refused 2 "$Z" names --surname 张 --length 三字 --sex 男 --second-char 明 --third-char 华
refused 2 "$Z" names --surname 张 --length 三字 --sex 男 --person 1,a

[ $fail -eq 0 ] && echo "1 passed, 0 failed" || echo "0 passed, 1 failed"
exit $fail
