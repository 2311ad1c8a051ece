#!/bin/bash
# The calendar commands: lunar dates, pillars, solar terms, birth chart.
# Usage: calendar.sh /path/to/zudora
set -u
Z="$1"
. "$(dirname "$0")/common.bash"

# Lunar date and pillars, as JSON.
check "闰四月初一" "2020 4 1 True" "$("$Z" calendar 2020-05-23 --json | json 'j["lunar"]["year"], j["lunar"]["month"], j["lunar"]["day"], j["lunar"]["leap"]')"
check "闰十一月 2033" "11 True" "$("$Z" calendar 2033-12-22 --json | json 'j["lunar"]["month"], j["lunar"]["leap"]')"
check "pillars" "壬辰 甲辰 壬戌 甲辰" "$("$Z" calendar 2012-05-01T08:00 --json | json '" ".join(j["pillars"])')"
check "23:00 turns the day" "癸亥 壬子" "$("$Z" calendar 2012-05-01T23:00:00 --json | json '" ".join(j["pillars"][2:])')"
"$Z" calendar 2012-05-01 | grep -q '农历: 2012年四月十一' || { echo "FAIL: text output"; fail=1; }

# Solar terms.
check "24 terms" "24" "$("$Z" terms 2026 --json | json 'len(j)')"
check "小寒 2026" "23 小寒 2026-01-05T16:23" "$("$Z" terms 2026 --json | json 'j[22]["n"], j[22]["name"], j[22]["moment"][:16]')"
check "offset" "+08:00" "$("$Z" terms 1880 --json | json 'j[0]["moment"][-6:]')"
# A range of years is the yearly lists one after another.
check "range = years joined" "$("$Z" terms 2025; "$Z" terms 2026)" "$("$Z" terms 2025 2026)"
check "range json" "4800 1880-02-04 2079-01-20" \
    "$("$Z" terms 1880 2079 --json | json 'len(j), j[0]["moment"][:10], j[-1]["moment"][:10]')"
check "one-year range" "$("$Z" terms 2026 --json)" "$("$Z" terms 2026 2026 --json)"

# Birth chart.
check "bazi lacking" "['金', '火'] 4" "$("$Z" bazi 2012-05-01 08 --json | json 'j["lacking"], j["counts"]["土"]')"
"$Z" bazi 2012-05-12 12 | grep -q '五行什么都不缺' || { echo "FAIL: nothing lacking"; fail=1; }
# The favourable elements: strength, hidden stems, weighted counts.
check "bazi favourable" "身弱 19 ['金', '水'] ['火', '木'] 2.4 ['戊', '乙', '癸']" \
    "$("$Z" bazi 2012-05-01 08 --json | json 'j["strength"]["verdict"], j["strength"]["score"], j["favourable"], j["unfavourable"], j["weightedCounts"]["水"], [h["stem"] for h in j["hiddenStems"][1]]')"
check "bazi climate" "水" "$("$Z" bazi 2024-07-02 07 --json | json 'j["climate"]')"
# names --birth: only given names of the favourable elements (金 水 here).
check "names --birth" "True" "$("$Z" names --surname 王 --length 三字 --sex 男 --birth 2012-05-01T08 --seed 3 --json |
    json 'len(j["names"]) > 100 and all(set(n["elements"].split("-")[1:]) <= {"金", "水"} for n in j["names"])')"
refused 2 "$Z" names --surname 王 --length 三字 --sex 男 --birth 2012-05-01
refused 2 "$Z" names --surname 王 --length 三字 --sex 男 --birth 2049-01-01T08

# Refusals: non-zero exit and a message on stderr, nothing on stdout.
for args in "calendar 1901-02-18" "calendar 2049-01-01" "calendar 2023-02-29" "calendar 2023-05-01T24:00" \
            "calendar yesterday" "terms 1879" "terms 2080" "terms x" "terms 2027 2026" "terms 1879 1900" "terms 2000 2080" "terms 2000 x" "terms 2000 2001 2002" "bazi 2049-01-01 00" "bazi 2012-02-30 08" \
            "bazi 2012-05-01 25" "bazi 2012-05-01"; do
    refused nonzero "$Z" $args --json
done

[ $fail -eq 0 ] && echo "calendar commands: all checks passed"
exit $fail
