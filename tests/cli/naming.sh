#!/bin/bash
# The naming commands: score of a name, one generation run.
# Usage: naming.sh /path/to/zudora
set -u
Z="$1"
. "$(dirname "$0")/common.bash"
private_home

check "文艺腾" "[5, 25, 41, 21, 45] 土土木 凶 92" \
    "$("$Z" score 文艺腾 --surname 文 --json | json 'j["grids"], j["talents"], j["talentGrade"], j["score"]')"
check "欧阳明月" "[32, 25, 12, 19, 44] 73" "$("$Z" score 欧阳明月 --surname 欧阳 --json | json 'j["grids"], j["score"]')"
check "surname defaults to the first character" "93" "$("$Z" score 张子涵 --json | json 'j["score"]')"
"$Z" score 文 >/dev/null 2>&1; check "one character refused" "2" "$?"
"$Z" score 😀😀 >/dev/null 2>&1; check "no GBK form refused" "2" "$?"

check "score text columns" "zēng zǐ hán |金-水-水|12-3-11|12-3-12" \
    "$("$Z" score 曾子涵 --json | json '"|".join([j["pinyin"], j["elementText"], j["strokeText"], j["kangxiText"]])')"
check "chars" "[('艳', '土', 10, 24, 'yàn', '艷'), ('x', '', 0, 0, '', 'x')] ['céng', 'zēng']" \
    "$("$Z" chars 艳x曾 --json | json '[(c["char"], c["element"], c["strokes"], c["kangxi"], c["pinyin"], c["traditional"]) for c in j[:2]], j[2]["readings"]')"
"$Z" chars >/dev/null 2>&1; check "chars without text refused" "2" "$?"

# Meanings: every row of chars carries one (empty where no file explains the character),
# score lists the given-name characters, dict gives the meaning and the name wish.
check "chars meaning" "True True" "$("$Z" chars 明x --json | json 'j[0]["meaning"].startswith("亮"), j[1]["meaning"] == ""')"
check "score meanings" "['朝', '阳'] True True" \
    "$("$Z" score 张朝阳 --json | json '[m["char"] for m in j["meanings"]], all(m["meaning"] and m["yuyi"] for m in j["meanings"]), j["pinyin"] == "zhāng zhāo yáng "')"
check "score meanings of a compound surname" "['明', '月']" "$("$Z" score 欧阳明月 --surname 欧阳 --json | json '[m["char"] for m in j["meanings"]]')"
check "dict meaning" "True 光明、聪明、明理" "$("$Z" dict 明 --json | json 'j["meaning"].startswith("亮，光亮"), j["yuyi"]')"
check "names read as names" "chán yú míng |nài lè tiān |yù cháng qīng " \
    "$("$Z" score 单于明 --surname 单于 --json | json 'j["pinyin"]')|$("$Z" score 佴乐天 --json | json 'j["pinyin"]')|$("$Z" score 蔚长青 --json | json 'j["pinyin"]')"

page="$home/page.htm"
"$Z" score 文艺腾 --surname 文 --html "$page" >/dev/null
check "html page" "1" "$(iconv -f GBK -t UTF-8 "$page" | grep -c '姓名五格评分：<span class="score">92</span>')"

# One run: lowest score first, names of the surname and length, repeatable with a seed.
out=$("$Z" names --surname 张 --length 三字 --sex 男 --seed 9 --json)
check "run" "True True True" "$(echo "$out" | json '[n["score"] for n in j["names"]] == sorted(n["score"] for n in j["names"]), all(n["name"].startswith("张") and len(n["name"]) == 3 for n in j["names"]), len(j["names"]) > 300')"
check "same seed, same list" "$out" "$("$Z" names --surname 张 --length 三字 --sex 男 --seed 9 --json)"
check "--seed= form" "$out" "$("$Z" names --surname 张 --length 三字 --sex 男 --seed=9 --json)"
for seed in '' +9 ' 9' 9x; do
    refused 2 "$Z" names --surname 张 --length 三字 --sex 男 --seed "$seed"
done
# 豆 is on the default avoid list; fixed by the user it stands third in every row, said once on stderr.
out=$("$Z" names --surname 张 --length 三字 --sex 男 --fixed 3:豆 --seed 1 2>"$home/err")
rows=$(echo "$out" | grep -c .)
[ "$rows" -gt 100 ] || { echo "FAIL: fixed 豆 listed $rows rows"; fail=1; }
check "fixed 豆 third" "0" "$(echo "$out" | awk '{print $2}' | grep -vc '^张.豆$')"
check "fixed 豆 said once" "限定字“豆”在避用字表中，已按您的设定照用" "$(cat "$home/err")"
check "fixed character" "True" "$("$Z" names --surname 张 --length 四字 --sex 女 --mode star --fixed 3:玉 --seed 1 --json | json 'all(n["name"][2] == "玉" for n in j["names"])')"

# The profile checks refuse with their messages.
msg=$("$Z" names --surname 欧阳 --length 二字 --sex 女 2>&1 >/dev/null); code=$?
check "compound surname with 二字" "2 复姓不可选择总长为两个字的名字" "$code $msg"
msg=$("$Z" names --surname 张 --length 三字 --sex 男 --fixed 2:玉兰 2>&1 >/dev/null)
check "fixed of two characters" "勾选自定义某字时，请输入一个汉字" "$msg"

[ $fail -eq 0 ] && echo "1 passed, 0 failed" || echo "0 passed, 1 failed"
exit $fail
