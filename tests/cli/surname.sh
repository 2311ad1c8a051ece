#!/bin/bash
# The surname command, and the origin the favorites' frozen pages carry.
# Usage: surname.sh /path/to/zudora
set -u
Z="$1"
. "$(dirname "$0")/common.bash"
private_home

fields() { # surname: its JSON fields on one line
    "$Z" surname "$1" --json | json '" ".join(str(x) for x in (j["surname"], j["pinyin"], j["baijiaxing"], j["rank"],
        len(j["origin"]) > 20, j["junwang"].split("、")[0], len(j["people"])))'
}
check "张" "张 zhāng 24 3 True 清河 5" "$(fields 张)"
check "王 first by population" "王 wáng 8 1 True 太原 5" "$(fields 王)"
check "compound found whole" "欧阳 ōu yáng 412 None True 渤海 4" "$(fields 欧阳)"
check "spaces removed" "诸葛 zhū gě 414 None True 琅琊 4" "$(fields ' 诸 葛 ')"
check "reading as a surname" "单 shàn 182 None True 南安 3" "$(fields 单)"
check "nothing written" "紫 zǐ None None False  0" "$(fields 紫)"
check "people carry their era" "张衡（东汉，科学家）" "$("$Z" surname 张 --json | json 'j["people"][2]')"
check "tanghao" "百忍堂、清河堂、金鉴堂" "$("$Z" surname 张 --json | json 'j["tanghao"]')"

out=$("$Z" surname 欧阳)
check "plain text" "欧阳  ōu yáng|《百家姓》第412位" "$(echo "$out" | head -2 | paste -sd'|')"
for part in 起源：出自姒姓：越王勾践 郡望：渤海 "  欧阳修（北宋"; do
    case "$out" in *"$part"*) ;; *) echo "FAIL: plain text lacks [$part]"; fail=1 ;; esac
done
check "ranked plain" "今按人口约居第3位（2019年排名，约数）" "$("$Z" surname 张 | sed -n 3p)"

refused 1 "$Z" surname 无此姓
check "unknown says so" "姓氏起源表里没有“无此姓”这个姓" "$("$Z" surname 无此姓 2>&1)"
refused 2 "$Z" surname
refused 2 "$Z" surname " "
refused 2 "$Z" surname 张 王
refused 2 "$Z" surname 张 --pinyin
refused 2 "$Z" surname zhang
refused 2 "$Z" surname "张€"

# A favorite's frozen page holds the origin of its own (compound) surname.
"$Z" favorites add 欧阳明月 --surname 欧阳 >/dev/null
found=0
for page in "$home/zudora/data/自选列表/"*.htm; do
    iconv -f GB18030 -t UTF-8 "$page" | grep -q '欧阳亭侯' && found=$((found + 1))
done
check "favorite page origin" "1" "$found"

exit $fail
