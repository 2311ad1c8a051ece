#!/bin/bash
# Arguments read wrongly are refused (exit 2, a message, nothing on stdout);
# the private database copy never goes through a folder someone else planted.
# Usage: hardening.sh /path/to/zudora
set -u
Z="$1"
. "$(dirname "$0")/common.bash"
private_home

# Options each command does not know, or that lack their value.
refused 2 "$Z" score 张三 --html
refused 2 "$Z" score 张三 --surname
refused 2 "$Z" score 张三 --surname --json
refused 2 "$Z" score 张三 --bogus
refused 2 "$Z" score 张三 --json=1
refused 2 "$Z" calendar 2012-06-01 --jsn
refused 2 "$Z" ziwei 2012-06-01 08 --sex
refused 2 "$Z" names --surname 张 --length 三字 --sex 男 --seed
refused 2 "$Z" workspace --reset
# Every command checks its options, those added with the tools included.
for cmd in "almanac 2024" "chars 涵" "clock" "combine 李明 --surname 张" "conception 25 小王子" "dict 涵" \
           "english 明 --sex 男" "favorites list" "festivals 2024" "fortune number 13912345678" \
           "nickname --surname 王 --shape AA" "poems --dynasty 唐" "poetry --surname 王 --chars 明月" \
           "starsign 06-21" "zodiac-year 鼠" "zodiac-years" "terms 2013" "sound 杜子腾"; do
    # shellcheck disable=SC2086
    "$Z" ${cmd%% *} --help-me >/dev/null 2>&1 && { echo "FAIL: ${cmd%% *} took an unknown option"; fail=1; }
    refused 2 "$Z" $cmd --bogus
done
refused 2 "$Z" names --surname 张 --length 三字 --sex 男 --second-element
check "an option with its value after =" "93" "$("$Z" score 张子涵 --surname=张 --json | json 'j["score"]')"

# Names that are not Chinese characters.
refused 2 "$Z" score ab
refused 2 "$Z" score 张3
refused 2 "$Z" score €张三
refused 2 "$Z" score 张三 --surname 李

# Numbers beyond an int, out of their range, or positions the name lacks.
refused 2 "$Z" calendar 2012-06-01T99999999999:00
refused 2 "$Z" ziwei 1990-10-01 99999999999 --sex 男
for seed in -1 4294967296 99999999999999999999 1x; do
    refused 2 "$Z" names --surname 张 --length 三字 --sex 男 --seed "$seed"
done
check "largest seed" "4294967295" \
    "$("$Z" names --surname 张 --length 二字 --sex 男 --seed 4294967295 --json | json 'j["seed"]')"
for case in 四字:5 三字:4 三字:5 二字:3 二字:5; do
    refused 2 "$Z" names --surname 张 --length "${case%%:*}" --sex 男 --fixed "${case#*:}":文
done
refused 2 "$Z" names --surname 张 --length 三字 --sex 男 --fixed 2:ab
refused 2 "$Z" names --surname 欧阳 --length 三字 --sex 男 --fixed 2:文

# A name is split as GBK splits it: a letter never swallows the byte after it
# (王{a is three characters, not two), and the euro sign (0x80) stands alone.
refused 2 "$Z" score "王{a"
refused 2 "$Z" score "王€"
check "euro sign is a character of its own" "€ 王" "$("$Z" chars "€王" --json | json '" ".join(c["char"] for c in j)')"

# The private copy: with no cache folder and a link planted where the
# temporary-folder fallback would go, nothing is written through the link.
tmp=$(mktemp -d)
mkdir "$tmp/victim"
ln -s "$tmp/victim" "$tmp/zudora-cli-$(id -u)"
out=$(env -u HOME -u XDG_CACHE_HOME -u ZUDORA_HOME -u XDG_DATA_HOME TMPDIR="$tmp" "$Z" score 张三 2>&1)
check "planted link refused" "1" "$?"
check "nothing written through it" "" "$(ls -A "$tmp/victim")"
case "$out" in *zudora-cli-*) ;; *) echo "FAIL: message does not name the folder: $out"; fail=1 ;; esac
rm -rf "$tmp"

[ $fail -eq 0 ] && echo "1 passed, 0 failed" || echo "0 passed, 1 failed"
exit $fail
