#!/bin/bash
# The favorites, dictionary and list-export commands.
# Usage: favorites.sh /path/to/zudora
set -u
Z="$1"
. "$(dirname "$0")/common.bash"
private_home
HERE="$(dirname "$0")"

# Favorites on a fresh workspace: add makes it, list shows, remove and clear.
check "list before any workspace" '{"favorites":[]}' "$("$Z" favorites list --json)"
check "add" "名字  王小明  加入成功！" "$("$Z" favorites add 王小明)"
"$Z" favorites add 王小明 >/dev/null
"$Z" favorites add 王晓明 >/dev/null
refused 2 "$Z" favorites add "欧阳'明月" --surname 欧阳   # not a name: never stored
"$Z" favorites add 欧阳明月 --surname 欧阳 >/dev/null
"$Z" favorites add 李明 >/dev/null
check "distinct entries" "4" "$("$Z" favorites list --json | json 'len(j["favorites"])')"
check "filter" "王小明 王晓明" "$("$Z" favorites list --surname 王 --json | json '" ".join(f["name"] for f in j["favorites"])')"
check "compound surname" "欧阳明月" "$("$Z" favorites list --surname 欧阳 --json | json 'j["favorites"][0]["name"]')"
check "pages on disk" "4" "$(ls "$home/zudora/data/自选列表" | wc -l)"
check "entry text" "王小明_wáng xiǎo míng " "$("$Z" favorites list --surname 王小 --json | json 'j["favorites"][0]["entry"]')"
"$Z" favorites remove 王小明 >/dev/null
check "remove keeps the other page of equal pinyin" "3 True" \
    "$("$Z" favorites list --json | json 'len(j["favorites"]), all(__import__("os").path.exists(f["page"]) for f in j["favorites"])')"
refused 1 "$Z" favorites remove 王小明
refused 2 "$Z" favorites clear
refused 2 "$Z" favorites frobnicate
refused 2 "$Z" favorites add
"$Z" favorites clear --yes >/dev/null
check "cleared" "0 123.htm" "$("$Z" favorites list --json | json 'len(j["favorites"])') $(ls "$home/zudora/data/自选列表")"

# Dictionary.
check "dict 涵" "涵 hán 水 11 ibib" "$("$Z" dict 涵 --json | json 'j["zi"], j["pinyin"], j["bushou"], j["bihua"], j["wubi"]')"
check "dict fields" "True True" "$("$Z" dict 涵 --json | json 'bool(j["jijie"]), "xiangjie" in j')"
refused 1 "$Z" dict 涵涵
refused 2 "$Z" dict
refused 2 "$Z" dict " "

# A generation run written as a list, in each format, read back.
for ext in xls xlsx csv; do
    "$Z" names --surname 张 --length 三字 --sex 男 --seed 9 --output "$home/run.$ext" >/dev/null
    check "names --output .$ext" "序号 名字 汉字拼音 汉字五行 汉字笔画 康熙笔画 五格_天人地外总 评分 True" "$(/usr/bin/python3 - "$home/run.$ext" <<'PY'
import csv, sys
p = sys.argv[1]
if p.endswith(".xls"):
    import xlrd
    s = xlrd.open_workbook(p).sheet_by_name("Sheet1")
    rows = [s.row_values(r) for r in range(s.nrows)]
elif p.endswith(".xlsx"):
    import openpyxl
    rows = [list(r) for r in openpyxl.load_workbook(p)["Sheet1"].iter_rows(values_only=True)]
else:
    rows = list(csv.reader(open(p, encoding="utf-8-sig", newline="")))
print(" ".join(rows[0]), len(rows) > 300 and rows[1][0] == "1" and rows[1][1].startswith("张"))
PY
)"
done
check "same rows in every format" "True" "$(/usr/bin/python3 -c "
import csv, xlrd
s = xlrd.open_workbook('$home/run.xls').sheet_by_index(0)
print([s.row_values(r) for r in range(s.nrows)] == list(csv.reader(open('$home/run.csv', encoding='utf-8-sig', newline=''))))")"
refused 2 "$Z" names --surname 张 --length 三字 --sex 男 --output "$home/run.txt"
refused 1 "$Z" names --surname 张 --length 三字 --sex 男 --output "$home/no/such/run.xls"

[ $fail -eq 0 ] && echo "1 passed, 0 failed" || echo "0 passed, 1 failed"
exit $fail
