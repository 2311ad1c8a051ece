#!/usr/bin/python3
"""Checks the hand-written character meanings in data/chars/meanings/.

  common.tsv  every GB2312 level-1 character that is in no name pool, in GB2312 order
  rare.tsv    every other character of data/chars/elements.tsv that is in no name pool,
              in the order of elements.tsv

For each file: UTF-8 with LF line ends, '#' comment lines, then the header
"char<TAB>meaning<TAB>yuyi<TAB>unsuitable", then one row of four fields per character, each
character exactly once and in the expected order, no character in both files. A meaning holds one
to three senses separated by "；", has no stray marks (curly quotes, "﹑", circled numbers, ASCII
letters), no empty sense and no closing "。". Every row of common.tsv has a meaning; rare.tsv may
leave one empty where the sense is not known. unsuitable is "" or "1".

Usage: /usr/bin/python3 tools/data/check_meanings.py    (exit 1 and a list of faults on failure)
"""
import glob
import os
import re
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
MEANINGS = os.path.join(ROOT, 'data', 'chars', 'meanings')
HEADER = 'char\tmeaning\tyuyi\tunsuitable'
MAX_SENSES = 3
MAX_LEN = 30
# Curly quotes, the enumeration comma, circled numbers ①-⑳, ASCII letters, full stop at the end.
STRAY = re.compile('[\u201c\u201d\ufe51\u2460-\u2473A-Za-z]')


def is_han(c):
    return '\u3400' <= c <= '\u9fff' or '\U00020000' <= c <= '\U0003ffff'


def pool_chars():
    chars = set()
    for path in glob.glob(os.path.join(ROOT, 'data', 'pools', '*.txt')):
        with open(path, encoding='utf-8') as f:
            chars.update(c for c in f.read() if is_han(c))
    return chars


def level1_chars():
    out = []
    for hi in range(0xB0, 0xD8):
        for lo in range(0xA1, 0xFF):
            try:
                out.append(bytes([hi, lo]).decode('gb2312'))
            except UnicodeDecodeError:
                pass
    return out


def element_chars():
    out = []
    with open(os.path.join(ROOT, 'data', 'chars', 'elements.tsv'), encoding='utf-8') as f:
        for line in f:
            _, _, chars = line.rstrip('\n').partition('\t')
            out.extend(chars)
    return out


def unique(seq):
    seen = set()
    return [c for c in seq if not (c in seen or seen.add(c))]


def expected_lists():
    pools = pool_chars()
    level1 = level1_chars()
    common = [c for c in level1 if c not in pools]
    level1_set = set(level1)
    rare = unique(c for c in element_chars() if c not in pools and c not in level1_set)
    return {'common.tsv': (common, True), 'rare.tsv': (rare, False)}


def check_meaning(meaning, required):
    if not meaning:
        return ['empty meaning'] if required else []
    faults = []
    if meaning != meaning.strip():
        faults.append('space at an end')
    if STRAY.search(meaning):
        faults.append('stray mark %r' % STRAY.search(meaning).group())
    if meaning.endswith('。'):
        faults.append('closing 。')
    senses = meaning.split('；')
    if len(senses) > MAX_SENSES:
        faults.append('%d senses' % len(senses))
    if any(not s.strip() for s in senses):
        faults.append('empty sense')
    if len(meaning) > MAX_LEN:
        faults.append('%d characters long' % len(meaning))
    return faults


def check_file(name, expected, required):
    path = os.path.join(MEANINGS, name)
    faults = []
    counts = {'rows': 0, 'empty': 0, 'unsuitable': 0}
    try:
        with open(path, 'rb') as f:
            raw = f.read()
    except OSError as e:
        return ['%s: cannot read: %s' % (name, e)], counts, []
    if b'\r' in raw:
        faults.append('%s: CR line ends' % name)
    if raw and not raw.endswith(b'\n'):
        faults.append('%s: no newline at the end' % name)
    try:
        text = raw.decode('utf-8')
    except UnicodeDecodeError as e:
        return faults + ['%s: not UTF-8: %s' % (name, e)], counts, []
    lines = text.split('\n')[:-1] if text.endswith('\n') else text.split('\n')
    i = 0
    while i < len(lines) and lines[i].startswith('#'):
        i += 1
    if i == 0:
        faults.append('%s: no comment lines at the top' % name)
    if i >= len(lines) or lines[i] != HEADER:
        return faults + ['%s: header line missing or wrong' % name], counts, []
    chars = []
    for n, line in enumerate(lines[i + 1:], start=i + 2):
        where = '%s:%d' % (name, n)
        if line.startswith('#'):
            continue
        fields = line.split('\t')
        if len(fields) != 4:
            faults.append('%s: %d fields, not 4' % (where, len(fields)))
            continue
        char, meaning, yuyi, unsuitable = fields
        if len(char) != 1 or not is_han(char):
            faults.append('%s: %r is not one character' % (where, char))
            continue
        chars.append(char)
        counts['rows'] += 1
        counts['empty'] += not meaning
        counts['unsuitable'] += unsuitable == '1'
        if unsuitable not in ('', '1'):
            faults.append('%s %s: unsuitable is %r, not empty or 1' % (where, char, unsuitable))
        for fault in check_meaning(meaning, required):
            faults.append('%s %s: meaning: %s' % (where, char, fault))
        if STRAY.search(yuyi):
            faults.append('%s %s: stray mark in yuyi' % (where, char))
    seen = set()
    for c in chars:
        if c in seen:
            faults.append('%s: %s has more than one row' % (name, c))
        seen.add(c)
    missing = [c for c in expected if c not in seen]
    extra = [c for c in chars if c not in set(expected)]
    if missing:
        faults.append('%s: %d characters have no row: %s' % (name, len(missing), ''.join(missing[:50])))
    if extra:
        faults.append('%s: %d rows for characters not in its list: %s' % (name, len(extra), ''.join(extra[:50])))
    if not missing and not extra and len(chars) == len(expected) and chars != expected:
        first = next(k for k, (a, b) in enumerate(zip(chars, expected)) if a != b)
        faults.append('%s: rows out of order from row %d (%s, expected %s)'
                      % (name, first + 1, chars[first], expected[first]))
    return faults, counts, chars


def main():
    faults = []
    rows_by_file = {}
    for name, (expected, required) in expected_lists().items():
        file_faults, counts, chars = check_file(name, expected, required)
        faults += file_faults
        rows_by_file[name] = set(chars)
        print('%s: %d rows (%d expected), %d with an empty meaning, %d marked unsuitable'
              % (name, counts['rows'], len(expected), counts['empty'], counts['unsuitable']))
    both = rows_by_file['common.tsv'] & rows_by_file['rare.tsv']
    if both:
        faults.append('characters in both files: %s' % ''.join(sorted(both)))
    for fault in faults:
        print(fault, file=sys.stderr)
    print('%d faults' % len(faults))
    return 1 if faults else 0


if __name__ == '__main__':
    sys.exit(main())
