#!/bin/bash
# The lunar clock's commands: card and world clocks, almanac, festivals,
# zodiac years. Usage: lunar_clock.sh /path/to/zudora
set -u
Z="$1"
. "$(dirname "$0")/common.bash"

# World clocks follow daylight saving: winter and summer.
check "winter" "London 2024-01-15T04:00:00|New York 2024-01-14T23:00:00|Seattle 2024-01-14T20:00:00" \
    "$("$Z" clock --at 2024-01-15T12:00:00 --json | json '"|".join(w["city"]+" "+w["local"] for w in sorted(j["world"], key=lambda w: w["city"]) if w["city"]!="Beijing")')"
check "summer" "London 2024-07-01T05:00:00|New York 2024-07-01T00:00:00|Seattle 2024-06-30T21:00:00" \
    "$("$Z" clock --at 2024-07-01T12:00:00 --json | json '"|".join(w["city"]+" "+w["local"] for w in sorted(j["world"], key=lambda w: w["city"]) if w["city"]!="Beijing")')"
check "card" "农历:二零一三年九月初七 星期五 2013-10-11T08:05:09" \
    "$("$Z" clock --at 2013-10-11T08:05:09 --json | json 'j["lunar"], j["weekday"], j["gregorian"]')"

check "almanac fields" "True 2024" \
    "$("$Z" almanac 2024 --json | json 'all(set(d)>={"date","lunar","officer","spirit"} for d in j["days"]), j["days"][0]["date"][:4]')"
check "春节 2024" "2024-02-10" "$("$Z" festivals 2024 --json | json '[f["date"] for f in j if f["name"]=="春节"][0]')"
check "甲辰" "甲辰 龙 2024-02-10 2025-01-28" \
    "$("$Z" zodiac-years 2024 2024 --json | json 'j[0]["name"], j[0]["animal"], j[0]["start"], j[0]["end"]')"
check "whole table" "201" "$("$Z" zodiac-years --json | json 'len(j)')"

check "zodiac table ends" "1900-01-31 2101-01-28" \
    "$("$Z" zodiac-years 1900 2100 --json | json 'j[0]["start"], j[-1]["end"]')"
check "text rows" "2024 甲辰 龙 2024-02-10 2025-01-28" "$("$Z" zodiac-years 2024 2024)"

# The year argument of almanac and festivals: usage and range messages.
for cmd in almanac festivals; do
    # The bad value is named, then the usage line.
    check "$cmd usage" "年份 “20x4” 无效
用法: zudora $cmd YEAR [--json]" "$("$Z" $cmd 20x4 2>&1 >/dev/null)"
    check "$cmd two years" "多余的参数 “2025”
用法: zudora $cmd YEAR [--json]" "$("$Z" $cmd 2024 2025 2>&1 >/dev/null)"
    check "$cmd range" "年份 01901 超出范围（1902 至 2048）" "$("$Z" $cmd 01901 2>&1 >/dev/null)"
    check "$cmd last year" "2048" "$("$Z" $cmd 2048 | head -1 | cut -c1-4)"
done

for args in "clock --at 2024-02-30T00:00:00" "clock extra" "almanac 1800" "almanac x" "festivals 2049" \
            "festivals" "zodiac-years 1899 1900" "zodiac-years 2000" "zodiac-years 2010 2000"; do
    refused 2 "$Z" $args --json
done
exit $fail
