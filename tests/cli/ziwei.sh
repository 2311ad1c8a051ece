#!/bin/bash
# The purple-star chart command: text chart, JSON and refusals.
# Usage: ziwei.sh /path/to/zudora
set -u
Z="$1"
. "$(dirname "$0")/common.bash"

# Text chart: 33 lines of 90 columns (a CJK character counts two).
"$Z" ziwei 2013-01-01 00 --sex 男 > /tmp/zudora-ziwei.$$ || { echo "FAIL: text chart exited non-zero"; fail=1; }
check "text shape" "33 {90}" "$(/usr/bin/python3 -c "
import sys
ls = open(sys.argv[1], encoding='utf-8').read().split('\n')
assert ls[-1] == ''
print(len(ls) - 1, set(sum(1 if ord(c) < 128 else 2 for c in l) for l in ls[:-1]))" /tmp/zudora-ziwei.$$)"
grep -q '阳男　木三局(桑柘木)' /tmp/zudora-ziwei.$$ || { echo "FAIL: bureau line"; fail=1; }
grep -q '命主  贪狼星  身主  文昌星' /tmp/zudora-ziwei.$$ || { echo "FAIL: lords line"; fail=1; }
rm -f /tmp/zudora-ziwei.$$

# JSON of the default inputs of the chart page.
J=$("$Z" ziwei 2013-01-01 00 --sex 男 --json)
check "header" "木三局(桑柘木) 贪狼星 文昌星 阳男 顺" \
    "$(echo "$J" | json 'j["bureau"], j["lifeLord"], j["bodyLord"], j["sexLabel"], j["direction"]')"
check "lunar" "壬辰 11 20 False" "$(echo "$J" | json 'j["lunar"]["year"], j["lunar"]["month"], j["lunar"]["day"], j["lunar"]["leap"]')"
check "palace 子" "子 壬 命◆身 3-12" "$(echo "$J" | json 'j["palaces"][0]["branch"], j["palaces"][0]["stem"], j["palaces"][0]["name"], j["palaces"][0]["decade"]')"
check "twelve palaces, 62 stars" "12 62" "$(echo "$J" | json 'len(j["palaces"]), sum(len(p["stars"]) for p in j["palaces"])')"
check "marks and grades" "True True" "$(echo "$J" | json '"武曲忌陷" in j["palaces"][3]["stars"], "紫微权庙" in j["palaces"][7]["stars"]')"
check "detail 0" "26 None" "$("$Z" ziwei 2013-01-01 00 --sex 男 --detail 0 --stars 0 --json | json 'sum(len(p["stars"]) for p in j["palaces"]), j["voidMain"]')"
check "hour with minutes" "2013-01-01 23:45 子" "$("$Z" ziwei 2013-01-01 23:45 --sex 女 --json | json 'j["date"], j["hourBranch"]')"
# A palace with fourteen stars keeps all of them.
check "crowded palace" "14" "$("$Z" ziwei 1993-12-08 20 --sex 男 --json | json 'max(len(p["stars"]) for p in j["palaces"])')"

# Refusals: non-zero exit and a message on stderr, nothing on stdout.
for args in "2013-02-30 00 --sex 男" "2013-01-01 24 --sex 男" "1901-02-18 12 --sex 女" "2049-01-01 00 --sex 男" \
            "2013-01-01 00" "2013-01-01 00 --sex x" "2013-01-01 00 --sex 男 --detail 4" \
            "2013-01-01 00 --sex 男 --stars -1" "2013-01-01 --sex 男" "2013/01/01 00 --sex 男" "yesterday 00 --sex 男"; do
    refused 2 "$Z" ziwei $args --json
done

[ $fail -eq 0 ] && echo "ziwei: all checks passed"
exit $fail
