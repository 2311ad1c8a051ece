#!/bin/bash
# The sound command: readings, tones, warnings and homophones of a full name.
# Usage: sound.sh /path/to/zudora
set -u
Z="$1"
. "$(dirname "$0")/common.bash"
private_home

check "杜子腾" "dù zǐ téng [4, 3, 2] 肚子疼 [0, 3] False True" \
    "$("$Z" sound 杜子腾 --json | json 'j["pinyin"], j["tones"], j["homophones"][0]["word"], j["homophones"][0]["span"], j["homophones"][0]["exact"], j["homophones"][0]["unfortunate"]')"
check "surname read as a surname" "zēng xiǎo měi 1" \
    "$("$Z" sound 曾小美 --surname 曾 --json | json 'j["pinyin"], len(j["warnings"])')"
check "no unfortunate match" "False" \
    "$("$Z" sound 王浩然 --json | json 'any(h["unfortunate"] for h in j["homophones"])')"
check "text output" "  ! 全名读如“阳痿”（yáng wěi，(medicine) impotence），是不雅谐音（病痛）。" "$("$Z" sound 杨伟 | sed -n 3p)"
"$Z" sound 杜 >/dev/null 2>&1; check "one character refused" "2" "$?"
"$Z" sound 杜子腾 --surname 王 >/dev/null 2>&1; check "name without its surname refused" "2" "$?"

[ $fail -eq 0 ] && echo "1 passed, 0 failed" || echo "0 passed, 1 failed"
exit $fail
