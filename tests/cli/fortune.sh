#!/bin/bash
# The fortune commands: offline answers, the offline tables, and one online
# query against a local server on 127.0.0.1.
# Usage: fortune.sh /path/to/zudora
set -u
Z="$1"
. "$(dirname "$0")/common.bash"
private_home
for v in FORTUNE PREDICT MATCH HOROSCOPE ZODIAC DICT ORIGIN; do unset "ZUDORA_SERVICE_$v"; done

check "conception 18 girl" "您如果想生个小公主，那么建议您在农历 今年 ：一月 三月   明年：二月 四月 五月 十一月 十二月  怀孕的话机会比较大！" \
    "$("$Z" conception 18 小公主)"
refused 2 "$Z" conception 46 小王子   # an age the table does not hold is named, not answered with nothing
check "starsign 06-21" "双子座 Gemini" "$("$Z" starsign 06-21)"
check "starsign 04-21" "金牛座 Taurus" "$("$Z" starsign 4-21)"
check "starsign 06-22" "巨蟹座 Cancer" "$("$Z" starsign 06-22)"
check "starsign 02-29" "双鱼座 Pisces" "$("$Z" starsign 02-29)"
check "zodiac-year heading" "属鼠人出生年月份" "$("$Z" zodiac-year 鼠 | head -1)"

# Offline answers are labelled and say so in JSON.
check "number offline" "number True 78" \
    "$("$Z" fortune number 13912345678 --json | json 'j["kind"], j["offline"], j["text"].split("取第")[1].split("数")[0]')"
check "zodiac offline" "True" "$("$Z" fortune zodiac 鼠 马 --json | json '"六冲" in j["text"]')"
"$Z" fortune bazi 欧阳 明月 男 2012-05-12 08:30 | grep -q '^分数：' || { echo "FAIL: bazi score"; fail=1; }
"$Z" fortune bazi 欧阳 明月 男 2012-05-12 08:30 | head -1 | grep -q '^（离线推算）$' || { echo "FAIL: bazi label"; fail=1; }
# An hour alone is the full hour.
"$Z" fortune bazi 欧阳 明月 男 2012-5-12 8 | grep -q '出生时间：2012年05月12日08时00分' || { echo "FAIL: bazi hour"; fail=1; }

# Blood types, fingerprints and horoscopes answer offline by their folk rules, labelled.
for q in "blood A B|需磨合" "blood O O|平和" "fingerprint xoxox|二斗三箕" "fingerprint OOOOO|五指皆斗" \
         "horoscope 白羊座 0|以下是白羊座的星座概况，不是今日运程" "horoscope Pisces 5|守护星：海王星（古典为木星）"; do
    out=$("$Z" fortune ${q%%|*}) || { echo "FAIL: fortune ${q%%|*} exit"; fail=1; }
    case "$out" in
        "（离线推算）"*"${q#*|}"*) ;;
        *) echo "FAIL: fortune ${q%%|*}: [$out]"; fail=1 ;;
    esac
done
check "fingerprint json" "True" "$("$Z" fortune fingerprint oxxxx --json | json 'j["offline"] and "一斗穷" in j["text"]')"
# Bad input.
refused 2 "$Z" fortune fingerprint xoxo
refused 2 "$Z" fortune fingerprint xoxoa
refused 2 "$Z" fortune blood A C
refused 2 "$Z" fortune horoscope 白羊座 6
refused 2 "$Z" fortune number 1391234567 --kind mobile
refused 2 "$Z" fortune zodiac 鼠 猫
refused 2 "$Z" fortune bazi 欧阳修 明 男 2012-05-12 08
refused 2 "$Z" starsign 13-01
for d in 02-30 02-31 04-31 11-31 00-10 01-00 01-32 004-21 4-21x 4/21 -; do refused 2 "$Z" starsign "$d"; done
# Birth moments that are not real or not of the form YYYY-MM-DD HH[:MM].
for t in "2012-02-30 08:30" "2012-0x-12 08" "2012-05-12 24" "2012-05-12 08:60" "2012-05-12 08:3x" \
         "2012-05-12 08:30:00" "12-05-12 08" "2012/05/12 08" "2012-05-12 :30"; do
    refused 2 "$Z" fortune bazi 欧阳 明月 男 $t
done

# Online: a local server answers the zodiac form.
port_file=$(mktemp)
/usr/bin/python3 - "$port_file" <<'PY' &
import http.server, sys
page = '<td><font color=#FF0000>鼠&nbsp;牛</font></td><td valign="middle">六合<br>相配</td>'.encode('gbk')
class H(http.server.BaseHTTPRequestHandler):
    def do_POST(self):
        body = self.rfile.read(int(self.headers.get('Content-Length', 0)))
        ok = self.path == '/shengxiaopeidui.asp' and body == b'chk=shengxiaopeidui&p5=%CA%F3&p6=%C5%A3&Submit=%BF%EC%CB%D9%C5%E4%B6%D4'
        self.send_response(200 if ok else 400)
        self.send_header('Content-Length', str(len(page)))
        self.end_headers()
        self.wfile.write(page)
    def log_message(self, *a): pass
s = http.server.HTTPServer(('127.0.0.1', 0), H)
open(sys.argv[1], 'w').write(str(s.server_port))
s.timeout = 10
s.handle_request()
PY
server=$!
for _ in $(seq 50); do [ -s "$port_file" ] && break; sleep 0.1; done
check "zodiac online" "False 鼠  牛|六合|相配" \
    "$("$Z" fortune zodiac 鼠 牛 --service "http://127.0.0.1:$(cat "$port_file")" --json | json 'j["offline"], j["text"].replace("\n", "|")')"
wait $server

# Online answers that are pages print as plain text, like the offline ones.
: > "$port_file"
/usr/bin/python3 - "$port_file" <<'PY' &
import http.server, sys
chart = ('<html><table width="100%" border="0" cellpadding="2" cellspacing="1" bgcolor="#5391EE"  '
         'style="MARGIN-BOTTOM: 10px; table-layout:fixed;word-wrap:break-word;"><tr><td>八字：壬辰&nbsp;乙巳</td>'
         '<td><b>A&amp;B</b></td></tr>\r\n  </TBODY>\r\n</TABLE></html>').encode('gbk')
horo = '<dl><dt><img src="/static/images/a.png"></dt><dd>今日<br>运势&lt;好&gt;</dd></dl>'.encode('gbk')
class H(http.server.BaseHTTPRequestHandler):
    def answer(self, page):
        self.send_response(200)
        self.send_header('Content-Length', str(len(page)))
        self.end_headers()
        self.wfile.write(page)
    def do_POST(self):
        self.rfile.read(int(self.headers.get('Content-Length', 0)))
        self.answer(chart)
    def do_GET(self):
        self.answer(horo)
    def log_message(self, *a): pass
s = http.server.HTTPServer(('127.0.0.1', 0), H)
open(sys.argv[1], 'w').write(str(s.server_port))
s.timeout = 10
s.handle_request()
s.handle_request()
PY
server=$!
for _ in $(seq 50); do [ -s "$port_file" ] && break; sleep 0.1; done
url="http://127.0.0.1:$(cat "$port_file")"
check "bazi online" "False 八字：壬辰 乙巳 A&B" \
    "$("$Z" fortune bazi 欧阳 明月 男 2012-05-12 08:30 --service "$url" --json | json 'j["offline"], j["text"].strip()')"
out=$("$Z" fortune horoscope 白羊座 0 --service "$url")
case "$out" in
    *"<"[a-zA-Z/]*) echo "FAIL: horoscope online printed markup: [$out]"; fail=1 ;;
esac
case "$out" in
    *"今日"$'\n'"运势<好>"*) ;;
    *) echo "FAIL: horoscope online text: [$out]"; fail=1 ;;
esac
wait $server
rm -f "$port_file"
exit $fail
