#!/usr/bin/python3
"""Build data/db/诗词.tsv.gz, the poem table of the poetry window.

Source: npm chinese-poetry (MIT), installed in tools/data/node_modules by
`npm ci` in tools/data. Traditional-script collections are converted to
simplified script with the OpenCC command-line tool (Debian `opencc`,
configuration t2s.json). Usage, from the repository root:

    /usr/bin/python3 tools/data/poems.py

The output is deterministic: same sources, same bytes (gzip -9 -n).
"""

import glob
import json
import os
import re
import subprocess
import sys
import zlib

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
SRC = os.path.join(ROOT, 'tools', 'data', 'node_modules', 'chinese-poetry', 'dist')
OUT = os.path.join(ROOT, 'data', 'db', '诗词.tsv.gz')
CACHE = os.path.join(ROOT, 'tools', 'data', 'cache')

# The committed file must stay small enough for git; 全宋诗 fills what is left.
SIZE_LIMIT = 25 * 1000 * 1000
SIZE_TARGET = SIZE_LIMIT - 400 * 1000   # margin for the estimate below
MAX_CHARS = 4000                         # longer "poems" are whole prose works or glued files
LINE_BREAK = '\r\n'

# 楚辞 gathers pieces of the Warring States and of the Han; the author decides.
CHUCI_HAN = {'王褒', '刘向', '王逸', '东方朔', '贾谊', '淮南小山', '庄忌'}


def load(rel):
    with open(os.path.join(SRC, rel), encoding='utf-8') as f:
        return json.load(f)


def numbered(pattern):
    """Files like poet.tang.12000.json in numeric order."""
    files = [p for p in glob.glob(os.path.join(SRC, pattern)) if re.search(r'\.\d+\.json$', p)]
    return sorted(files, key=lambda p: int(re.search(r'\.(\d+)\.json$', p).group(1)))


def t2s(texts):
    """Convert many short texts with one OpenCC run; results are cached by content."""
    os.makedirs(CACHE, exist_ok=True)
    blob = '\n'.join(t.replace('\n', '\x1d') for t in texts)
    key = '%08x' % zlib.crc32(blob.encode('utf-8'))
    cache = os.path.join(CACHE, 't2s-%s-%d.txt' % (key, len(texts)))
    if os.path.exists(cache):
        with open(cache, encoding='utf-8') as f:
            out = f.read()
    else:
        out = subprocess.run(['opencc', '-c', 't2s.json'], input=blob.encode('utf-8'),
                             stdout=subprocess.PIPE, check=True).stdout.decode('utf-8')
        with open(cache, 'w', encoding='utf-8') as f:
            f.write(out)
    lines = out.split('\n')
    if len(lines) != len(texts):
        sys.exit('opencc changed the number of lines')
    return [s.replace('\x1d', '\n') for s in lines]


# A poem while being collected: [dynasty, poet, title, [lines], traditional?, rank]
def collect():
    poems = []

    def add(dyn, poet, title, lines, trad=False, rank=None):
        poems.append([dyn, poet or '', title or '', list(lines or []), trad, rank])

    for p in load('shijing/shijing.json'):
        add('先秦', '佚名', p['section'] + '·' + p['title'], p['content'])
    for p in load('chuci/chuci.json'):
        add('汉' if p['author'] in CHUCI_HAN else '先秦', p['author'], p['title'], p['content'])
    for p in load('caocaoshiji/caocao.json'):
        add('魏晋', '曹操', p['title'], p['paragraphs'])
    for f in numbered('quantangshi/poet.tang.*.json'):
        with open(f, encoding='utf-8') as fh:
            for p in json.load(fh):
                add('唐', p['author'], p['title'], p['paragraphs'], trad=True)
    for p in load('quantangshi/唐诗三百首.json'):
        add('唐', p['author'], p['title'], p['paragraphs'], trad=True)
    for p in load('quantangshi/唐诗补录.json'):
        add('唐', p['author'], p['title'], p['paragraphs'])
    for f in sorted(glob.glob(os.path.join(SRC, 'wudaishici/huajianji/huajianji-[0-9x]-juan.json'))):
        with open(f, encoding='utf-8') as fh:
            for p in json.load(fh):
                add('五代', p['author'], p['title'], p['paragraphs'])
    for p in load('wudaishici/nantang/poetrys.json'):
        add('五代', p['author'], p['title'], p['paragraphs'])
    for f in numbered('songci/ci.song.*.json'):
        with open(f, encoding='utf-8') as fh:
            for p in json.load(fh):
                add('宋', p['author'], p['rhythmic'], p['paragraphs'])
    for p in load('songci/ci.song.2019y.json'):
        add('宋', p['author'], p['rhythmic'], p['paragraphs'])
    for p in load('yuanqu/yuanqu.json'):
        add('元', p['author'], p['title'], p['paragraphs'])
    for p in load('nalanxingde/纳兰性德诗集.json'):
        add('清', p['author'], p['title'], p['para'])
    core = len(poems)
    # 全宋诗 with its search-engine popularity from the package's rank files
    for f in numbered('quantangshi/poet.song.*.json'):
        rf = os.path.join(SRC, 'rank', 'poet', 'poet.song.rank.' + f.split('.')[-2] + '.json')
        with open(f, encoding='utf-8') as fh:
            items = json.load(fh)
        ranks = []
        if os.path.exists(rf):
            with open(rf, encoding='utf-8') as fh:
                ranks = json.load(fh)
        for i, p in enumerate(items):
            r = 0
            if i < len(ranks) and ranks[i].get('title') == p['title'] and ranks[i].get('author') == p['author']:
                r = ranks[i].get('baidu') or 0
            add('宋', p['author'], p['title'], p['paragraphs'], trad=True, rank=r)
    return poems, core


PUNCT_FIX = {'・': '·', '\u3000': '', ' ': '', '\t': ''}


def clean_text(s):
    for a, b in PUNCT_FIX.items():
        s = s.replace(a, b)
    return s.strip()


def gbk_ok(s):
    try:
        s.encode('gbk')
        return True
    except UnicodeEncodeError:
        return False


def norm_key(text):
    return re.sub(r'[^\u4e00-\u9fff\u3400-\u4dbf]', '', text)


def esc(s):
    return s.replace('\\', '\\\\').replace('\t', '\\t').replace('\n', '\\n').replace('\r', '\\r')


def main():
    poems, core = collect()
    # simplified script for the traditional collections
    idx = [i for i, p in enumerate(poems) if p[4]]
    conv = t2s(['\x1f'.join([poems[i][1], poems[i][2]] + poems[i][3]) for i in idx])
    for i, c in zip(idx, conv):
        parts = c.split('\x1f')
        poems[i][1], poems[i][2], poems[i][3] = parts[0], parts[1], parts[2:]

    kept, seen, dropped = [], set(), {'empty': 0, 'gbk': 0, 'placeholder': 0, 'long': 0, 'duplicate': 0}
    for n, (dyn, poet, title, lines, _trad, rank) in enumerate(poems):
        poet = clean_text(poet)
        title = re.sub(r'[ \u3000]+', ' ', title.replace('・', '·')).strip()
        lines = [clean_text(l) for l in lines]
        lines = [l for l in lines if l]
        text = LINE_BREAK.join(lines)
        if not poet or not title or not norm_key(text):
            dropped['empty'] += 1
            continue
        if any(c in s for c in '□{}' for s in (poet, title, text)):
            dropped['placeholder'] += 1
            continue
        if len(text) > MAX_CHARS:
            dropped['long'] += 1
            continue
        if not (gbk_ok(poet) and gbk_ok(title) and gbk_ok(text)):
            dropped['gbk'] += 1
            continue
        key = norm_key(text)
        if key in seen:
            dropped['duplicate'] += 1
            continue
        seen.add(key)
        kept.append((n, dyn, poet, title, text, rank, n >= core))

    # fixed part first, then 全宋诗 by popularity (ties: package order) until the budget is used
    fixed = [k for k in kept if not k[6]]
    song = sorted([k for k in kept if k[6]], key=lambda k: (-k[5], k[0]))

    def row(k):
        return '\t'.join([k[1], esc(k[2]), esc(k[3]), esc(k[4])])

    # estimate the compressed size with sync points every 500 poems
    z = zlib.compressobj(9, zlib.DEFLATED, -15, 9)
    size = len(z.compress(('\n'.join(row(k) for k in fixed) + '\n').encode('utf-8')))
    size += len(z.flush(zlib.Z_SYNC_FLUSH))
    take = 0
    for start in range(0, len(song), 500):
        block = song[start:start + 500]
        size += len(z.compress(''.join(row(k) + '\n' for k in block).encode('utf-8')))
        size += len(z.flush(zlib.Z_SYNC_FLUSH))
        if size > SIZE_TARGET:
            break
        take = start + len(block)
    chosen = song[:take]
    final = sorted(fixed + chosen, key=lambda k: k[0])

    # poet + title names one poem: repeated titles get (2), (3) ...
    count = {}
    out = ['ID\t朝代\t诗人\t诗名\t诗句']
    per_dyn = {}
    for i, k in enumerate(final, 1):
        dyn, poet, title, text = k[1], k[2], k[3], k[4]
        c = count.get((poet, title), 0) + 1
        count[(poet, title)] = c
        if c > 1:
            while (poet, '%s（%d）' % (title, c)) in count:
                c += 1
            title = '%s（%d）' % (title, c)
            count[(poet, title)] = 1
        per_dyn[dyn] = per_dyn.get(dyn, 0) + 1
        out.append('\t'.join([str(i), dyn, esc(poet), esc(title), esc(text)]))
    # a numbered title may itself clash with a real title: make them unique too
    names = set()
    for line in out[1:]:
        f = line.split('\t')
        if (f[2], f[3]) in names:
            sys.exit('poet + title not unique: %s %s' % (f[2], f[3]))
        names.add((f[2], f[3]))

    data = ('\n'.join(out) + '\n').encode('utf-8')
    os.makedirs(os.path.dirname(OUT), exist_ok=True)
    gz = subprocess.run(['gzip', '-9', '-n', '-c'], input=data, stdout=subprocess.PIPE, check=True).stdout
    if len(gz) > SIZE_LIMIT:
        sys.exit('poem table too large: %d bytes' % len(gz))
    with open(OUT, 'wb') as f:
        f.write(gz)
    # glibc's GBK must accept every byte too (the program converts with iconv)
    subprocess.run(['iconv', '-f', 'UTF-8', '-t', 'GBK'], input=data, stdout=subprocess.DEVNULL, check=True)

    print('poems: %d (全宋诗 %d of %d), %d bytes compressed' % (len(final), len(chosen), len(song), len(gz)))
    print('dropped:', dropped)
    for d, n in sorted(per_dyn.items(), key=lambda x: -x[1]):
        print('  %s\t%d' % (d, n))


if __name__ == '__main__':
    main()
