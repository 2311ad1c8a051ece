#!/bin/bash
# `zudora-gui --print PAGE --pdf OUT`: a saved score page printed through the
# windows' print path reads like paper (body text of 9 pt or more, nothing
# beyond the page's right edge); a page that cannot be read exits 2 saying so.
# Usage: print_pdf.sh /path/to/zudora   (zudora-gui lies beside it)
set -u
Z="$1"
GUI="$(dirname "$Z")/zudora-gui"
. "$(dirname "$0")/common.bash"
private_home
unset QT_QPA_PLATFORM DISPLAY   # no screen: printing needs none

page="$home/mzpf.htm"
"$Z" score 文艺腾 --surname 文 --html "$page" >/dev/null
"$GUI" --print "$page" --pdf "$home/out.pdf" >"$home/stdout" 2>&1
check "print exits 0" "0" "$?"
check "a PDF" "%PDF" "$(head -c 4 "$home/out.pdf")"
# Word boxes in points: the median height of the words is the body text's
# (a glyph box is about 1.4 times the font size); on an A4 page 595 pt wide
# with 15 mm (42.5 pt) margins, every word lies between the margins.
pdftotext -bbox "$home/out.pdf" "$home/boxes.html"
check "body text and width" "True True True" "$(/usr/bin/python3 - "$home/boxes.html" <<'PY'
import re, sys
text = open(sys.argv[1], encoding="utf-8").read()
pages = re.findall(r'<page width="([\d.]+)" height="([\d.]+)"', text)
words = [(float(a), float(b), float(c), float(d), w) for a, b, c, d, w in
         re.findall(r'<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>', text)]
heights = sorted(d - b for a, b, c, d, w in words)
median = heights[len(heights) // 2] if heights else 0
width = float(pages[0][0])
print(len(words) > 50 and "天格" in text, median >= 9, all(a >= 40 and c <= width - 40 for a, b, c, d, w in words))
PY
)"

refused 2 "$GUI" --print "$home/missing.htm" --pdf "$home/x.pdf"
refused 2 "$GUI" --print "$home" --pdf "$home/x.pdf"
refused 2 "$GUI" --print "$page"
[ ! -e "$home/x.pdf" ]; check "nothing written for a refused page" "0" "$?"
refused 1 "$GUI" --print "$page" --pdf "$home/no/such/folder/x.pdf"
exit $fail
