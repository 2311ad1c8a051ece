/*
 * Builds the HTML score page of a full name in GBK and writes it, together with the surname-origin
 * text, to two files. BuildScoreReport strips blanks, then scores and grids the name through the
 * numerology functions. It appends, in order, the character table with the grid numbers, one N81
 * block per grid, the three-talent block from SC, the sound block from AnalyseSound, the meaning
 * block from CharMeanings and the grid hints, and it ends with the verdict and the score.
 * NameScoreReport calls it and writes the files only when a page was built. Characters and
 * readings are escaped with HtmlEscapeGbk, while database texts and the origin text are inserted
 * as given.
 */
#include "naming/score_report.h"

#include <algorithm>
#include <fstream>

#include "base/atomic_file.h"
#include "base/gbk.h"
#include "naming/meanings.h"
#include "naming/sound.h"

namespace zudora::naming {
namespace {

// Converts a UTF-8 literal of this file to GBK, the encoding of the page.
std::string G(const char *utf8) { return gbk::G(utf8); }

// Only the ASCII blank is dropped; 0x20 is never the second byte of a GBK character, so this
// byte-wise filter cannot split a character.
std::string withoutBlanks(std::string_view s) {
    std::string out;
    for (char c : s)
        if (c != ' ') out.push_back(c);
    return out;
}

std::string removeAll(std::string s, std::string_view what) {
    // The search restarts from the beginning after each erase, so pieces that join into the
    // pattern once an erase is made are removed too: "<B<BR>R>" ends empty.
    for (std::size_t p; (p = s.find(what)) != std::string::npos;) s.erase(p, what.size());
    return s;
}

struct N81Texts { std::string yy, jx, as, content; };

N81Texts n81Of(store::MainDb &db, const std::string &num) {
    N81Texts t;
    // Invalid grids give an empty number text, which returns empty texts without querying the
    // database.
    if (num.empty()) return t;
    // "<BR>" is removed from the grade so that it sits inline inside its red span.
    if (auto r = db.n81(num)) t = {r->yy, removeAll(r->jx, "<BR>"), r->as, r->content};
    return t;
}

// Whole or not at all, never through a planted link (see base/atomic_file.h).
bool writeFile(const std::filesystem::path &p, const std::string &bytes) {
    return writeFileAtomically(p, bytes);
}

const char *kStyle =
    "body{font-family:SimSun,serif;font-size:14px;color:#222;margin:12px}"
    "table{border-collapse:collapse}"
    ".chars td,.chars th{padding:2px 10px;text-align:center}"
    ".ch{font-size:32px;font-weight:bold}.grey{color:#888}"
    ".grids{padding:4px 24px;font-size:16px;line-height:180%;vertical-align:middle}"
    ".note{font-size:12px;color:#888}"
    ".block{width:100%;margin-top:10px;border:1px solid #ccc}.block td{padding:4px 8px}"
    ".red{color:#d00}.score{font-size:36px;font-weight:bold;color:#d00}";

// The separator is converted to GBK at each use, and each text is escaped on its own before the
// texts are joined.
std::string joinEscaped(const std::vector<std::string> &texts, const char *sep) {
    std::string out;
    for (std::size_t i = 0; i < texts.size(); ++i) out += (i ? G(sep) : std::string()) + HtmlEscapeGbk(texts[i]);
    return out;
}

// The 音律 block: tone pattern, repeated sounds and homophones, each with a plain sentence.
// The 字义 block: per given-name character (with its reading in the name) its meaning and
// 寓意, a note where it is unsuitable for a name, "暂无释义" where no file explains it.
std::string meaningBlock(const std::vector<std::pair<std::string, std::string>> &given) {
    std::string h = "<table class=\"block\">\n<tr><td><b>" + G("字义：") + "</b></td></tr>\n";
    for (const auto &[ch, reading] : given) {
        // Looked up in the shared standard meanings, which are loaded once on first use; a
        // character without a row gets 暂无释义.
        const CharMeaning *m = CharMeanings::standard().find(ch);
        // The reading is shown in full-width parentheses only when the name supplies one.
        h += "<tr><td><b>" + HtmlEscapeGbk(ch) + "</b>" + (reading.empty() ? "" : G("（") + HtmlEscapeGbk(reading) + G("）")) +
             G("：") + (m ? HtmlEscapeGbk(m->meaning) + G("。") : G("暂无释义。"));
        if (m && !m->yuyi.empty()) h += G("寓意：") + HtmlEscapeGbk(m->yuyi) + G("。");
        if (m && m->unsuitable) h += "<span class=\"red\">" + G("此字不宜用于名字。") + "</span>";
        h += "</td></tr>\n";
    }
    return h + "</table>\n";
}

std::string soundBlock(const SoundAnalysis &a) {
    std::string pinyin;
    // Syllables are joined with single blanks, with no blank before the first.
    for (const SyllableSound &s : a.syllables) pinyin += (pinyin.empty() ? "" : " ") + s.text;
    std::string h = "<table class=\"block\">\n<tr><td><b>" + G("音律：") + "</b>" + G("全名读作 ") +
                    HtmlEscapeGbk(pinyin) + G("，声调 ") + a.tonePattern + G("（") + a.levelPattern + G("）。") +
                    "</td></tr>\n";
    // When there are no tone warnings a stock sentence stands; otherwise all warnings are joined
    // without a separator inside one red span.
    h += "<tr><td>" + G("声调：") +
         (a.toneWarnings.empty() ? G("声调有起伏，读来顺口。")
                                 : "<span class=\"red\">" + joinEscaped(a.toneWarnings, "") + "</span>") +
         "</td></tr>\n";
    h += "<tr><td>" + G("重复：") +
         (a.repeatWarnings.empty() ? G("相邻的字声母、韵母都不相同，读来清楚。")
                                   : "<span class=\"red\">" + joinEscaped(a.repeatWarnings, "") + "</span>") +
         "</td></tr>\n";
    // Quotes the matched lexicon word together with its marked pinyin and its meaning.
    auto wordText = [](const HomophoneMatch &m) {
        return G("“") + m.word->word + G("”（") + MarkedPinyin(m.word->pinyin) + G("，") + m.word->meaning + G("）");
    };
    // Joins the name's own characters from first up to, but not including, last.
    auto spanText = [&](const HomophoneMatch &m) {
        std::string s;
        for (int i = m.first; i < m.last; ++i) s += a.characters[static_cast<std::size_t>(i)];
        return G("“") + s + G("”");
    };
    std::string homophones;
    if (!a.homophoneWarnings.empty())
        homophones += "<span class=\"red\">" + joinEscaped(a.homophoneWarnings, "") + "</span>";
    std::vector<std::string> faint, words;
    for (const HomophoneMatch &m : a.homophones) {
        // Audible matches are skipped here; the lists built below hold only matches that are not
        // audible.
        if (m.audible()) continue;
        // At most three unfortunate matches are named, each said to differ in tone. At most six
        // exact, neutral matches become reference words: a span that is the word itself is called
        // a word, and any other span is said to read like the word.
        if (m.unfortunate && faint.size() < 3)
            faint.push_back(spanText(m) + G("与") + wordText(m) + G("音近，但声调不同，不易听成") + m.word->unfortunateKind +
                            G("之词。"));
        else if (!m.unfortunate && m.exact && words.size() < 6)
            words.push_back(spanText(m) == G("“") + m.word->word + G("”")
                                ? spanText(m) + G("本身是词语（") + MarkedPinyin(m.word->pinyin) + G("，") +
                                      m.word->meaning + G("）")
                                : spanText(m) + G("读如") + wordText(m));
    }
    // The stock sentence appears only when there were no warnings; faint matches and reference
    // words follow in either case.
    if (a.homophoneWarnings.empty()) homophones += G("没有听得出的不雅谐音。");
    homophones += joinEscaped(faint, "");
    // The reference words are separated by a full-width semicolon and appear only when there is at
    // least one.
    if (!words.empty()) homophones += G("同音的词语（只供参考）：") + joinEscaped(words, "；") + G("。");
    h += "<tr><td>" + G("谐音：") + homophones + "</td></tr>\n</table>\n";
    return h;
}

} // namespace

// Escapes the five markup characters in single-byte text and copies each two-byte GBK character
// through unchanged.
std::string HtmlEscapeGbk(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    for (std::size_t i = 0; i < s.size();) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        // A two-byte character is copied whole: its trail byte may look like
        // ASCII but is not markup. 0x80 (the euro sign) stands alone, so the
        // byte after it is still escaped.
        if (gbk::charWidth(c) == 2) {
            // On the last byte of the text substr yields a single byte and i moves past the end,
            // which ends the loop.
            out.append(s.substr(i, 2));
            i += 2;
            continue;
        }
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&#39;"; break;
        default: out.push_back(static_cast<char>(c));
        }
        ++i;
    }
    return out;
}

// Thresholds are 90, 80, 70 and 60: a score of 85 gives the second sentence, and 59 or below gives
// the last. The texts are converted once.
const std::string &VerdictFor(int score) {
    static const std::string v[5] = {
        G("你的名字取得非常棒，成功与惊喜将会伴随你的一生。但千万注意不要失去上进心。"),
        G("你的名字取得不错，如果与命理搭配得当，相信它会助你一生顺利的，祝你好运！"),
        G("你的名字可能不太理想，要想赢得成功，必须比别人付出更多的艰辛和汗水。如果有条件，改个名字也未尝不可。"),
        G("你的名字可能不太好，如果可能的话，不妨尝试改变一下，也许会有事半功倍之效。"),
        G("你的名字可能不是很好。强烈建议你换个名字试试，也许人生会因此而改变的。"),
    };
    if (score >= 90) return v[0];
    if (score >= 80) return v[1];
    if (score >= 70) return v[2];
    if (score >= 60) return v[3];
    return v[4];
}

ScoreReport BuildScoreReport(const ScoreReportInput &in, store::MainDb &db) {
    ScoreReport rep;
    rep.fullName = withoutBlanks(in.fullName);
    const std::string surname = withoutBlanks(in.currentSurname);
    const std::vector<std::string> chars = SplitCharacters(rep.fullName);

    // The score is parsed back from ScoreName's decimal text, so it uses the database's shared
    // three-talent table; the grids are then recomputed with the standard stroke table.
    rep.score = std::stoi(ScoreName(rep.fullName, surname, db));
    rep.verdict = VerdictFor(rep.score);
    rep.grids = ComputeFiveGrids(rep.fullName, surname);
    // A name of fewer than two characters gets its score, verdict and grids but no page, and
    // written is not set here.
    if (chars.size() < 2) return rep;

    const FiveGrids &g = rep.grids;
    auto num = [&](int v) { return GridNumberText(g, v); };
    // Gives a grid number's element through its talent number, or empty for invalid grids, just as
    // num does.
    auto elem = [&](int v) { return g.valid ? ElementOfNumber(TalentNumber(v)) : std::string(); };
    const std::string talents = ThreeTalents(g);
    // A combination without an SC row gives a row of empty texts.
    const store::ScRow sc = LookupThreeTalents(talents, db);

    std::string h;
    h += "<html>\n<head>\n<meta http-equiv=\"Content-Type\" content=\"text/html; charset=gb2312\">\n";
    h += "<title>" + G("名字评分") + "</title>\n<style>" + kStyle + "</style>\n</head>\n<body>\n";

    // Characters and grids.
    std::vector<std::string> rows;
    // Pinyin of each row: the surname's characters read as a surname.
    std::vector<std::string> rowPinyin;
    // The surname's character count is passed only when the name really begins with the surname;
    // otherwise 0 is passed, so no character is read as a surname.
    const std::vector<std::string> syllables =
        NameSyllables(rep.fullName, rep.fullName.compare(0, surname.size(), surname) == 0
                                        ? SplitCharacters(surname).size() : 0);
    // A two-character name shows the profile surname in the first row, read as a surname of its
    // own length, in place of the name's first character.
    if (chars.size() == 2) {
        const std::string profile = withoutBlanks(in.profileSurname);
        rows = {profile, chars[1]};
        rowPinyin = {PinyinText(profile, SplitCharacters(profile).size()), syllables[1] + ' '};
    } else if (chars.size() <= 4) {
        rows = chars;
        for (std::size_t i = 0; i < chars.size(); ++i) rowPinyin.push_back(syllables[i] + ' ');
    }
    h += "<table><tr><td>\n<table class=\"chars\">\n<tr><th></th><th>" + G("繁体") + "</th><th>" + G("拼音") +
         "</th><th>" + G("康熙笔划") + "</th><th>" + G("字意五行") + "</th></tr>\n";
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const std::string &c = rows[i];
        h += "<tr><td class=\"ch\">" + HtmlEscapeGbk(c) + "</td><td class=\"grey\">" +
             HtmlEscapeGbk(TraditionalOf(c)) + "</td><td class=\"grey\">" + HtmlEscapeGbk(rowPinyin[i]) +
             "</td><td>" + std::to_string(KangxiStrokesOfChar(c)) + "</td><td>" + ElementOfChar(c) + "</td></tr>\n";
        // An empty spacer row follows every character row.
        h += "<tr><td colspan=\"5\">&nbsp;</td></tr>\n";
    }
    h += "</table>\n</td>\n";
    h += "<td class=\"grids\">" + G("天格") + "-&gt; " + num(g.tian) + "(" + elem(g.tian) + ")<br>" + G("人格") +
         "-&gt; " + num(g.ren) + "(" + elem(g.ren) + ")<br>" + G("地格") + "-&gt; " + num(g.di) + "(" + elem(g.di) +
         ")</td>\n";
    h += "<td class=\"grids\">" + G("外格") + "-&gt; " + num(g.wai) + "(" + elem(g.wai) + ")<p>" + G("　") + "</p>" +
         G("总格") + "-&gt; " + num(g.zong) + "(" + elem(g.zong) + ")</td>\n</tr></table>\n";

    h += "<p class=\"note\">" +
         G("说明：五格剖象法所用字的笔划以《康熙字典》为准,不能按简体字的笔画数去计算。特别注意的是,"
           "如果名字分数低或评价为凶,一旦使用,能冲破命象则能异于常人、大富大贵、高高在上,如冲不破,"
           "则可能一生坎坷,能冲破的人毕竟是少数,这就是为什么个别“名人”的名字测下来分数反而很低的原因,"
           "他们靠后天的不断努力及机遇压制了命理的限制.而分数高,命理好,则能少走很多弯路,更容易成功。"
           "本方法测命理只供参考,切勿影响生活!") +
         "</p>\n<!-- " + G("笔画取自康熙字典笔画表，数理与三才文字取自本程序的数据表") + " -->\n";

    // One block per grid.
    struct Grid { const char *name; int value; const char *sentence; };
    // The block order is 天, 人, 地, 总, 外; the hints table below reads n81[1..4] and therefore relies
    // on this order.
    const Grid blocks[] = {
        {"天格", g.tian, "天格数是先祖留传下来的，其数理对人影响不大。（由于姓是固定的，所以天格也是固定的，不论凶吉都无法改)"},
        {"人格", g.ren, "人格数又称主运，是整个姓名的中心点，影响人的一生命运。"},
        {"地格", g.di, "地格数又称前运，影响人中年（36岁）以前的活动力。"},
        {"总格", g.zong, "总格又称后运，影响人中年（36岁）以后的命运。"},
        {"外格", g.wai, "外格又称变格，影响人的社交能力、智慧等，其数理不用重点去看。"},
    };
    N81Texts n81[5];
    for (int i = 0; i < 5; ++i) {
        const Grid &b = blocks[i];
        // Each grid's N81 row is read once here and kept for the hints table.
        n81[i] = n81Of(db, num(b.value));
        h += "<table class=\"block\">\n<tr><td><b>" + G(b.name) + num(b.value) + G("的解析：") + "</b>" + G(b.sentence) +
             "</td></tr>\n";
        h += "<tr><td>" + n81[i].yy + G("（") + "<span class=\"red\">" + n81[i].jx + "</span>" + G("）") + "</td></tr>\n";
        h += "<tr><td>" + n81[i].as + n81[i].content + "</td></tr>\n</table>\n";
    }

    // Three talents.
    h += "<table class=\"block\">\n<tr><td><b>" + G("对三才数理的影响：") + "</b><br>" + G("您的姓名三才配置为：") +
         talents + G("。它具有如下数理诱导力，据此会对人生产生一定的影响。") + "</td></tr>\n";
    h += "<tr><td>" + sc.yy + sc.jx + "</td></tr>\n<tr><td>" + sc.content + "</td></tr>\n";
    h += "<tr><td><table class=\"block\">\n";
    h += "<tr><td>" + G("对基础运的影响") + "</td><td>" + sc.jcy + sc.jx1 + "</td></tr>\n";
    h += "<tr><td>" + G("对成功运的影响") + "</td><td>" + sc.cgy + sc.jx2 + "</td></tr>\n";
    h += "<tr><td>" + G("对人际关系的影响") + "</td><td>" + sc.rjgx + sc.jx3 + "</td></tr>\n";
    h += "<tr><td>" + G("对性格的影响") + "</td><td>" + sc.xg + "</td></tr>\n";
    h += "</table></td></tr>\n</table>\n";

    // How the name sounds when said aloud.
    h += soundBlock(AnalyseSound(rep.fullName, surname));

    // What each given-name character means.
    {
        // The given name starts after the surname when the name begins with it, otherwise after
        // the first character.
        std::size_t given = GivenNameStart(rep.fullName, surname);
        const std::vector<std::string> read = NameSyllables(rep.fullName, given);
        std::vector<std::pair<std::string, std::string>> rowsOfMeaning;
        for (std::size_t i = given; i < chars.size(); ++i) rowsOfMeaning.emplace_back(chars[i], read[i]);
        h += meaningBlock(rowsOfMeaning);
    }

    // Hints of 人格, 地格, 总格, 外格 (their N81 rows were read above).
    h += "<table class=\"block\">\n";
    // The loop starts at 1, so 天格 gets no hint row.
    for (int i = 1; i < 5; ++i)
        h += "<tr><td>" + G(blocks[i].name) + num(blocks[i].value) + G("有以下数理暗示") + "</td><td>" + n81[i].as +
             "</td></tr>\n";
    h += "</table>\n";

    // The origin text is inserted as given; the same bytes are written to xsqy.htm.
    h += "<div class=\"note\">" + in.surnameOriginText + "</div>\n";

    h += "<table class=\"block\">\n<tr><td>" + G("总评及建议：") + "<br>&nbsp;&nbsp;" + rep.verdict + "</td>\n<td>" +
         G("姓名五格评分：") + "<span class=\"score\">" + std::to_string(rep.score) + "</span>" + G(" 分") +
         "</td></tr>\n</table>\n</body>\n</html>\n";

    rep.page = std::move(h);
    rep.written = true;
    return rep;
}

ScoreReport NameScoreReport(const ScoreReportInput &in, store::MainDb &db, const std::filesystem::path &dataDir) {
    ScoreReport rep = BuildScoreReport(in, db);
    // Nothing is written for a name too short to get a page.
    if (!rep.written) return rep;
    std::error_code ec;
    // A failure to create the directory is not reported here; it shows up as a failed write below.
    std::filesystem::create_directories(dataDir, ec);
    rep.pagePath = dataDir / "mzpf.htm";
    rep.originPath = dataDir / "xsqy.htm";
    // From here on written means both files were written; the origin file is not attempted when
    // writing the page fails.
    rep.written = writeFile(rep.pagePath, rep.page) && writeFile(rep.originPath, in.surnameOriginText);
    return rep;
}

std::size_t GivenNameStart(std::string_view fullName, std::string_view surname) {
    const std::size_t n = gbk::charCount(fullName);
    // The surname counts only when the full name is longer than it and begins with it: a 6-byte
    // name with a matching 4-byte surname gives 2.
    if (!surname.empty() && fullName.size() > surname.size() && fullName.substr(0, surname.size()) == surname)
        return gbk::charCount(surname);
    // Otherwise the first character is taken as the surname; an empty name gives 0.
    return std::min<std::size_t>(1, n);
}

std::vector<std::string> GivenNameCharacters(const std::string &fullName, const std::string &surname) {
    std::size_t n = gbk::charCount(withoutBlanks(surname));
    // A surname of neither one nor two characters, empty included, is treated as one character.
    if (n != 1 && n != 2) n = 1;
    std::vector<std::string> all = gbk::chars(withoutBlanks(fullName));
    std::vector<std::string> out;
    // Only characters up to index 3 are kept: up to three after a single surname and two after a
    // double one. Whether the full name begins with the surname is not checked.
    for (std::size_t i = n; i < all.size() && i < 4; ++i) out.push_back(all[i]);
    return out;
}

} // namespace zudora::naming
