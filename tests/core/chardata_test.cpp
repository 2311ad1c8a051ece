// Invariants of the shipped character data (data/chars, data/pools, data/db/字典.tsv.gz):
// coverage of every GB2312 and pool character, well-formed readings, and the Kangxi counts
// that naming relies on. The files are read directly, without the program's loaders.
#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "base/gbk.h"

namespace {

// Paths come from the source tree through ZUDORA_SOURCE_DIR, so these tests check the data as
// committed rather than any installed copy.
const std::string kData = std::string(ZUDORA_SOURCE_DIR) + "/data/";

// Reads the whole file as bytes. A file that cannot be opened yields empty text, which the tests
// then see as having no rows.
std::string readText(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Decompresses in 64 KiB chunks. It returns empty text if the file cannot be opened, and stops at
// the first read that returns 0 or less, keeping what it has read so far.
std::string readGz(const std::string &path) {
    std::string out;
    gzFile f = gzopen(path.c_str(), "rb");
    if (!f) return out;
    char buf[1 << 16];
    int n;
    while ((n = gzread(f, buf, sizeof buf)) > 0) out.append(buf, static_cast<size_t>(n));
    gzclose(f);
    return out;
}

// Keeps empty fields, so "a\t" gives {"a", ""} and an empty string gives {""}.
std::vector<std::string> splitOn(const std::string &s, char sep) {
    std::vector<std::string> out;
    size_t start = 0;
    for (;;) {
        size_t p = s.find(sep, start);
        out.push_back(s.substr(start, p == std::string::npos ? std::string::npos : p - start));
        if (p == std::string::npos) break;
        start = p + 1;
    }
    return out;
}

// Drops only the one empty piece that a final newline leaves behind.
std::vector<std::string> lines(const std::string &text) {
    auto v = splitOn(text, '\n');
    if (!v.empty() && v.back().empty()) v.pop_back();
    return v;
}

// UTF-8 text split into code points, each kept as its UTF-8 bytes.
std::vector<std::string> utf8Chars(const std::string &s) {
    std::vector<std::string> out;
    for (size_t i = 0; i < s.size();) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        // The length comes from the lead byte alone, so 0xE6 starts a 3-byte character. The
        // continuation bytes are not checked.
        size_t n = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
        out.push_back(s.substr(i, n));
        i += n;
    }
    return out;
}

// Reassembles the payload bits: 7 bits for one byte, then 5+6, 4+6+6 and 3+6+6+6 bits for the
// longer forms.
char32_t codePoint(const std::string &u) {
    auto b = [&](size_t i) { return static_cast<char32_t>(static_cast<unsigned char>(u[i])); };
    if (u.size() == 1) return b(0);
    if (u.size() == 2) return ((b(0) & 0x1F) << 6) | (b(1) & 0x3F);
    if (u.size() == 3) return ((b(0) & 0x0F) << 12) | ((b(1) & 0x3F) << 6) | (b(2) & 0x3F);
    return ((b(0) & 0x07) << 18) | ((b(1) & 0x3F) << 12) | ((b(2) & 0x3F) << 6) | (b(3) & 0x3F);
}

// Accepts code points from U+3400 to U+9FFF and from U+F900 to U+FAFF.
bool isHanzi(const std::string &u) {
    char32_t c = codePoint(u);
    return (c >= 0x3400 && c <= 0x9FFF) || (c >= 0xF900 && c <= 0xFAFF);
}

// True only when the text converts to exactly two GBK bytes, that is, one double-byte character.
bool gbkSingle(const std::string &u) {
    auto g = zudora::gbk::fromUtf8(u);
    return g && g->size() == 2;
}

// One reading: a pinyin syllable in lower case with at most one tone mark (none for the
// neutral tone), spelled as initial + final or as a syllabic m, n, ng, hm, hng or ê.
bool wellFormedPinyin(const std::string &reading) {
    static const std::map<std::string, std::string> marked = {
        {"ā", "a"}, {"á", "a"}, {"ǎ", "a"}, {"à", "a"}, {"ē", "e"}, {"é", "e"}, {"ě", "e"},
        {"è", "e"}, {"ī", "i"}, {"í", "i"}, {"ǐ", "i"}, {"ì", "i"}, {"ō", "o"}, {"ó", "o"},
        {"ǒ", "o"}, {"ò", "o"}, {"ū", "u"}, {"ú", "u"}, {"ǔ", "u"}, {"ù", "u"}, {"ǖ", "v"},
        {"ǘ", "v"}, {"ǚ", "v"}, {"ǜ", "v"}, {"ń", "n"}, {"ň", "n"}};
    static const std::set<std::string> initials = {
        "zh", "ch", "sh", "b", "p", "m", "f", "d", "t", "n", "l", "g",
        "k",  "h",  "j",  "q", "x", "r", "z", "c", "s", "y", "w"};
    static const std::set<std::string> finals = {
        "a",  "o",   "e",   "E",    "ai",  "ei",   "ao",  "ou",  "an",  "en",  "ang",
        "eng", "ong", "er", "i",    "ia",  "ie",   "iao", "iu",  "ian", "in",  "iang",
        "ing", "iong", "u", "ua",   "uo",  "uai",  "ui",  "uan", "un",  "uang", "ueng",
        "v",  "ve",  "van", "vn",   "ue"};
    // E stands for ê after the reduction. An upper-case letter cannot come from any other input,
    // because upper case is rejected.
    static const std::set<std::string> syllabic = {"m", "n", "ng", "hm", "hng", "E"};
    std::string plain;
    int marks = 0;
    for (const auto &ch : utf8Chars(reading)) {
        if (auto it = marked.find(ch); it != marked.end()) {
            plain += it->second;
            ++marks;
        } else if (ch == "ü") {
            plain += "v";
        } else if (ch == "ê") {
            plain += "E";
        } else if (ch.size() == 1 && ch[0] >= 'a' && ch[0] <= 'z') {
            plain += ch;
        } else {
            // Any other character, such as an upper-case letter, a digit, a space or a combining
            // mark, rejects the reading.
            return false;
        }
    }
    if (marks > 1 || plain.empty()) return false;
    if (syllabic.count(plain) || finals.count(plain)) return true;
    // Every initial is tried, so for "zhong" the failed "z" + "hong" does not stop "zh" + "ong"
    // from matching.
    for (const auto &ini : initials)
        if (plain.compare(0, ini.size(), ini) == 0 && finals.count(plain.substr(ini.size())))
            return true;
    return false;
}

// Holds the raw contents of the data files as the tests need them. elementOrder holds the first
// field of each elements.tsv line in file order, elementLists holds every list a character appears
// in, and kangxiCounts holds the counts in file order.
struct CharData {
    std::vector<std::string> elementOrder;
    std::map<std::string, std::string> element;   // last list wins
    std::map<std::string, std::vector<std::string>> elementLists;
    std::map<std::string, int> kangxi;            // highest listed count wins
    std::vector<int> kangxiCounts;
    std::map<std::string, std::string> traditional;
    std::map<std::string, std::string> gb2312Pinyin;
    std::vector<std::vector<std::string>> dictRows;  // fields as stored (escaped)
    std::string dictHeader;
    std::map<std::string, int> bihua;             // first row wins
    std::map<std::string, std::string> pinyin;    // first row wins
    std::map<std::string, std::string> pools;
};

// Built once, on the first call, and shared by every test in the file.
const CharData &data() {
    static const CharData d = [] {
        CharData d;
        for (const auto &l : lines(readText(kData + "chars/elements.tsv"))) {
            auto f = splitOn(l, '\t');
            d.elementOrder.push_back(f[0]);
            // A line without a tab lists no characters.
            for (const auto &c : utf8Chars(f.size() > 1 ? f[1] : "")) {
                d.element[c] = f[0];
                d.elementLists[c].push_back(f[0]);
            }
        }
        for (const auto &l : lines(readText(kData + "chars/kangxi.tsv"))) {
            auto f = splitOn(l, '\t');
            // std::stoi throws on a count that is not a number, which fails the test that first
            // calls data().
            int n = std::stoi(f[0]);
            d.kangxiCounts.push_back(n);
            for (const auto &c : utf8Chars(f.size() > 1 ? f[1] : "")) d.kangxi[c] = n;
        }
        for (const auto &l : lines(readText(kData + "chars/traditional.tsv"))) {
            auto f = splitOn(l, '\t');
            d.traditional.emplace(f[0], f.size() > 1 ? f[1] : "");
        }
        for (const auto &l : lines(readText(kData + "chars/gb2312_pinyin.tsv"))) {
            auto f = splitOn(l, '\t');
            d.gb2312Pinyin.emplace(f[0], f.size() > 1 ? f[1] : "");
        }
        auto dict = lines(readGz(kData + "db/字典.tsv.gz"));
        if (!dict.empty()) {
            d.dictHeader = dict[0];
            for (size_t i = 1; i < dict.size(); ++i) {
                auto f = splitOn(dict[i], '\t');
                // Per the header, field 1 is the character, field 5 its stroke count and field 6
                // its readings. Rows with fewer than 7 fields still go into dictRows, so the
                // row-format test can report them. emplace keeps the first row of a repeated
                // character.
                if (f.size() >= 7) {
                    d.bihua.emplace(f[1], std::atoi(f[5].c_str()));
                    d.pinyin.emplace(f[1], f[6]);
                }
                d.dictRows.push_back(std::move(f));
            }
        }
        for (const char *p : {"malePool", "femalePool", "starMalePool", "starFemalePool"}) {
            std::string s = readText(kData + "pools/" + p + ".txt");
            while (!s.empty() && (s.back() == '\n' || s.back() == '\r')) s.pop_back();
            d.pools[p] = s;
        }
        return d;
    }();
    return d;
}

// The 6,763 hanzi of GB2312 (rows 16 to 87), through the program's GBK decoder.
const std::vector<std::string> &gb2312Hanzi() {
    static const std::vector<std::string> v = [] {
        std::vector<std::string> out;
        for (int hi = 0xB0; hi <= 0xF7; ++hi)
            for (int lo = 0xA1; lo <= 0xFE; ++lo) {
                std::string g{static_cast<char>(hi), static_cast<char>(lo)};
                std::string u = zudora::gbk::toUtf8(g);
                if (utf8Chars(u).size() == 1 && isHanzi(u)) out.push_back(u);
            }
        return out;
    }();
    return v;
}

// Kangxi count as naming takes it: the lists, else the modern count of the traditional form.
int kangxiCount(const std::string &c) {
    const auto &d = data();
    if (auto it = d.kangxi.find(c); it != d.kangxi.end()) return it->second;
    // A character with no traditional form is looked up as itself. One that is also missing from
    // the dictionary counts 0.
    auto t = d.traditional.count(c) ? d.traditional.at(c) : c;
    auto b = d.bihua.find(t);
    return b == d.bihua.end() ? 0 : b->second;
}

// Pool characters are appended after the GB2312 set without removing repeats, so some characters
// are checked twice.
std::vector<std::string> characterCoverage() {
    std::vector<std::string> all = gb2312Hanzi();
    for (const auto &[name, pool] : data().pools)
        for (const auto &c : utf8Chars(pool)) all.push_back(c);
    return all;
}

TEST(CharData, PoolsHaveTheirSizesAndNoRepeats) {
    const std::map<std::string, size_t> sizes = {
        {"malePool", 540}, {"femalePool", 431}, {"starMalePool", 318}, {"starFemalePool", 260}};
    for (const auto &[name, n] : sizes) {
        auto cs = utf8Chars(data().pools.at(name));
        EXPECT_EQ(cs.size(), n) << name;
        EXPECT_EQ(std::set<std::string>(cs.begin(), cs.end()).size(), cs.size()) << name;
        for (const auto &c : cs) EXPECT_TRUE(gbkSingle(c)) << name << " " << c;
    }
}

// Every failure is counted, but only the first ten are reported one by one.
TEST(CharData, EveryGb2312AndPoolCharacterHasAllFourAttributes) {
    ASSERT_EQ(gb2312Hanzi().size(), 6763u);
    const auto &d = data();
    int missing = 0;
    for (const auto &c : characterCoverage()) {
        bool ok = d.element.count(c) && kangxiCount(c) >= 1 && d.bihua.count(c) &&
                  d.bihua.at(c) >= 1 && d.pinyin.count(c) && !d.pinyin.at(c).empty();
        if (!ok && ++missing <= 10) ADD_FAILURE() << "incomplete attributes for " << c;
    }
    EXPECT_EQ(missing, 0);
    for (const auto &c : gb2312Hanzi()) {
        auto it = d.gb2312Pinyin.find(c);
        ASSERT_NE(it, d.gb2312Pinyin.end()) << c;
        ASSERT_FALSE(it->second.empty()) << c;
        // GB2312 readings must be plain lower-case ASCII, with no tone marks.
        for (char ch : it->second) ASSERT_TRUE(ch >= 'a' && ch <= 'z') << c << " " << it->second;
    }
}

// The lists are read in this order, so for a character listed twice the later list gives its
// element.
TEST(CharData, ElementListsInConsultationOrder) {
    const auto &d = data();
    EXPECT_EQ(d.elementOrder, (std::vector<std::string>{"土", "木", "火", "水", "金"}));
    // Characters listed twice, and the element the last list gives them.
    const std::map<std::string, std::pair<std::vector<std::string>, std::string>> twice = {
        {"文", {{"土", "水"}, "水"}}, {"自", {{"土", "火"}, "火"}}, {"章", {{"土", "火"}, "火"}}};
    for (const auto &[c, want] : twice) {
        EXPECT_EQ(d.elementLists.at(c), want.first) << c;
        EXPECT_EQ(d.element.at(c), want.second) << c;
    }
}

// Each list's leading characters must keep the element of that list, not one given to them by a
// later list.
TEST(CharData, FixedListHeadsKeepTheirElements) {
    const std::map<std::string, std::string> heads = {
        {"土", "又一乙己山土丸兀丫也尢于厄切王卬夭尹引尤友予曰允凹瓦戊矽央以永用由右幼孕仔"},
        {"木", "干工弓丌及孑巾久口廿乞彡已卞丐公勾介今斤亢孔木牛亓欠犬牙元月匀本尕甘功古瓜"},
        {"火", "刁丁二力了彳大孓女勺巳乇幺弋丈尺丹吊仃斗火井仂内日太天屯午爻仉之支止中丙代"},
        {"水", "勹卜乜凡亡下子巴比不歹反方分夫父互户化幻毛爿匹片壬卅水文毋勿叭白半包北必弁"},
        {"金", "匕刀人入厶才亍川寸千刃三上尸士夕小仇乏戈仁仍冗少升什氏手殳四兮心刈仄爪册"}};
    int wrong = 0;
    for (const auto &[element, chars] : heads)
        for (const auto &c : utf8Chars(chars)) {
            auto it = data().element.find(c);
            if ((it == data().element.end() || it->second != element) && ++wrong <= 10)
                ADD_FAILURE() << c << " should be " << element;
        }
    EXPECT_EQ(wrong, 0);
    // Common naming characters the source settles.
    const std::map<std::string, std::string> common = {
        {"轩", "土"}, {"俊", "火"}, {"晨", "金"}, {"涵", "水"}, {"浩", "水"}, {"宇", "土"}};
    for (const auto &[c, e] : common) EXPECT_EQ(data().element.at(c), e) << c;
}

// The counts must rise strictly, so each count heads at most one line. Each must lie between 1 and
// 30, or be 33.
TEST(CharData, KangxiListsAscendWithoutThirtyOneOrThirtyTwo) {
    const auto &d = data();
    ASSERT_FALSE(d.kangxiCounts.empty());
    for (size_t i = 0; i < d.kangxiCounts.size(); ++i) {
        int n = d.kangxiCounts[i];
        EXPECT_TRUE((n >= 1 && n <= 30) || n == 33) << n;
        if (i) EXPECT_LT(d.kangxiCounts[i - 1], n);
    }
}

// Each case follows kangxiCount: the lists first, then the traditional form's dictionary strokes.
TEST(CharData, WorkedKangxiCounts) {
    // Counts of the traditional form with radicals in their full form; 伟 is no list entry
    // and counts through 偉's modern strokes.
    const std::vector<std::pair<std::string, int>> cases = {
        {"文", 4},  {"艺", 21}, {"腾", 20}, {"张", 11}, {"子", 3},  {"涵", 12},
        {"欧", 15}, {"阳", 17}, {"娜", 10}, {"明", 8},  {"月", 4},  {"王", 4},
        {"小", 3},  {"李", 7},  {"一", 1},  {"麤", 33}, {"伟", 11}, {"卜", 2}, {"干", 3}};
    for (const auto &[c, n] : cases) EXPECT_EQ(kangxiCount(c), n) << c;
    EXPECT_EQ(data().kangxi.count("伟"), 0u);
    EXPECT_EQ(data().traditional.at("伟"), "偉");
}

// The character lists for 24 to 30 hold simplified forms, whose counts come through their
// traditional forms, as the checks for 艳 and 脏 below show.
TEST(CharData, FixedKangxiCountsAndSurnameCounts) {
    // Every character of the short lists at its count (each in one list only), with the
    // traditional form that gives it; then the surname counts.
    const std::vector<std::pair<int, std::string>> lists = {
        {1, "一乙"},
        {2, "二丁乃入了人刀刁力匕卜又七八九十"},
        {3, "丈上下久夕乞干刃千口土士大女子于小山川工己已巾弓丸凡三"},
        {24, "孎瓒矗笾脏蚕衢让艳赣酿鑫陇雳霭灵骤盐鸂"},
        {25, "厅揽榄灏灞瓛蛮篱缵萝观讙讘蹑酆钥镶鑮叆黉"},
        {26, "湾瞩逻酾镊鑵驴"},
        {27, "滦缆谳谠锣钻銮骧骥鳄凿"},
        {28, "戆驩鹦"},
        {29, "骊鹳"},
        {30, "鲡鸾鹂"},
        {33, "麤"},
        {6, "朴"}, {9, "姜"}};
    for (const auto &[n, chars] : lists)
        for (const auto &c : utf8Chars(chars)) EXPECT_EQ(kangxiCount(c), n) << c;
    EXPECT_EQ(data().traditional.at("艳"), "艷");
    EXPECT_EQ(data().traditional.at("脏"), "臟");
    EXPECT_EQ(data().traditional.count("朴"), 0u);   // the surname is written 朴
}

// Each surname row must give one syllable per character, and each syllable must be one of that
// character's comma-separated dictionary readings. d.pinyin.at throws if a surname character is
// missing from the dictionary.
TEST(CharData, SurnameReadingsAreReadingsOfTheirCharacters) {
    const auto &d = data();
    auto rows = lines(readText(kData + "chars/surname_pinyin.tsv"));
    ASSERT_GT(rows.size(), 40u);
    for (const auto &l : rows) {
        auto f = splitOn(l, '\t');
        ASSERT_EQ(f.size(), 2u) << l;
        auto chars = utf8Chars(f[0]);
        auto syllables = splitOn(f[1], ' ');
        ASSERT_EQ(chars.size(), syllables.size()) << l;
        for (size_t i = 0; i < chars.size(); ++i) {
            auto readings = splitOn(d.pinyin.at(chars[i]), ',');
            EXPECT_NE(std::find(readings.begin(), readings.end(), syllables[i]), readings.end()) << l;
        }
    }
}

// Field 8 is xiangjie. rfind(s, 0) == 0 is a prefix test.
TEST(CharData, DictionaryExplainsInChinese) {
    // Words with their Chinese meanings come first in xiangjie, then the English gloss.
    const auto &d = data();
    int explained = 0;
    std::string han;
    for (const auto &f : d.dictRows) {
        if (f[8].rfind("词语：", 0) == 0) ++explained;
        if (f[1] == "涵") han = f[8];
    }
    EXPECT_GT(explained, 9000);
    EXPECT_EQ(han.rfind("词语：", 0), 0u);
    EXPECT_NE(han.find("<b>涵养</b>："), std::string::npos);
    // Only compares the two positions found in han.
    EXPECT_LT(han.find("<b>涵养</b>"), han.find("英文释义："));
}

// Worked example: bureau 3, day 4 gives x = 2 and q = 2. That is 1 palace from 寅 to 卯, then 2
// forward, ending at 巳. Bureau 2, day 3 gives x = 1 and q = 2, that is 卯, then 1 back, ending at
// 寅.
TEST(CharData, PurpleDayTableFollowsItsRule) {
    // 紫微 by bureau n and lunar day d: the least x >= 0 with n | d + x, q = (d + x) / n;
    // from 寅 count q - 1 palaces forward, then x more forward when x is even, back when odd.
    const std::string branches = "子丑寅卯辰巳午未申酉戌亥";
    auto rows = lines(readText(kData + "chars/ziwei_purple_day.tsv"));
    // Six lines in all: the header, then one row per bureau, each with the bureau number and 30
    // day cells.
    ASSERT_EQ(rows.size(), 6u);
    int cells = 0;
    for (size_t r = 1; r < rows.size(); ++r) {
        auto f = splitOn(rows[r], '\t');
        ASSERT_EQ(f.size(), 31u);
        int n = std::stoi(f[0]);
        for (int d = 1; d <= 30; ++d, ++cells) {
            int x = (n - d % n) % n, q = (d + x) / n;
            // 寅 is index 2. Adding 12 before the second % 12 keeps a negative sum from going below
            // 0.
            int palace = ((2 + q - 1 + (x % 2 == 0 ? x : -x)) % 12 + 12) % 12;
            // Each branch is 3 bytes in UTF-8, hence the cell's offset of palace × 3.
            EXPECT_EQ(f[d], branches.substr(palace * 3, 3)) << "bureau " << n << " day " << d;
        }
    }
    EXPECT_EQ(cells, 150);
}

TEST(CharData, TraditionalFormsAreSingleGbkCharacters) {
    for (const auto &[s, t] : data().traditional) {
        EXPECT_TRUE(gbkSingle(s) && gbkSingle(t)) << s << " " << t;
        EXPECT_NE(s, t);
    }
}

// ids must run 1, 2, 3 and so on in row order, and no character may appear twice. Every field from
// the character onward must convert to GBK.
TEST(CharData, DictionaryRowsAreWellFormed) {
    const auto &d = data();
    EXPECT_EQ(d.dictHeader, "id\tzi\tpy\twubi\tbushou\tbihua\tpinyin\tjijie\txiangjie");
    ASSERT_GT(d.dictRows.size(), 20000u);
    std::set<std::string> seen;
    int bad = 0;
    for (size_t i = 0; i < d.dictRows.size(); ++i) {
        const auto &f = d.dictRows[i];
        ASSERT_EQ(f.size(), 9u) << "row " << i + 1;
        EXPECT_EQ(f[0], std::to_string(i + 1));
        EXPECT_TRUE(seen.insert(f[1]).second) << "twice: " << f[1];
        EXPECT_TRUE(gbkSingle(f[1])) << f[1];
        EXPECT_GE(std::atoi(f[5].c_str()), 1) << f[1];
        for (const auto &r : splitOn(f[6], ',')) {
            // A reading list splits on commas, so an empty pinyin field yields one empty reading,
            // which is rejected.
            if (!wellFormedPinyin(r) && ++bad <= 10) ADD_FAILURE() << f[1] << " reading " << r;
        }
        // Every text must survive the trip into the GBK database.
        for (size_t k = 1; k < f.size(); ++k)
            if (!zudora::gbk::fromUtf8(f[k]) && ++bad <= 10) ADD_FAILURE() << f[1] << " col " << k;
    }
    EXPECT_EQ(bad, 0);
}

// "zhōngguó" fails on its two marks, "Zhong" on its capital letter, "zhóng1" on its digit, "xx" as
// no syllable, "hǎo " on its trailing space, and "ā̄" on its combining mark.
TEST(CharData, PinyinCheckerRejectsMalformedReadings) {
    for (const char *ok : {"zhōng", "lǜ", "le", "ńg", "ê", "nǚ", "guàn"})
        EXPECT_TRUE(wellFormedPinyin(ok)) << ok;
    for (const char *bad : {"", "zhōngguó", "Zhong", "zhóng1", "xx", "hǎo ", "ā̄"})
        EXPECT_FALSE(wellFormedPinyin(bad)) << bad;
}

}  // namespace
