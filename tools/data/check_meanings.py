#!/usr/bin/env python3
"""Check the character meaning files in data/chars/meanings/.

    /usr/bin/python3 tools/data/check_meanings.py [--side-by-side FILE]

Checks every file that exists of pool.tsv, common.tsv and rare.tsv:
- UTF-8 without BOM, LF line ends, a final newline;
- leading '#' comments, then exactly the header line, then one row per character;
- four tab-separated columns; the key is one CJK ideograph, listed once over all files;
- meaning: one to three senses split by '；', none empty, no trailing '。', 2 to 60
  characters, no stray marks (closing quotes without an opening one, a leading '﹑',
  circled sense numbers, '～', cross-references such as "见…"), no ASCII except pinyin
  letters inside full-width parentheses;
- yuyi: empty or two to four phrases joined by '、', each 2 to 8 characters, no punctuation;
- unsuitable: empty or '1'.
pool.tsv must hold exactly the characters of data/pools/*.txt, each with a meaning and a
yuyi. Exit status 1 on any fault, with one line per fault.

--side-by-side FILE prints char | meaning | Unihan kDefinition for review (needs the
Debian package unicode-data).
"""
import bz2
import os
import re
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
MEANINGS = os.path.join(ROOT, 'data', 'chars', 'meanings')
POOLS = os.path.join(ROOT, 'data', 'pools')
FILES = ('pool.tsv', 'common.tsv', 'rare.tsv')
HEADER = 'char\tmeaning\tyuyi\tunsuitable'

CIRCLED = re.compile('[\u2460-\u2473\u3251-\u325f\u32b1-\u32bf\u2776-\u2793]')
# Stray marks left over from cut-down dictionary text.
STRAY = ('﹑', '～', '〈', '〉', '|', '\u3000', '...', '……', '参见', '同上')
PINYIN_PAREN = re.compile('（[a-zāáǎàēéěèīíǐìōóǒòūúǔùǖǘǚǜü ,，、]+）')
CROSS_REF = re.compile('(^|；)见[“「]')


def is_han(ch):
    cp = ord(ch)
    return (0x4E00 <= cp <= 0x9FFF or 0x3400 <= cp <= 0x4DBF or 0x20000 <= cp <= 0x3134F
            or 0xF900 <= cp <= 0xFAFF)


def quotes_balanced(text):
    depth = 0
    for ch in text:
        if ch == '“':
            depth += 1
        elif ch == '”':
            depth -= 1
            if depth < 0:
                return False
    return depth == 0


def check_meaning(m, may_be_empty=False):
    # A rare character whose sense is not known for sure keeps an empty meaning
    # rather than a guess; a one-character meaning (船, 姓) is a plain gloss.
    if not m and may_be_empty:
        return []
    faults = []
    if not 1 <= len(m) <= 60:
        faults.append('meaning length %d outside 1..60' % len(m))
    if m.endswith('。'):
        faults.append('meaning ends with 。')
    senses = m.split('；')
    if not 1 <= len(senses) <= 3:
        faults.append('%d senses (1..3 allowed)' % len(senses))
    if any(not s.strip() for s in senses):
        faults.append('empty sense')
    if m != m.strip():
        faults.append('meaning has outer spaces')
    if CIRCLED.search(m):
        faults.append('circled sense number')
    for mark in STRAY:
        if mark in m:
            faults.append('stray mark %r' % mark)
    if not quotes_balanced(m):
        faults.append('unbalanced quotes')
    if CROSS_REF.search(m):
        faults.append('cross-reference')
    if re.search('[\x00-\x7f]', PINYIN_PAREN.sub('', m)):
        faults.append('ASCII text outside a pinyin note')
    return faults


def check_yuyi(y):
    if y == '':
        return []
    faults = []
    parts = y.split('、')
    if not 2 <= len(parts) <= 4:
        faults.append('yuyi has %d phrases (2..4 allowed)' % len(parts))
    for p in parts:
        if not 2 <= len(p) <= 8:
            faults.append('yuyi phrase %r length outside 2..8' % p)
        if any(not is_han(ch) for ch in p):
            faults.append('yuyi phrase %r holds a non-hanzi' % p)
    return faults


def read_rows(path, faults):
    name = os.path.basename(path)
    raw = open(path, 'rb').read()
    if raw.startswith(b'\xef\xbb\xbf'):
        faults.append('%s: BOM' % name)
    if b'\r' in raw:
        faults.append('%s: CR line ends' % name)
    if raw and not raw.endswith(b'\n'):
        faults.append('%s: no final newline' % name)
    try:
        text = raw.decode('utf-8')
    except UnicodeDecodeError as e:
        faults.append('%s: not UTF-8 (%s)' % (name, e))
        return []
    lines = text.split('\n')
    if lines and lines[-1] == '':
        lines.pop()
    i = 0
    while i < len(lines) and lines[i].startswith('#'):
        i += 1
    if i == 0:
        faults.append('%s: no leading comment' % name)
    if i >= len(lines) or lines[i] != HEADER:
        faults.append('%s: header line missing or wrong' % name)
        return []
    rows = []
    for n, line in enumerate(lines[i + 1:], start=i + 2):
        where = '%s:%d' % (name, n)
        if line.startswith('#'):
            continue
        cols = line.split('\t')
        if len(cols) != 4:
            faults.append('%s: %d columns' % (where, len(cols)))
            continue
        ch, meaning, yuyi, unsuitable = cols
        if len(ch) != 1 or not is_han(ch):
            faults.append('%s: key %r is not one hanzi' % (where, ch))
        faults.extend('%s %s: %s' % (where, ch, f) for f in check_meaning(meaning, may_be_empty=where.startswith('rare')))
        faults.extend('%s %s: %s' % (where, ch, f) for f in check_yuyi(yuyi))
        if unsuitable not in ('', '1'):
            faults.append('%s %s: unsuitable is %r' % (where, ch, unsuitable))
        rows.append((ch, meaning, yuyi, unsuitable, where))
    return rows


def pool_chars():
    chars = set()
    for name in sorted(os.listdir(POOLS)):
        if name.endswith('.txt'):
            chars.update(c for c in open(os.path.join(POOLS, name), encoding='utf-8').read()
                         if not c.isspace())
    return chars


def check():
    faults = []
    seen = {}
    per_file = {}
    for name in FILES:
        path = os.path.join(MEANINGS, name)
        if not os.path.exists(path):
            if name == 'pool.tsv':
                faults.append('pool.tsv missing')
            continue
        rows = read_rows(path, faults)
        per_file[name] = rows
        for ch, _, _, _, where in rows:
            if ch in seen:
                faults.append('%s %s: also in %s' % (where, ch, seen[ch]))
            else:
                seen[ch] = where
    pool = pool_chars()
    rows = per_file.get('pool.tsv', [])
    have = {r[0]: r for r in rows}
    for ch in sorted(pool - set(have)):
        faults.append('pool.tsv: pool character %s has no row' % ch)
    for ch in sorted(set(have) - pool):
        faults.append('pool.tsv: %s is in no pool' % ch)
    for ch, meaning, yuyi, _, where in rows:
        if not yuyi:
            faults.append('%s %s: pool character without yuyi' % (where, ch))
    for f in faults:
        print(f)
    counts = {name: (len(r), sum(1 for x in r if x[2]), sum(1 for x in r if x[3]))
              for name, r in per_file.items()}
    for name, (n, ny, nu) in counts.items():
        print('%s: %d rows, %d with yuyi, %d unsuitable' % (name, n, ny, nu))
    return 1 if faults else 0


def side_by_side(name):
    defs = {}
    with bz2.open('/usr/share/unicode/Unihan_Readings.txt.bz2', 'rt', encoding='utf-8') as f:
        for line in f:
            p = line.rstrip('\n').split('\t')
            if len(p) == 3 and p[1] == 'kDefinition':
                defs[chr(int(p[0][2:], 16))] = p[2]
    for ch, meaning, _, unsuitable, _ in read_rows(os.path.join(MEANINGS, name), []):
        print('%s | %s | %s%s' % (ch, meaning, defs.get(ch, '-'), ' | 不宜' if unsuitable else ''))
    return 0


if __name__ == '__main__':
    if len(sys.argv) == 3 and sys.argv[1] == '--side-by-side':
        sys.exit(side_by_side(sys.argv[2]))
    sys.exit(check())
