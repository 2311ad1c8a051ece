#!/usr/bin/env python3
"""Writes data/chars/name_words.tsv: the words of the lexicon (data/chars/words.tsv.gz) of two
or three characters whose reading, taken as a name, differs from what the characters give on
their own (the name reading of data/chars/name_readings.tsv, else the first reading of the
character's first row in data/db/字典.tsv.gz).

A word with several readings is read by the one that agrees with the most of those
per-character readings (朝阳 zhāo yáng rather than cháo yáng), the first listed on a tie.
Readings with a neutral tone (a name is never said so) and readings that are not among the
character's own readings are not used.

    /usr/bin/python3 tools/data/name_words.py           # writes the file, prints the count
    /usr/bin/python3 tools/data/name_words.py --check   # exit 1 if the file would change
"""
import gzip
import os
import sys
import unicodedata

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
OUT = os.path.join(ROOT, 'data', 'chars', 'name_words.tsv')
MARKS = {'a': 'āáǎà', 'e': 'ēéěè', 'i': 'īíǐì', 'o': 'ōóǒò', 'u': 'ūúǔù', 'ü': 'ǖǘǚǜ'}


def marked(numbered):
    """'zhao1' -> 'zhāo'; None for the neutral tone or a syllable without a vowel."""
    s = numbered.lower().replace('u:', 'ü').replace('v', 'ü')
    if not s or s[-1] not in '12345':
        return None
    tone, base = int(s[-1]), s[:-1]
    if tone == 5:
        return None
    if 'a' in base:
        i = base.index('a')
    elif 'e' in base:
        i = base.index('e')
    elif 'ou' in base:
        i = base.index('o')
    else:
        vowels = [k for k, ch in enumerate(base) if ch in 'aeiouü']
        if not vowels:
            return None
        i = vowels[-1]
    return unicodedata.normalize('NFC', base[:i] + MARKS[base[i]][tone - 1] + base[i + 1:])


def data_rows(path):
    with open(path, encoding='utf-8') as f:
        for line in f:
            line = line.rstrip('\n')
            if line and not line.startswith('#'):
                yield line.split('\t')


def build():
    readings = {}
    with gzip.open(os.path.join(ROOT, 'data', 'db', '字典.tsv.gz'), 'rt', encoding='utf-8') as f:
        header = f.readline().rstrip('\n').split('\t')
        zi, py = header.index('zi'), header.index('pinyin')
        for line in f:
            p = line.rstrip('\n').split('\t')
            readings.setdefault(p[zi], [unicodedata.normalize('NFC', r) for r in p[py].split(',') if r])
    preferred = {r[0]: r[1] for r in data_rows(os.path.join(ROOT, 'data', 'chars', 'name_readings.tsv'))
                 if r[0] != 'char'}
    words = {}
    with gzip.open(os.path.join(ROOT, 'data', 'chars', 'words.tsv.gz'), 'rt', encoding='utf-8') as f:
        f.readline()
        for line in f:
            w, pinyin = line.rstrip('\n').split('\t')[:2]
            if 2 <= len(w) <= 3:
                words.setdefault(w, []).append(pinyin)
    out = []
    for w, pinyins in words.items():
        if any(not readings.get(c) for c in w):
            continue
        own = [preferred.get(c, readings[c][0]) for c in w]
        candidates = []
        for pinyin in pinyins:
            syl = [marked(s) for s in pinyin.split()]
            if len(syl) != len(w) or None in syl:
                continue
            if any(s not in readings[c] for s, c in zip(syl, w)):
                continue
            candidates.append(syl)
        if not candidates:
            continue
        best = max(candidates, key=lambda syl: sum(a == b for a, b in zip(syl, own)))
        if best != own:
            out.append((w, ' '.join(best)))
    out.sort(key=lambda r: r[0].encode('gbk', 'replace'))
    return ('# 名字里按词读的词：词库中两三个字的词，其读音与逐字读音（名字读音或第一读音）不同者。\n'
            '# 由 tools/data/name_words.py 从 words.tsv.gz、字典.tsv.gz 和 name_readings.tsv 生成。\n'
            'word\treading\n' + ''.join('%s\t%s\n' % r for r in out)), len(out)


def main():
    text, n = build()
    if '--check' in sys.argv[1:]:
        with open(OUT, encoding='utf-8') as f:
            same = f.read() == text
        print('name_words.tsv is %s' % ('current' if same else 'out of date'))
        return 0 if same else 1
    with open(OUT, 'w', encoding='utf-8', newline='\n') as f:
        f.write(text)
    print('name_words.tsv: %d words' % n)
    return 0


if __name__ == '__main__':
    sys.exit(main())
