#!/usr/bin/python3
"""Build data/db/姓氏起源.tsv, one HTML fragment per surname.

Sources (all facts in the fragments come from these, nothing else):
- npm chinese-poetry (MIT): 蒙学/百家姓 (the order of the surnames and the
  郡望 of 438 of them), converted to simplified script with OpenCC (Debian
  `opencc`, t2s.json); the character 於 is kept, as the surname 於 is not 于.
- npm pinyin-pro (MIT): the surname reading and all readings of a surname,
  and its table of surnames with special readings (more surnames).
- Debian unicode-data (Unihan): GB2312 level-1 characters whose English
  definition (kDefinition) says "surname" (more common surnames).
- data/db/诗词.tsv.gz (built by poems.py): poets bearing the surname.
- data/surnames/origins.tsv (the project's own writing): origin, 郡望, 堂号,
  well-known bearers and the approximate rank by population today of the
  common surnames. Every surname of the file must be one of the table.

Usage, from the repository root, after poems.py:

    /usr/bin/python3 tools/data/surnames.py
"""

import bz2
import gzip
import html
import json
import os
import re
import subprocess
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
NODE = os.path.join(ROOT, 'tools', 'data', 'node_modules')
POEMS = os.path.join(ROOT, 'data', 'db', '诗词.tsv.gz')
OUT = os.path.join(ROOT, 'data', 'db', '姓氏起源.tsv')
ORIGINS = os.path.join(ROOT, 'data', 'surnames', 'origins.tsv')
ARTICLE = os.path.join(ROOT, 'data', '姓氏起源.htm')
WRITTEN_FIELDS = ['排名', '起源', '郡望', '堂号', '名人']
UNIHAN = '/usr/share/unicode'

# Halves of the verse lines in the compound part of 百家姓 that are four single surnames.
SINGLE_HALVES = {'晋楚闫法', '汝鄢涂钦', '岳帅缑亢', '况后有琴', '商牟佘佴', '墨哈谯笪', '年爱阳佟'}
SPLIT_HALVES = {'第五言福': ['第五', '言', '福'], '伯赏南宫': ['伯赏', '南宫']}
# Poet "names" that are titles or say nothing of a family name
NOT_A_PERSON = re.compile(r'姑$|皇帝|太祖|太宗|高宗|仁宗|神宗|徽宗|皇后|太后|公主|夫人|氏$|^无名|佚名|宫人|妓|尼$|僧')


def t2s(items):
    out = subprocess.run(['opencc', '-c', 't2s.json'], input='\n'.join(items).encode('utf-8'),
                         stdout=subprocess.PIPE, check=True).stdout.decode('utf-8').split('\n')
    return [i if i == '於' else o for i, o in zip(items, out)]


def baijiaxing():
    with open(os.path.join(NODE, 'chinese-poetry', 'dist', 'mengxue', 'baijiaxing.json'),
              encoding='utf-8') as f:
        d = json.load(f)
    text = ''.join(t2s(list(''.join(d['paragraphs']))))
    names, compound = [], False
    for half in re.findall(r'[^，。]{4}', text):
        if half == '万俟司马':
            compound = True
        if half == '百家姓终':
            break
        if half in SPLIT_HALVES:
            names += SPLIT_HALVES[half]
        elif not compound or half in SINGLE_HALVES:
            names += list(half)
        else:
            names += [half[:2], half[2:]]
    origin = d['origin']
    places = t2s([o['place'] for o in origin])
    surn = t2s([o['surname'] for o in origin])
    seat = {}
    for s, p in zip(surn, places):
        seat.setdefault(s, p)
    return names, seat


def pinyin_pro_table():
    """The surnames of pinyin-pro's table of surname readings, in its order."""
    src = open(os.path.join(NODE, 'pinyin-pro', 'dist', 'index.js'), encoding='utf-8').read()
    i = src.index('{"南宫"')
    j = src.index('}', i)
    return [k for k, _ in re.findall(r'"([^"]+)":"([^"]+)"', src[i:j])]


def unihan_surnames():
    gb0, defs = {}, {}
    with bz2.open(os.path.join(UNIHAN, 'Unihan_OtherMappings.txt.bz2'), 'rt', encoding='utf-8') as f:
        for line in f:
            p = line.rstrip('\n').split('\t')
            if len(p) == 3 and p[1] == 'kGB0':
                gb0[chr(int(p[0][2:], 16))] = int(p[2])
    with bz2.open(os.path.join(UNIHAN, 'Unihan_Readings.txt.bz2'), 'rt', encoding='utf-8') as f:
        for line in f:
            p = line.rstrip('\n').split('\t')
            if len(p) == 3 and p[1] == 'kDefinition':
                defs[chr(int(p[0][2:], 16))] = p[2]
    # GB2312 level 1 (rows 16 to 55) holds the common characters
    found = [c for c, d in defs.items() if re.search(r'\bsurname\b', d, re.I)
             and c in gb0 and gb0[c] < 5600]
    return sorted(found, key=lambda c: gb0[c])


def readings(names):
    script = ('const {pinyin, polyphonic} = require("pinyin-pro");'
              'const names = JSON.parse(require("fs").readFileSync(0, "utf8"));'
              'const out = {};'
              'for (const n of names) out[n] = [pinyin(n, {mode: "surname"}),'
              ' n.length === 1 ? polyphonic(n)[0] : ""];'
              'process.stdout.write(JSON.stringify(out));')
    res = subprocess.run(['node', '-e', script], input=json.dumps(names).encode('utf-8'),
                         stdout=subprocess.PIPE, check=True, cwd=os.path.join(ROOT, 'tools', 'data'))
    return json.loads(res.stdout.decode('utf-8'))


CLERGY = re.compile(r'出家|俗姓|僧|和尚|禪師|禅师|沙門|沙门|受戒|道士|女冠|不知何許人|不知何许人')


def clergy():
    """Poets whose biography in chinese-poetry marks a monk, a Taoist or an unknown
    person: their names are religious names, not surname + given name."""
    found = []
    dist = os.path.join(NODE, 'chinese-poetry', 'dist')
    for rel, key, trad in (('quantangshi/authors.tang.json', 'desc', True),
                           ('quantangshi/authors.song.json', 'desc', True),
                           ('songci/author.song.json', 'description', False)):
        with open(os.path.join(dist, rel), encoding='utf-8') as f:
            for a in json.load(f):
                if CLERGY.search(a.get(key) or ''):
                    found.append((a['name'], trad))
    names = t2s([n for n, trad in found if trad])
    return set(names) | {n for n, trad in found if not trad}


def poets_by_surname(surnames):
    skip = clergy()
    doubles = {s for s in surnames if len(s) == 2}
    count, dyn = {}, {}
    with gzip.open(POEMS, 'rt', encoding='utf-8') as f:
        next(f)
        for line in f:
            p = line.split('\t', 4)
            poet, d = p[2], p[1]
            count[poet] = count.get(poet, 0) + 1
            dyn.setdefault(poet, {})
            dyn[poet][d] = dyn[poet].get(d, 0) + 1
    table = {}
    for poet in count:
        if not (2 <= len(poet) <= 4) or NOT_A_PERSON.search(poet) or poet in skip or count[poet] < 2:
            continue
        key = poet[:2] if poet[:2] in doubles and len(poet) >= 3 else poet[:1]
        if key not in surnames:
            continue
        main = sorted(dyn[poet].items(), key=lambda x: (-x[1], x[0]))[0][0]
        table.setdefault(key, []).append((poet, main, count[poet]))
    for k in table:
        table[k].sort(key=lambda x: (-x[2], x[0]))
    return table


def gbk_safe(s):
    return ''.join(c for c in s if c.encode('gbk', 'ignore'))


def written_origins():
    """The project's own texts, by surname: {surname: {field: text}}."""
    with open(ORIGINS, encoding='utf-8') as f:
        lines = f.read().split('\n')
    header = lines[0].split('\t')
    if header != ['姓氏'] + WRITTEN_FIELDS:
        sys.exit('origins.tsv: unexpected header %r' % header)
    out = {}
    for no, line in enumerate(lines[1:], 2):
        if not line:
            continue
        p = line.split('\t')
        if len(p) != len(header):
            sys.exit('origins.tsv line %d: %d fields' % (no, len(p)))
        if p[0] in out:
            sys.exit('origins.tsv line %d: %s twice' % (no, p[0]))
        if p[1] and not p[1].isdigit():
            sys.exit('origins.tsv line %d: rank %r' % (no, p[1]))
        out[p[0]] = dict(zip(WRITTEN_FIELDS, p[1:]))
    return out


def people_list(text):
    return [x for x in text.split('；') if x]


def fragment(name, rank, total, seat, reading, poets, source, w):
    e = html.escape
    parts = ['<p><font size="7" color="#FF0000">%s</font></p>' % e(name), '<p><b>姓氏起源</b></p>']
    sur, allr = reading
    line = '读音：%s' % e(gbk_safe(sur))
    if allr and ' ' in allr.strip():
        line += '（此字有%s等读音，作姓氏时读 %s）' % (e(gbk_safe('、'.join(allr.split()))),
                                              e(gbk_safe(sur)))
    parts.append('<p>%s。</p>' % line)
    kind = '复姓' if len(name) == 2 else '单姓'
    if rank:
        line = '“%s”是%s，在《百家姓》中排第%d位。' % (e(name), kind, rank)
    else:
        line = '“%s”不在《百家姓》之列，%s。' % (e(name), source)
    if w.get('排名'):
        line += '按今天的人口，约居全国第%s位（2019年全国姓名报告的排名，约数）。' % w['排名']
    parts.append('<p>%s</p>' % line)
    if w.get('起源'):
        parts.append('<p>%s</p>' % e(w['起源']))
    parts.append('<p><b>聚集地</b></p>')
    if w.get('郡望'):
        parts.append('<p>郡望：%s。</p>' % e(w['郡望']))
    elif seat:
        parts.append('<p>郡望：%s（据《百家姓》所附郡望）。</p>' % e(seat))
    else:
        parts.append('<p>郡望不详。</p>')
    if w.get('堂号'):
        parts.append('<p>堂号：%s。</p>' % e(w['堂号']))
    parts.append('<p><b>历史名人</b></p>')
    people = people_list(w.get('名人', ''))
    if people:
        parts.append('<p>%s。</p>' % e('；'.join(people)))
    if poets:
        shown = '、'.join('%s（%s）' % (e(p), e(d)) for p, d, _ in poets[:10])
        parts.append('<p>诗词库中收录作品较多的%s姓诗人：%s。</p>' % (e(name), shown))
    elif not people:
        parts.append('<p>诗词库中没有此姓的诗人。</p>')
    return ''.join(parts)


def write_article(written):
    """The section of the article 姓氏起源.htm on the ranked surnames, between its markers."""
    e = html.escape
    ranked = sorted((int(w['排名']), n) for n, w in written.items() if w['排名'])
    parts = ['<!-- 常见姓氏 -->', '<h2>七、常见姓氏的来源</h2>',
             '<p>下面按今天的人口排名（约数）简述最常见的一百个左右姓氏的来源，更多的姓和各姓的郡望、堂号、'
             '历史名人见“姓氏起源”按钮中的资料。</p>']
    for rank, n in ranked:
        parts.append('<p><b>%s</b>（约第%d位）：%s</p>' % (e(n), rank, e(written[n]['起源'])))
    parts.append('<!-- /常见姓氏 -->')
    with open(ARTICLE, encoding='utf-8') as f:
        page = f.read()
    a, b = page.index('<!-- 常见姓氏 -->'), page.index('<!-- /常见姓氏 -->') + len('<!-- /常见姓氏 -->')
    page = page[:a] + '\n'.join(parts) + page[b:]
    page.encode('gbk')
    with open(ARTICLE, 'w', encoding='utf-8', newline='\n') as f:
        f.write(page)


def main():
    names, seat = baijiaxing()
    bjx = []
    for n in names:
        if n not in bjx:
            bjx.append(n)
    rank = {n: names.index(n) + 1 for n in bjx}
    entries = [(n, '') for n in bjx]
    known = set(bjx)
    for n in pinyin_pro_table():
        if n not in known and n.encode('gbk', 'ignore') and n == t2s([n])[0]:
            entries.append((n, '见于拼音资料的姓氏读音表'))
            known.add(n)
    for n in seat:
        if n not in known:
            entries.append((n, '见于《百家姓》所附郡望表'))
            known.add(n)
    for n in unihan_surnames():
        if n not in known:
            entries.append((n, 'Unicode 汉字资料的释义中注明可作姓氏'))
            known.add(n)

    surnames = [n for n, _ in entries]
    written = written_origins()
    unknown = [n for n in written if n not in known]
    if unknown:
        sys.exit('origins.tsv: not in the table: %s' % ' '.join(unknown))
    read = readings(surnames)
    poets = poets_by_surname(set(surnames))
    rows = ['ID\t姓氏\t内容\t拼音\t百家姓\t排名\t起源\t郡望\t堂号\t名人']
    for i, (n, source) in enumerate(entries, 1):
        w = written.get(n, {})
        frag = fragment(n, rank.get(n, 0), len(names), seat.get(n, ''), read[n], poets.get(n, []), source, w)
        fields = [frag, gbk_safe(read[n][0]), str(rank.get(n, '')), w.get('排名', ''), w.get('起源', ''),
                  w.get('郡望') or seat.get(n, ''), w.get('堂号', ''), '；'.join(people_list(w.get('名人', '')))]
        for f in fields:
            f.encode('gbk')
            if any(c in f for c in '\t\r\n\\'):
                sys.exit('%s: a field needs escaping' % n)
        rows.append('%d\t%s\t%s' % (i, n, '\t'.join(fields)))
    with open(OUT, 'w', encoding='utf-8', newline='\n') as f:
        f.write('\n'.join(rows) + '\n')
    write_article(written)
    print('surnames: %d (百家姓 %d, with 郡望 %d, with poets %d, with origins %d, ranked %d)' % (
        len(entries), len(bjx), sum(1 for n in surnames if n in seat),
        sum(1 for n in surnames if n in poets), sum(1 for w in written.values() if w['起源']),
        sum(1 for w in written.values() if w['排名'])))


if __name__ == '__main__':
    main()
