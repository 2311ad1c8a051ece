#!/usr/bin/python3
"""Builds the character tables in data/chars/ and the dictionary table data/db/字典.tsv.gz.

Sources (see data/README.md for versions and licences):
  - Unihan (Debian unicode-data): /usr/share/unicode/Unihan_*.txt.bz2, CJKRadicals.txt
  - OpenCC (Debian opencc): STCharacters (dumped from the .ocd2 with opencc_dict), t2s for the
    surname text
  - Wubi 86 (Debian ibus-table-wubi): /usr/share/ibus-table/tables/wubi-haifeng86.db
  - npm pinyin-pro and cnchar-info (tools/data/node_modules, through dump_js.js)
  - npm chinese-poetry: dist/mengxue/baijiaxing.json (the 百家姓 text, for the surname set)
  - data/pools/*.txt (the project's own name pools)
  - data/db/诗词.tsv.gz when present (verses that use a character)

Usage: /usr/bin/python3 tools/data/build_chardata.py [--check]
Only the standard library is used; the output is deterministic (no time stamps, sorted orders).
"""
import bz2
import collections
import gzip
import html
import io
import json
import os
import re
import sqlite3
import subprocess
import sys
import unicodedata

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
TOOLS = os.path.join(ROOT, 'tools', 'data')
CACHE = os.path.join(TOOLS, 'cache')
UNIHAN_DIR = '/usr/share/unicode'
WUBI_DB = '/usr/share/ibus-table/tables/wubi-haifeng86.db'
ST_OCD2 = '/usr/share/opencc/STCharacters.ocd2'

# ---------------------------------------------------------------------------------------------
# Rules (documented in data/README.md)
# ---------------------------------------------------------------------------------------------

# Five elements, step 1: the meaning carried by the radical (Kangxi radical number of the
# character's own kRSUnicode value).
RADICAL_CLASS = {85: '水', 173: '水', 15: '水', 75: '木', 140: '木', 115: '木', 118: '木',
                 86: '火', 72: '火', 32: '土', 46: '土', 112: '土', 102: '土', 167: '金', 18: '金'}

# Five elements, step 2: the initial of the first reading, by the five places of articulation
# (五音): 喉 土, 牙 木, 舌 火, 齿 金, 唇 水.
INITIAL_CLASS = [
    ('zh', '金'), ('ch', '金'), ('sh', '金'),                      # 齿
    ('b', '水'), ('p', '水'), ('m', '水'), ('f', '水'),             # 唇
    ('d', '火'), ('t', '火'), ('n', '火'), ('l', '火'),             # 舌
    ('g', '木'), ('k', '木'), ('j', '木'), ('q', '木'), ('x', '木'),  # 牙
    ('z', '金'), ('c', '金'), ('s', '金'), ('r', '金'),             # 齿
    ('h', '土'), ('y', '土'), ('w', '土'),                          # 喉
]
ZERO_INITIAL_CLASS = '土'  # a, o, e, ê and the syllabic m, n (喉)

# Characters that stand in a second list in addition to the derived one (consultation order
# 土 木 火 水 金, the last list wins): 文 in 土 and 水; 自 and 章 in 土 and 火.
ELEMENT_LISTS_FIXED = {'文': ('土', '水'), '自': ('土', '火'), '章': ('土', '火')}
ELEMENT_ORDER = ['土', '木', '火', '水', '金']

# Characters whose element is a fixed fact of the program's own lists: they open the five
# lists in this order and win over every source.
ELEMENT_HEADS = {
    '土': '又一乙己山土丸兀丫也尢于厄切王卬夭尹引尤友予曰允凹瓦戊矽央以永用由右幼孕仔',
    '木': '干工弓丌及孑巾久口廿乞彡已卞丐公勾介今斤亢孔木牛亓欠犬牙元月匀本尕甘功古瓜',
    '火': '刁丁二力了彳大孓女勺巳乇幺弋丈尺丹吊仃斗火井仂内日太天屯午爻仉之支止中丙代',
    '水': '勹卜乜凡亡下子巴比不歹反方分夫父互户化幻毛爿匹片壬卅水文毋勿叭白半包北必弁',
    '金': '匕刀人入厶才亍川寸千刃三上尸士夕小仇乏戈仁仍冗少升什氏手殳四兮心刈仄爪册',
}

# Kangxi counts that naming books fix for these characters (the short lists of the program);
# they win over the computed count. Where one of OpenCC's traditional candidates has that
# count, it becomes the character's traditional form (艳 as 艷 24, not 豔 28).
KANGXI_FIXED = {
    1: '一乙',
    2: '二丁乃入了人刀刁力匕卜又七八九十',
    3: '丈上下久夕乞干刃千口土士大女子于小山川工己已巾弓丸凡三',
    24: '孎瓒矗笾脏蚕衢让艳赣酿鑫陇雳霭灵骤盐鸂',
    25: '厅揽榄灏灞瓛蛮篱缵萝观讙讘蹑酆钥镶鑮叆黉',
    26: '湾瞩逻酾镊鑵驴',
    27: '滦缆谳谠锣钻銮骧骥鳄凿',
    28: '戆驩鹦',
    29: '骊鹳',
    30: '鲡鸾鹂',
    33: '麤',
}
# Surnames counted as written, not through a traditional form (朴 the surname is not 樸).
KANGXI_SURNAME = {'朴': 6}

# Chinese explanations in 字典.xiangjie: at most this many words, each meaning cut to its
# first sense and at most this many characters.
WORDS_PER_CHAR = 6
MEANING_MAX = 48

# Traditional form: OpenCC's preferred (first) candidate, except for surname characters whose
# surname is written with another candidate (the character itself).
SURNAME_KEEPS_ITSELF = {
    '卜': '卜', '干': '干', '范': '范', '于': '于', '余': '余', '郁': '郁', '咸': '咸',
    '党': '党', '后': '后', '游': '游', '涂': '涂', '里': '里', '岳': '岳', '朴': '朴',
}

# The 214 Kangxi radicals grouped by their stroke count (radical numbers, inclusive ranges).
RADICAL_STROKE_RANGES = [
    (1, 6, 1), (7, 29, 2), (30, 60, 3), (61, 94, 4), (95, 117, 5), (118, 146, 6),
    (147, 166, 7), (167, 175, 8), (176, 186, 9), (187, 194, 10), (195, 200, 11),
    (201, 204, 12), (205, 208, 13), (209, 210, 14), (211, 211, 15), (212, 213, 16),
    (214, 214, 17),
]
KANGXI_COUNTS = list(range(1, 31)) + [33]


def radical_strokes(n):
    for lo, hi, s in RADICAL_STROKE_RANGES:
        if lo <= n <= hi:
            return s
    raise ValueError(n)


# ---------------------------------------------------------------------------------------------
# Pinyin
# ---------------------------------------------------------------------------------------------
TONE_MARKS = {'\u0304': 1, '\u0301': 2, '\u030c': 3, '\u0300': 4}
INITIALS = ['zh', 'ch', 'sh', 'b', 'p', 'm', 'f', 'd', 't', 'n', 'l', 'g', 'k', 'h', 'j', 'q',
            'x', 'r', 'z', 'c', 's', 'y', 'w']
FINALS = {'a', 'o', 'e', 'ê', 'ai', 'ei', 'ao', 'ou', 'an', 'en', 'ang', 'eng', 'ong', 'er',
          'i', 'ia', 'ie', 'iao', 'iu', 'ian', 'in', 'iang', 'ing', 'iong', 'u', 'ua', 'uo',
          'uai', 'ui', 'uan', 'un', 'uang', 'ueng', 'ü', 'üe', 'üan', 'ün', 'ue'}
SYLLABIC = {'m', 'n', 'ng', 'hm', 'hng', 'ê'}


def split_tone(reading):
    """Returns (plain syllable with ü/ê kept, tone 0..4) or None when not well-formed."""
    d = unicodedata.normalize('NFD', reading)
    tone = 0
    base = []
    for ch in d:
        if ch in TONE_MARKS:
            if tone:
                return None
            tone = TONE_MARKS[ch]
        else:
            base.append(ch)
    plain = unicodedata.normalize('NFC', ''.join(base))
    return plain, tone


def well_formed(reading):
    r = split_tone(reading)
    if r is None:
        return False
    plain = r[0]
    if not plain or plain != plain.lower():
        return False
    if plain in SYLLABIC:
        return True
    for ini in INITIALS:
        if plain.startswith(ini) and plain[len(ini):] in FINALS:
            return True
    return plain in FINALS


def plain_pinyin(reading):
    plain = split_tone(reading)[0]
    return plain.replace('ü', 'v').replace('ê', 'e')


def gbk_ok(text):
    try:
        text.encode('gbk')
        return True
    except UnicodeEncodeError:
        return False


# ---------------------------------------------------------------------------------------------
# Sources
# ---------------------------------------------------------------------------------------------
def load_unihan(fields):
    data = collections.defaultdict(dict)
    for name in sorted(os.listdir(UNIHAN_DIR)):
        if not (name.startswith('Unihan_') and name.endswith('.txt.bz2')):
            continue
        with bz2.open(os.path.join(UNIHAN_DIR, name), 'rt', encoding='utf-8') as f:
            for line in f:
                if line.startswith('#') or not line.strip():
                    continue
                cp, field, value = line.rstrip('\n').split('\t', 2)
                if field in fields:
                    data[chr(int(cp[2:], 16))][field] = value
    return data


def load_cjk_radicals():
    """Radical number (with "'" for the simplified form) -> unified ideograph."""
    out = {}
    with open(os.path.join(UNIHAN_DIR, 'CJKRadicals.txt'), encoding='utf-8') as f:
        for line in f:
            line = line.split('#')[0].strip()
            if not line:
                continue
            num, _, ideo = [x.strip() for x in line.split(';')]
            out[num] = chr(int(ideo, 16))
    return out


def gbk_hanzi():
    """All hanzi of GBK in GBK code order."""
    out = []
    for b1 in range(0x81, 0xFF):
        for b2 in range(0x40, 0xFF):
            if b2 == 0x7F:
                continue
            try:
                c = bytes([b1, b2]).decode('gbk')
            except UnicodeDecodeError:
                continue
            if len(c) == 1 and unicodedata.name(c, '').startswith('CJK '):
                out.append(c)
    return out


def gb2312_hanzi():
    out = []
    for b1 in range(0xB0, 0xF8):
        for b2 in range(0xA1, 0xFF):
            try:
                out.append(bytes([b1, b2]).decode('gb2312'))
            except UnicodeDecodeError:
                pass
    return out


def run(cmd, text):
    return subprocess.run(cmd, input=text, capture_output=True, text=True, check=True).stdout


def load_st_characters():
    os.makedirs(CACHE, exist_ok=True)
    txt = os.path.join(CACHE, 'STCharacters.txt')
    subprocess.run(['opencc_dict', '-i', ST_OCD2, '-o', txt, '-f', 'ocd2', '-t', 'text'],
                   check=True)
    out = {}
    with open(txt, encoding='utf-8') as f:
        for line in f:
            k, v = line.rstrip('\n').split('\t')
            out[k] = v.split(' ')
    return out


def find_baijiaxing():
    p = os.path.join(TOOLS, 'node_modules', 'chinese-poetry', 'dist', 'mengxue', 'baijiaxing.json')
    if not os.path.exists(p):
        sys.exit('%s not found: run "npm ci" in tools/data' % p)
    return p


def load_surname_chars():
    """Characters of the 百家姓 text, converted to simplified with OpenCC t2s; the closing
    words 百家姓终 are not surnames."""
    with open(find_baijiaxing(), encoding='utf-8') as f:
        paragraphs = json.load(f)['paragraphs']
    simp = run(['opencc', '-c', 't2s.json'], '\n'.join(paragraphs))
    simp = simp.rstrip()
    assert simp.endswith('百家姓终。'), simp[-10:]
    simp = simp[:-len('百家姓终。')]
    return list(dict.fromkeys(c for c in simp if unicodedata.name(c, '').startswith('CJK ')))


def load_pools():
    pools = {}
    for name in ('malePool', 'femalePool', 'starMalePool', 'starFemalePool'):
        with open(os.path.join(ROOT, 'data', 'pools', name + '.txt'), encoding='utf-8') as f:
            pools[name] = f.read().strip()
    return pools


def load_js(chars):
    os.makedirs(CACHE, exist_ok=True)
    lst = os.path.join(CACHE, 'chars.txt')
    with open(lst, 'w', encoding='utf-8') as f:
        f.write('\n'.join(chars) + '\n')
    out = subprocess.run(['node', os.path.join(TOOLS, 'dump_js.js'), lst], capture_output=True,
                         text=True, check=True).stdout
    readings, elements = {}, {}
    for line in out.splitlines():
        c, r, e = line.split('\t')
        if r:
            readings[c] = r.split(',')
        if e:
            elements[c] = e
    return readings, elements


def load_wubi():
    con = sqlite3.connect('file:%s?mode=ro' % WUBI_DB, uri=True)
    best = {}
    for keys, phrase in con.execute('SELECT tabkeys, phrase FROM phrases'):
        if len(phrase) != 1:
            continue
        cur = best.get(phrase)
        # The full code is the longest one; among equally long codes the smallest.
        if cur is None or (len(keys), cur) > (len(cur), keys):
            best[phrase] = keys
    con.close()
    return best


def gbk_clean(text):
    """Drops the characters GBK cannot hold (a gloss names them by code point as well)."""
    kept = ''.join(ch for ch in text if gbk_ok(ch))
    kept = re.sub(r' +([,;.)])', r'\1', kept)
    return re.sub(r'  +', ' ', kept).strip()


def tsv_escape(s):
    return s.replace('\\', '\\\\').replace('\t', '\\t').replace('\n', '\\n').replace('\r', '\\r')


def tsv_unescape(s):
    return re.sub(r'\\(.)', lambda m: {'t': '\t', 'n': '\n', 'r': '\r'}.get(m.group(1),
                                                                          m.group(1)), s)


def load_verses(chars):
    """Up to three verse lines per character from data/db/诗词.tsv.gz (table order)."""
    path = os.path.join(ROOT, 'data', 'db', '诗词.tsv.gz')
    if not os.path.exists(path):
        return None
    wanted = set(chars)
    out = collections.defaultdict(list)
    with gzip.open(path, 'rt', encoding='utf-8') as f:
        header = f.readline().rstrip('\n').split('\t')
        col = {n: i for i, n in enumerate(header)}
        for line in f:
            fields = [tsv_unescape(x) for x in line.rstrip('\n').split('\t')]
            poet, title, text = fields[col['诗人']], fields[col['诗名']], fields[col['诗句']]
            seen = set()
            for verse in re.split(r'(?<=[。！？；])|\n', text):
                verse = verse.strip()
                if not verse or len(verse) > 40:
                    continue
                for c in set(verse):
                    if c in wanted and c not in seen and len(out[c]) < 3:
                        seen.add(c)
                        out[c].append((verse, poet, title))
    return out


def load_word_meanings(wanted):
    """Common words with their Chinese meanings per character, from npm cnchar-data.

    cnchar-data's explanation/<char>.json maps the words that begin with a character to their
    meanings. Words of two characters are offered to both of their characters: first the
    entries written in the style of a modern dictionary (the common words), then the
    historical entries (numbered "1.", "2." ...), each group most frequent first, frequency
    counted over the text of all meanings of the source. An entry keyed by the bare
    character is left out: in this source it is another word's meaning under a shortened key
    (涵's is the meaning of 包涵, 井's "竭尽敬爱之心").
    """
    folder = os.path.join(TOOLS, 'node_modules', 'cnchar-data', 'explanation')
    if not os.path.isdir(folder):
        sys.exit('%s not found: run "npm ci" in tools/data' % folder)
    texts = []
    words = {}
    lexicon = load_lexicon_words()
    for name in sorted(os.listdir(folder)):
        if not name.endswith('.json'):
            continue
        with open(os.path.join(folder, name), encoding='utf-8') as f:
            entries = json.load(f)
        for word, meaning in sorted(entries.items()):
            texts.append(meaning)
            if len(word) != 2 or word[0] == word[1]:
                continue
            historical = meaning.startswith('1.')
            first = first_sense(meaning[2:] if historical else meaning)
            if first:
                first = clean_word_meaning(word, first, historical, lexicon)
            if first and word not in words:
                words[word] = (historical, first)
    # How often each word occurs in the text of all meanings (the source's own usage).
    freq = collections.Counter()
    for t in texts:
        for i in range(len(t) - 1):
            w = t[i:i + 2]
            if w in words:
                freq[w] += 1
    by_char = collections.defaultdict(list)
    for w in sorted(words, key=lambda w: (words[w][0], -freq[w], w)):
        for c in dict.fromkeys(w):
            if c in wanted and len(by_char[c]) < WORDS_PER_CHAR:
                by_char[c].append((w, words[w][1]))
    return by_char


def load_lexicon_words():
    """The words of data/chars/words.tsv.gz (CC-CEDICT, no proper nouns), to find where a
    word's meaning runs into its example."""
    with gzip.open(os.path.join(ROOT, 'data', 'chars', 'words.tsv.gz'), 'rt', encoding='utf-8') as f:
        f.readline()
        return {line.split('\t', 1)[0] for line in f}


# A person: a meaning that opens with an era and a role (吴伟 "明代画家。…"), or gives a
# courtesy name and a style (字士英，号鲁夫).
PERSON = re.compile(r'^(春秋|战国|秦|汉|西汉|东汉|三国|魏|蜀|吴|晋|东晋|西晋|南朝|北朝|隋|唐|五代|宋|北宋|南宋|辽|金|元|明|清|'
                    r'近代|现代|当代)(代|朝|初|末)?[^。，；]{0,10}(人|家|将|臣|僧|帝|王|相|官)[。，、]'
                    r'|字[\u4e00-\u9fff]{1,3}[，、,]号[\u4e00-\u9fff]')
# A transliteration or a word of another language (浩特 "…[蒙]", 刹那 "梵语的音译").
FOREIGN = re.compile(r'\[[\u4e00-\u9fff]\]|译音|音译|(梵|蒙古|满|藏|突厥|波斯|阿拉伯|女真|鲜卑|匈奴)(语|文)')
SMALL_FORMS = str.maketrans({'﹑': '、', '﹐': '，', '﹔': '；', '﹕': '：', '﹒': '．'})


def balanced_quotes(m):
    """Drops the quote marks of m that have no partner (the source lost some: 江夏派”)."""
    out, opened = [], []
    for ch in m:
        if ch == '“':
            opened.append(len(out))
        elif ch == '”':
            if not opened:
                continue
            opened.pop()
        out.append(ch)
    for i in reversed(opened):
        del out[i]
    return ''.join(out)


def clean_word_meaning(word, m, historical, lexicon):
    """A word's meaning as the dictionary shows it: small-form marks as ordinary ones, register
    labels (〈书〉) and unpaired quote marks removed, cut before the word's example; empty for a
    cross-reference (将军 "将⑤"), a person's name, a transliteration or a meaning that lost its
    first character (海洋 "和洋的统称")."""
    m = m.translate(SMALL_FORMS).split('◇')[0]   # ◇ opens a further sense in this source
    m = re.sub(r'〈[\u4e00-\u9fff]{1,2}〉', '', m)
    m = balanced_quotes(m).lstrip('、，；：。 ').strip()
    if re.search(r'[①-⑳]', m) or PERSON.search(m) or FOREIGN.search(m):
        return ''
    # The source dropped the character the meaning began with: "和洋的统称", "与量变相对".
    if re.match(r'[和与及或而并之的]', m):
        return ''
    if not historical:
        m = m.split('｜')[0]
        p = m.find(word, 1)
        # Not an example: the word named inside the meaning (称他为飞将) or listed in it
        # (水面舰艇、潜艇、海军航空兵).
        if p > 0 and m[p - 1] in '为称叫作曰谓名、，（(“"':
            p = -1
        if p > 0:
            # The meaning runs into an example that uses the word: "清澈明净月夜清明".
            # Cut at the last full stop before it, else before the example's leading word
            # (a lexicon word right before the recurrence, when at least four characters of
            # meaning stay), else right before the word itself.
            stop = max(m.rfind('。', 0, p), m.rfind('；', 0, p))
            if stop > 0:
                m = m[:stop + 1]
            else:
                def ends_in_word(t):
                    return any(t[-k:] in lexicon for k in (2, 3, 4) if len(t) >= k)
                cut = p
                if m[p - 2:p] in lexicon and p - 2 >= 4 and ends_in_word(m[:p - 2]):
                    cut = p - 2
                elif not ends_in_word(m[:p]) and p - 2 >= 2 and ends_in_word(m[:p - 2]):
                    cut = p - 2
                m = m[:cut]
    m = m.rstrip('，、：；')
    if len(m) < 2:
        return ''
    return m if m.endswith(('。', '…', '？', '！', '"', '”', '）')) else m + '。'


def first_sense(meaning):
    """The first sense of a meaning in one line of plain text, cut to MEANING_MAX characters;
    empty when the text is damaged (placeholders, stray code points) or GBK cannot hold it."""
    m = re.split(r'[②\n]|\s2\.', meaning.strip())[0].lstrip('①').strip()
    # "亦作“X”。" names another spelling, no meaning: drop it, and the entry when nothing is left.
    m = re.sub(r'^(亦作"[^"]*"[。，]?)+', '', m).strip()
    if not m or re.search(r'[■?？a-zA-Z0-9\u2500-\u257f]|～', m) or not gbk_ok(m):
        return ''
    if re.match(r'(同|见)[〖‘"“]', m):     # a cross-reference, not a meaning
        return ''
    if len(m) > MEANING_MAX:
        cut = max(m.rfind(p, 0, MEANING_MAX) for p in '。；，')
        m = m[:cut + 1] if cut > MEANING_MAX // 2 else m[:MEANING_MAX]
        m = m.rstrip('，；') + '…'
    return m


# Surname readings that pinyin-pro's surname mode gets wrong or leaves at the character's
# first reading: the Xiongnu title 单于 is chán yú, the surname 佴 is nài, the surname 蔚 is yù.
# (宓 keeps mì, its first reading: the common reading of the surname today.)
SURNAME_READING_FIXES = {'单于': 'chán yú', '佴': 'nài', '蔚': 'yù'}


def load_surname_readings(chars_readings):
    """Surnames (the 姓氏 column of data/db/姓氏起源.tsv) whose reading as a surname, by
    pinyin-pro's surname mode, differs from their characters' first readings: surname ->
    syllables joined by one blank."""
    path = os.path.join(ROOT, 'data', 'db', '姓氏起源.tsv')
    with open(path, encoding='utf-8') as f:
        header = f.readline().rstrip('\n').split('\t')
        col = header.index('姓氏')
        names = [line.rstrip('\n').split('\t')[col] for line in f if line.strip()]
    script = ('const {pinyin} = require("pinyin-pro");'
              'const names = JSON.parse(require("fs").readFileSync(0, "utf8"));'
              'const out = {};'
              'for (const n of names) out[n] = pinyin(n, {mode: "surname", type: "array"});'
              'process.stdout.write(JSON.stringify(out));')
    res = subprocess.run(['node', '-e', script], input=json.dumps(names).encode('utf-8'),
                         stdout=subprocess.PIPE, check=True, cwd=TOOLS)
    read = json.loads(res.stdout.decode('utf-8'))
    out = {}
    for n in names:
        syl = [unicodedata.normalize('NFC', r) for r in read[n]]
        if len(syl) != len(n) or not all(c in chars_readings for c in n):
            continue
        # Only readings the character has, so the surname reading is one of its own.
        if not all(r in chars_readings[c] for c, r in zip(n, syl)):
            continue
        if syl != [chars_readings[c][0] for c in n]:
            out[n] = ' '.join(syl)
    for n, r in SURNAME_READING_FIXES.items():
        if n in names:
            out[n] = r
    return out


# ---------------------------------------------------------------------------------------------
# Build
# ---------------------------------------------------------------------------------------------
def first_value(v):
    return v.split(' ')[0]


def radical_number(rs):
    """'85.8' or "167'.5" -> (85, 8, True when the radical is the simplified form)."""
    rad, res = first_value(rs).split('.')
    simplified = rad.endswith("'")
    return int(rad.rstrip("'")), int(res), simplified


def main():
    check_only = '--check' in sys.argv
    uh = load_unihan({'kTotalStrokes', 'kRSKangXi', 'kRSUnicode', 'kMandarin', 'kHanyuPinyin',
                      'kXHC1983', 'kTGHZ2013', 'kDefinition', 'kGB0'})
    radicals = load_cjk_radicals()
    gbk = gbk_hanzi()
    gbk_index = {c: i for i, c in enumerate(gbk)}
    gb2312 = gb2312_hanzi()
    assert len(gb2312) == 6763
    assert set(gb2312) == {c for c, f in uh.items() if 'kGB0' in f}
    pools = load_pools()
    pool_chars = list(dict.fromkeys(''.join(pools.values())))
    surnames = load_surname_chars()
    st = load_st_characters()
    js_readings, cnchar = load_js(gbk)
    wubi = load_wubi()

    def total(c):
        v = uh.get(c, {}).get('kTotalStrokes')
        return int(first_value(v)) if v else 0

    # ---- readings ------------------------------------------------------------------------
    dropped_readings = collections.Counter()

    def readings_of(c):
        cand = js_readings.get(c)
        if not cand:
            cand = []
            f = uh.get(c, {})
            if 'kMandarin' in f:
                cand += f['kMandarin'].split(' ')
            if 'kHanyuPinyin' in f:
                for item in f['kHanyuPinyin'].split(' '):
                    cand += item.split(':')[1].split(',')
            for key in ('kXHC1983', 'kTGHZ2013'):
                if key in f:
                    for item in f[key].split(' '):
                        cand.append(item.split(':')[1])
        out = []
        for r in cand:
            r = unicodedata.normalize('NFC', r)
            if not well_formed(r) or not gbk_ok(r):
                dropped_readings[r] += 1
                continue
            if r not in out:
                out.append(r)
        return out

    readings = {c: readings_of(c) for c in gbk}
    readings = {c: r for c, r in readings.items() if r}

    # ---- traditional forms ---------------------------------------------------------------
    surname_set = set(surnames)
    multi_choices = {}
    kangxi_fixed = {c: n for n, cs in KANGXI_FIXED.items() for c in cs}
    kangxi_fixed.update(KANGXI_SURNAME)

    def kangxi_of_form(t):
        """Kangxi count of one written form: full radical strokes + residual strokes."""
        f = uh.get(t, {})
        rs = f.get('kRSKangXi') or f.get('kRSUnicode')
        if not rs:
            return 0
        rad, res, _ = radical_number(rs)
        if res <= 0:
            return total(t)
        return radical_strokes(rad) + res

    def traditional_of(c):
        cand = st.get(c)
        if not cand:
            return c
        if len(cand) > 1:
            counted = [t for t in cand if c in kangxi_fixed and kangxi_of_form(t) == kangxi_fixed[c]]
            if c in surname_set and c in SURNAME_KEEPS_ITSELF and c in cand:
                choice = c
            elif counted:
                choice = counted[0]
            else:
                choice = cand[0]
            multi_choices[c] = (cand, choice)
            return choice
        return cand[0]

    trad_true = {c: traditional_of(c) for c in gbk}
    # What the program can represent: a traditional form outside GBK is not used.
    trad_gbk = {c: (t if gbk_ok(t) else c) for c, t in trad_true.items()}
    # OpenCC's own answer for each single character, as the program's converter gives it.
    runtime = run(['opencc', '-c', 's2t.json'], '\n'.join(gbk) + '\n').split('\n')
    runtime_trad = dict(zip(gbk, runtime))

    # ---- Kangxi counts --------------------------------------------------------------------
    def kangxi_of(c):
        if c in kangxi_fixed:
            return kangxi_fixed[c]
        return kangxi_of_form(trad_true[c])

    coverage = list(dict.fromkeys(sorted(set(gb2312) | set(pool_chars) | surname_set,
                                         key=lambda c: gbk_index[c])))
    coverage_set = set(coverage)
    kangxi = {}
    left_out_range = []
    left_out_fallback = []
    # The Kangxi lists cover every GBK hanzi that Unihan gives a radical and strokes.
    for c in gbk:
        k = kangxi_of(c)
        if k == 0 and c not in coverage_set:
            continue
        t = trad_gbk[c]
        fallback = total(t) if t in readings else 0
        if k < 1 or (k not in KANGXI_COUNTS):
            left_out_range.append((c, k))
            continue
        if c not in kangxi_fixed and t != c and runtime_trad[c] == t and fallback == k:
            left_out_fallback.append(c)
            continue
        kangxi[c] = k

    # ---- five elements --------------------------------------------------------------------
    def element_of(c):
        rs = uh.get(c, {}).get('kRSUnicode')
        if rs:
            rad = radical_number(rs)[0]
            if rad in RADICAL_CLASS:
                return RADICAL_CLASS[rad], 'radical'
        r = readings.get(c)
        if not r:
            return None, None
        plain = plain_pinyin(r[0])
        if plain in SYLLABIC:
            return ZERO_INITIAL_CLASS, 'initial'
        for ini, e in INITIAL_CLASS:
            if plain.startswith(ini) and plain != ini:
                return e, 'initial'
        return ZERO_INITIAL_CLASS, 'initial'

    # Sources in order of precedence: the fixed list heads (and the characters listed twice),
    # cnchar-info, the rule above for the rest of the coverage set.
    head_of = {c: e for e, cs in ELEMENT_HEADS.items() for c in cs}
    element_chars = [c for c in gbk if c in coverage_set or c in cnchar]
    element_lists = {e: list(ELEMENT_HEADS[e]) for e in ELEMENT_ORDER}
    element_final = dict(head_of)
    how = collections.Counter({'fixed': len(head_of)})
    for c in ELEMENT_LISTS_FIXED:
        for e in ELEMENT_LISTS_FIXED[c]:
            if c not in element_lists[e]:
                element_lists[e].append(c)
        element_final[c] = ELEMENT_LISTS_FIXED[c][-1]
        how['fixed'] += c not in head_of
    for c in element_chars:
        if c in element_final:
            continue
        if c in cnchar:
            e, why = cnchar[c], 'cnchar-info'
        else:
            e, why = element_of(c)
        if e is None:
            continue
        how[why] += 1
        element_lists[e].append(c)
        element_final[c] = e

    # ---- dictionary rows -----------------------------------------------------------------
    verses = load_verses([c for c in gbk if c in readings])
    word_meanings = load_word_meanings(set(readings))
    surname_readings = load_surname_readings(readings)
    rows = []
    for c in gbk:
        if c not in readings:
            continue
        r = readings[c]
        f = uh.get(c, {})
        rs = f.get('kRSUnicode')
        bushou = ''
        if rs:
            num = first_value(rs).split('.')[0]
            bushou = radicals.get(num, '')
            if not gbk_ok(bushou):
                bushou = radicals.get(num.rstrip("'"), '')
            if not gbk_ok(bushou):
                bushou = ''
        strokes = total(c)
        code = wubi.get(c, '')
        t = trad_gbk[c]
        k = kangxi_of(c)
        parts = ['<b>%s</b>' % c, '拼音：' + '，'.join(r)]
        if bushou:
            parts.append('部首：' + bushou)
        if strokes:
            parts.append('笔画：%d' % strokes)
        if k > 0:
            parts.append('康熙笔画：%d' % k)
        if code:
            parts.append('五笔：' + code)
        if t != c:
            parts.append('繁体：' + t)
        if c in element_final:
            parts.append('五行：' + element_final[c])
        jijie = '<br>'.join(parts)
        xparts = []
        if word_meanings.get(c):
            xparts.append('词语：')
            xparts += ['<b>%s</b>：%s' % (w, html.escape(m, quote=False))
                       for w, m in word_meanings[c]]
        if 'kDefinition' in f:
            xparts.append('英文释义：' + html.escape(gbk_clean(f['kDefinition']), quote=False))
        if verses is not None:
            for verse, poet, title in verses.get(c, []):
                xparts.append('%s——%s《%s》' % (html.escape(verse, quote=False),
                                                html.escape(poet, quote=False),
                                                html.escape(title, quote=False)))
        xiangjie = '<br>'.join(xparts)
        rows.append([c, plain_pinyin(r[0]), code, bushou, str(strokes), ','.join(r), jijie,
                     xiangjie])

    # ---- sanity ----------------------------------------------------------------------------
    for c in coverage:
        assert c in readings, c
        assert c in element_final, c
        t = trad_gbk[c]
        assert c in kangxi or (t in readings and total(t) > 0), c
    for row in rows:
        assert gbk_ok(''.join(row)), row[0]
    assert len({row[0] for row in rows}) == len(rows)

    # ---- write -----------------------------------------------------------------------------
    outputs = {}

    def put(rel, text):
        outputs[rel] = text.encode('utf-8')

    put('data/chars/elements.tsv',
        ''.join('%s\t%s\n' % (e, ''.join(element_lists[e])) for e in ELEMENT_ORDER))
    by_count = collections.defaultdict(list)
    for c in gbk:
        if c in kangxi:
            by_count[kangxi[c]].append(c)
    put('data/chars/kangxi.tsv',
        ''.join('%d\t%s\n' % (n, ''.join(by_count[n])) for n in KANGXI_COUNTS if by_count[n]))
    put('data/chars/traditional.tsv',
        ''.join('%s\t%s\n' % (c, trad_gbk[c]) for c in gbk if trad_gbk[c] != c))
    put('data/chars/surname_pinyin.tsv',
        ''.join('%s\t%s\n' % (n, surname_readings[n])
                for n in sorted(surname_readings, key=lambda n: [gbk_index[c] for c in n])))
    put('data/chars/gb2312_pinyin.tsv',
        ''.join('%s\t%s\n' % (c, plain_pinyin(readings[c][0])) for c in gb2312))
    header = ['id', 'zi', 'py', 'wubi', 'bushou', 'bihua', 'pinyin', 'jijie', 'xiangjie']
    body = '\t'.join(header) + '\n' + ''.join(
        '\t'.join([str(i + 1)] + [tsv_escape(x) for x in row]) + '\n' for i, row in enumerate(rows))
    buf = io.BytesIO()
    with gzip.GzipFile(fileobj=buf, mode='wb', compresslevel=9, mtime=0, filename='') as g:
        g.write(body.encode('utf-8'))
    outputs['data/db/字典.tsv.gz'] = buf.getvalue()

    changed = []
    for rel, data in outputs.items():
        path = os.path.join(ROOT, rel)
        old = open(path, 'rb').read() if os.path.exists(path) else None
        if old != data:
            changed.append(rel)
            if not check_only:
                os.makedirs(os.path.dirname(path), exist_ok=True)
                with open(path, 'wb') as f:
                    f.write(data)

    # ---- report ----------------------------------------------------------------------------
    both = [c for c in gb2312 if c in cnchar]
    agree = sum(1 for c in both if cnchar[c] == element_final.get(c))
    print('GBK hanzi %d, GB2312 %d, pool chars %d, surname chars %d, coverage %d'
          % (len(gbk), len(gb2312), len(pool_chars), len(surname_set), len(coverage)))
    print('字典 rows %d (GBK hanzi without a reading: %d)' % (len(rows), len(gbk) - len(rows)))
    print('readings dropped (ill-formed or outside GBK): %s' % dict(dropped_readings))
    print('elements: %s; derived by %s' % ({e: len(v) for e, v in element_lists.items()},
                                           dict(how)))
    print('cnchar-info agreement over the GB2312 characters it covers: %d of %d (%.2f%%); '
          'differing: %s' % (agree, len(both), 100.0 * agree / len(both),
                             ' '.join('%s%s/%s' % (c, element_final.get(c), cnchar[c])
                                      for c in both if cnchar[c] != element_final.get(c))))
    with_kangxi = sum(1 for row in rows if kangxi_of(row[0]) > 0 or row[0] in kangxi)
    print('characters with an element %d, with a Kangxi count %d (of the 字典 rows), '
          'with Chinese word meanings %d; surname readings %d'
          % (len(element_final), with_kangxi, sum(1 for row in rows if row[0] in word_meanings),
             len(surname_readings)))
    print('kangxi listed %d (%d of the element coverage); left out (count outside 1..30,33): %s'
          % (len(kangxi), sum(1 for c in coverage if c in kangxi),
             ' '.join('%s%d' % x for x in left_out_range)))
    print('kangxi left out (fallback gives the same count): %d' % len(left_out_fallback))
    print('traditional: %d lines; several candidates: %d; surname choices: %s'
          % (sum(1 for c in gbk if trad_gbk[c] != c), len(multi_choices),
             ' '.join('%s→%s' % (c, ch) for c, (cand, ch) in sorted(multi_choices.items())
                      if ch != cand[0])))
    print('traditional form outside GBK (mapped to itself): %s'
          % ''.join(c for c in gbk if trad_gbk[c] != trad_true[c]))
    print('verses: %s' % ('none (诗词.tsv.gz absent)' if verses is None
                          else '%d characters with verses' % len(verses)))
    print(('would change: ' if check_only else 'written: ') + (', '.join(changed) or 'nothing'))
    if check_only and changed:
        sys.exit(1)


if __name__ == '__main__':
    main()
