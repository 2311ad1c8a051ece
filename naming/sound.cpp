/*
 * Works out how a GBK Chinese name sounds and screens it for unfortunate homophones. ParseSyllable
 * turns one tone-marked GBK reading into plain letters, a tone and an initial/final split, and
 * MarkedPinyin goes the other way for display. A Lexicon is built from TAB-separated word and
 * unfortunate-word texts and indexed by toneless pinyin keys. AnalyseSound reads each character of
 * a name and collects tone, repeat and homophone warnings from that lexicon.
 * HasUnfortunateHomophone first asks a process-wide UnfortunateScreen, which answers from the
 * unfortunate words and a per-character cache, and runs the full AnalyseSound only when the screen
 * returns no answer.
 */
#include "naming/sound.h"

#include "naming/name_readings.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <optional>
#include <tuple>
#include <mutex>

#include "base/gbk.h"
#include "base/paths.h"
#include "base/tsv.h"

namespace zudora::naming {
namespace {

std::string G(const char *utf8) { return gbk::G(utf8); }

// Tone-marked letters as GBK codes: the plain letter and the tone.
struct MarkedLetter { char letter; int tone; };

// The table is built once and keyed by a marked letter's two GBK bytes as (first << 8 | second); a
// letter whose conversion is not exactly two bytes is left out. Tone 5 marks letters that carry no
// tone (ü, ê and the two alternate glyphs), so ParseSyllable keeps its default for them.
const std::unordered_map<unsigned, MarkedLetter> &markedLetters() {
    static const std::unordered_map<unsigned, MarkedLetter> table = [] {
        struct U { const char *utf8; char letter; int tone; };
        const U list[] = {
            {"ā", 'a', 1}, {"á", 'a', 2}, {"ǎ", 'a', 3}, {"à", 'a', 4}, {"ē", 'e', 1}, {"é", 'e', 2},
            {"ě", 'e', 3}, {"è", 'e', 4}, {"ī", 'i', 1}, {"í", 'i', 2}, {"ǐ", 'i', 3}, {"ì", 'i', 4},
            {"ō", 'o', 1}, {"ó", 'o', 2}, {"ǒ", 'o', 3}, {"ò", 'o', 4}, {"ū", 'u', 1}, {"ú", 'u', 2},
            {"ǔ", 'u', 3}, {"ù", 'u', 4}, {"ǖ", 'v', 1}, {"ǘ", 'v', 2}, {"ǚ", 'v', 3}, {"ǜ", 'v', 4},
            {"ü", 'v', 5}, {"ê", 'e', 5}, {"ń", 'n', 2}, {"ň", 'n', 3}, {"ǹ", 'n', 4}, {"ḿ", 'm', 2},
            {"ɑ", 'a', 5}, {"ɡ", 'g', 5},
        };
        std::unordered_map<unsigned, MarkedLetter> t;
        for (const U &u : list) {
            auto g = gbk::fromUtf8(u.utf8);
            if (g && g->size() == 2)
                t[static_cast<unsigned char>((*g)[0]) << 8 | static_cast<unsigned char>((*g)[1])] = {u.letter, u.tone};
        }
        return t;
    }();
    return table;
}

// The letters of a marked vowel in UTF-8, by plain letter and tone 1-4.
const char *markOf(char letter, int tone) {
    // The tone must be 1 to 4, because it indexes four-entry arrays as tone - 1. A letter other
    // than these six gives nullptr, and the caller then writes the letter unmarked.
    static const char *const a[] = {"ā", "á", "ǎ", "à"}, *const e[] = {"ē", "é", "ě", "è"},
                             *const i[] = {"ī", "í", "ǐ", "ì"}, *const o[] = {"ō", "ó", "ǒ", "ò"},
                             *const u[] = {"ū", "ú", "ǔ", "ù"}, *const v[] = {"ǖ", "ǘ", "ǚ", "ǜ"};
    switch (letter) {
    case 'a': return a[tone - 1];
    case 'e': return e[tone - 1];
    case 'i': return i[tone - 1];
    case 'o': return o[tone - 1];
    case 'u': return u[tone - 1];
    case 'v': return v[tone - 1];
    }
    return nullptr;
}

// substr clamps to the length of s, so a string shorter than p compares unequal and yields false.
bool startsWith(std::string_view s, std::string_view p) { return s.substr(0, p.size()) == p; }

// Initial and final of a plain syllable. y and w are spelling, not initials: yang has no
// initial and the final iang. Finals are written in full: ya -> ia, wei -> uei, ju -> jv,
// liu -> liou, zi -> -i.
void splitSyllable(SyllableSound &s) {
    const std::string &p = s.plain;
    // These syllabic nasals have no initial; the whole syllable is stored as the final.
    if (p == "m" || p == "n" || p == "ng" || p == "hm" || p == "hng") {
        s.final = p;
        return;
    }
    // zh, ch and sh are listed ahead of z, c, s and h so that "zhang" splits as zh + ang rather
    // than z + hang. The first prefix that matches wins.
    static const char *const initials[] = {"zh", "ch", "sh", "b", "p", "m", "f", "d", "t", "n", "l", "g", "k",
                                           "h",  "j",  "q",  "x", "r", "z", "c", "s", "y", "w"};
    for (const char *i : initials)
        if (startsWith(p, i)) {
            s.initial = i;
            break;
        }
    std::string rest = p.substr(s.initial.size());
    const std::string &ini = s.initial;
    // y and w are rewritten into full finals: yang -> iang, yue -> ve, yin stays in, wei -> uei,
    // wo -> uo, wu stays u. After j, q and x a written u is ü, so ju -> jv and jun -> vn.
    if (ini == "y") {
        if (startsWith(rest, "u")) rest = "v" + rest.substr(1);
        else if (!startsWith(rest, "i")) rest = "i" + rest;
    } else if (ini == "w") {
        if (rest != "u") rest = "u" + rest;
    } else if (ini == "j" || ini == "q" || ini == "x") {
        if (startsWith(rest, "u")) rest = "v" + rest.substr(1);
    }
    // ini refers to s.initial, so once y or w is cleared the else branch sees an empty initial and
    // is skipped. For real initials the shortened finals are written out in full: liu -> iou, gui
    // -> uei, lun -> uen.
    if (ini == "y" || ini == "w") {
        s.initial.clear();
    } else if (!ini.empty()) {
        if (rest == "iu") rest = "iou";
        else if (rest == "ui") rest = "uei";
        else if (rest == "un") rest = "uen";
    }
    // After z c s zh ch sh r, a final of i is the apical vowel and is stored as "-i"; the repeat
    // warning shows it again as "i".
    if (rest == "i" && (ini == "z" || ini == "c" || ini == "s" || ini == "zh" || ini == "ch" || ini == "sh" || ini == "r"))
        rest = "-i";
    s.final = rest;
}

// The fixed texts, converted to GBK once (an analysis runs for every screened name).
struct Texts {
    std::string toneName[6], level[6], open = G("“"), close = G("”");
    std::string allSameTone = G("全名每个字都读"), flat = G("，读来平板，缺少起伏。");
    std::string thirdThird = G("连读都是第三声，前一字要变调，名字的末字听来容易含混。");
    std::string allInitial = G("全名每个字的声母都是 "), twisty = G("，读来绕口。");
    std::string sameSound = G("读音相同（都读 "), likeDoubled = G("），连读像叠字，听不出是两个字。");
    std::string sameInitial = G("声母相同（双声，都是 "), awkward = G("），连读容易拗口。");
    std::string sameFinal = G("韵母相同（叠韵，都是 "), blurred = G("），连读容易含混。");
    std::string whole = G("全名"), readsAs = G("读如"), lp = G("（"), comma = G("，"),
                unfortunate = G("），是不雅谐音（"), rpStop = G("）。");
    // Index 0 serves a tone of 0, which the all-same-tone check excludes. Indexes 1 to 5 are the
    // four tones and the neutral tone, matching ParseSyllable's tone values.
    Texts() {
        const char *names[] = {"", "第一声（阴平）", "第二声（阳平）", "第三声（上声）", "第四声（去声）", "轻声"};
        const char *levels[] = {"？", "平", "平", "仄", "仄", "轻"};
        for (int i = 0; i < 6; ++i) toneName[i] = G(names[i]), level[i] = G(levels[i]);
    }
};
// A function-local static, so every GBK conversion runs once, on the first call, and later calls
// share the result.
const Texts &T() {
    static const Texts t;
    return t;
}

std::string inQuotes(std::string_view gbk) { return T().open + std::string(gbk) + T().close; }

// Joins the half-open character range [first, last), so (0, 2) gives the first two characters.
std::string joinChars(const std::vector<std::string> &chars, int first, int last) {
    std::string s;
    for (int i = first; i < last; ++i) s += chars[static_cast<std::size_t>(i)];
    return s;
}

// Splits text into lines and TAB fields without copying.
template <class F> void forEachLine(std::string_view text, F &&f) {
    // The first line of each text is a header and is always skipped, even when it is empty.
    bool header = true;
    while (!text.empty()) {
        std::size_t nl = text.find('\n');
        std::string_view line = text.substr(0, nl);
        text = nl == std::string_view::npos ? std::string_view() : text.substr(nl + 1);
        // A trailing CR is removed so CRLF files split the same way as LF files.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (header) {
            header = false;
            continue;
        }
        if (line.empty()) continue;
        // At most five fields are passed on; the text after a fifth TAB is dropped. n counts only
        // the fields that were filled, so callers check n before reading f[2] or f[3].
        std::array<std::string_view, 5> fields{};
        std::size_t n = 0;
        while (n < fields.size()) {
            std::size_t tab = line.find('\t');
            fields[n++] = line.substr(0, tab);
            if (tab == std::string_view::npos) break;
            line = line.substr(tab + 1);
        }
        f(fields, n);
    }
}

// "du4 zi5 teng2" -> key "du zi teng", tones "425"; false when a syllable lacks its digit.
bool keyOf(std::string_view pinyin, std::string &key, std::string &tones) {
    // A ':' turns the u before it into v (lu:4 -> key "lv"). A space that is not preceded by a
    // tone digit fails, which also rejects double spaces. An empty input returns false because no
    // digit was seen.
    key.clear();
    tones.clear();
    bool digit = false;
    for (char c : pinyin) {
        if (c >= '1' && c <= '5') {
            tones.push_back(c);
            digit = true;
        } else if (c == ' ') {
            if (!digit) return false;
            key.push_back(' ');
            digit = false;
        } else if (c == ':') {
            if (!key.empty() && key.back() == 'u') key.back() = 'v';
        } else {
            key.push_back(c);
        }
    }
    return digit;
}

} // namespace

bool LexiconKey(std::string_view pinyin, std::string &key, std::string &tones) { return keyOf(pinyin, key, tones); }

// ASCII letters are lowercased and tone-marked GBK letters are replaced by their plain letter, so
// "lǜ" gives plain "lv" with tone 4, initial l and final v. Any other byte, a lead byte at the
// end, or an empty result gives a default SyllableSound with plain empty, which callers treat as
// unread. Without a mark the tone stays 5, the neutral tone.
SyllableSound ParseSyllable(std::string_view g) {
    SyllableSound s;
    int tone = 5;
    const auto &marks = markedLetters();
    for (std::size_t i = 0; i < g.size();) {
        unsigned char c = static_cast<unsigned char>(g[i]);
        if (c < 0x80) {
            char l = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
            if (l < 'a' || l > 'z') return {};
            s.plain.push_back(l);
            ++i;
            continue;
        }
        if (i + 1 >= g.size()) return {};
        auto it = marks.find(c << 8 | static_cast<unsigned char>(g[i + 1]));
        if (it == marks.end()) return {};
        s.plain.push_back(it->second.letter);
        if (it->second.tone != 5) tone = it->second.tone;
        i += 2;
    }
    if (s.plain.empty()) return {};
    s.text = std::string(g);
    s.tone = tone;
    splitSyllable(s);
    return s;
}

// Converts numbered pinyin to tone-marked GBK pinyin, one syllable per space-separated group. For
// example "lu:4 xing2" becomes "lǜ xíng": lu: becomes lv, v is the last vowel and takes the mark;
// in xing the i takes it. A syllable whose digit is 5, or that has no digit, is left unmarked,
// with v written as ü.
std::string MarkedPinyin(std::string_view numbered) {
    std::string out;
    while (!numbered.empty()) {
        std::size_t sp = numbered.find(' ');
        std::string syl(numbered.substr(0, sp));
        numbered = sp == std::string_view::npos ? std::string_view() : numbered.substr(sp + 1);
        int tone = 5;
        if (!syl.empty() && syl.back() >= '1' && syl.back() <= '5') {
            tone = syl.back() - '0';
            syl.pop_back();
        }
        for (std::size_t p; (p = syl.find("u:")) != std::string::npos;) syl.replace(p, 2, "v");
        // The mark goes on a or e, on the o of ou, else on the last vowel.
        std::size_t at = syl.find_first_of("ae");
        // Marking the o of ou, or else the last of i/o/u/v, is what puts the mark on the second
        // vowel in liu2 -> liú and gui4 -> guì.
        if (at == std::string::npos) at = syl.find("ou");
        if (at == std::string::npos) at = syl.find_last_of("iouv");
        std::string u8;
        for (std::size_t i = 0; i < syl.size(); ++i) {
            const char *m = (i == at && tone <= 4) ? markOf(syl[i], tone) : nullptr;
            if (m) u8 += m;
            else if (syl[i] == 'v') u8 += "ü";
            else u8 += syl[i];
        }
        if (!out.empty()) out += ' ';
        out += gbk::G(u8);
    }
    return out;
}

// Each word line needs at least three fields (word, numbered pinyin, meaning); duplicate lines are
// appended again. Each unfortunate line needs four fields with a non-empty kind in the third. It
// reuses the entry with the same word and pinyin when there is one, else adds a new one, and then
// sets the kind and meaning. The reserve is sized to the number of newlines plus some slack.
std::shared_ptr<const Lexicon> Lexicon::build(std::string_view wordsTsv, std::string_view unfortunateTsv) {
    std::shared_ptr<Lexicon> lex(new Lexicon());
    lex->words_.reserve(static_cast<std::size_t>(std::count(wordsTsv.begin(), wordsTsv.end(), '\n')) + 64);
    lex->byKey_.reserve(lex->words_.capacity());
    std::string key, tones;
    // Adds a word (or finds it when `existing`), returning its index or UINT32_MAX.
    auto add = [&](std::string_view word, std::string_view pinyin, std::string_view meaning,
                   bool existing) -> std::uint32_t {
        // A word is rejected when its pinyin fails keyOf or when the number of tone digits differs
        // from its character count. Checking this first means no empty key bucket is created for a
        // rejected line.
        if (!keyOf(pinyin, key, tones) || tones.size() != gbk::charCount(word)) return UINT32_MAX;
        std::vector<std::uint32_t> &same = lex->byKey_[key];
        if (existing)
            for (std::uint32_t i : same)
                if (lex->words_[i].word == word && lex->words_[i].pinyin == pinyin) return i;
        auto idx = static_cast<std::uint32_t>(lex->words_.size());
        lex->words_.push_back({std::string(word), std::string(pinyin), tones, std::string(meaning), {}});
        same.push_back(idx);
        return idx;
    };
    forEachLine(wordsTsv, [&](const auto &f, std::size_t n) {
        if (n >= 3) add(f[0], f[1], f[2], false);
    });
    forEachLine(unfortunateTsv, [&](const auto &f, std::size_t n) {
        if (n < 4 || f[2].empty()) return;
        std::uint32_t idx = add(f[0], f[1], f[3], true);
        if (idx == UINT32_MAX) return;
        LexiconWord &w = lex->words_[idx];
        // unfortunate_ counts distinct words, so a word listed twice as unfortunate is counted
        // once while its kind and meaning take the later line.
        if (w.unfortunateKind.empty()) ++lex->unfortunate_;
        w.unfortunateKind = std::string(f[2]);
        w.meaning = std::string(f[3]);   // names the sense that makes the word unfortunate
    });
    return lex;
}

// Each file name is looked for in dir and then in dir/chars. Names are tried in order, so
// words.tsv.gz is preferred to words.tsv. A file that is missing, unreadable or not convertible to
// GBK contributes empty text, which build reads as no lines.
std::shared_ptr<const Lexicon> Lexicon::loadFromDir(const std::filesystem::path &dir) {
    auto locate = [&](const char *name) {
        for (const auto &p : {dir / name, dir / "chars" / name})
            if (std::filesystem::exists(p)) return p;
        return std::filesystem::path();
    };
    auto readGbk = [&](std::initializer_list<const char *> names) {
        for (const char *n : names) {
            std::filesystem::path p = locate(n);
            if (p.empty()) continue;
            auto text = tsv::readFile(p);
            if (!text) continue;
            // The files hold only what GBK can write; convert them whole, once.
            if (auto g = gbk::fromUtf8(*text)) return std::move(*g);
        }
        return std::string();
    };
    const std::string words = readGbk({"words.tsv.gz", "words.tsv"});
    const std::string unfortunate = readGbk({"unfortunate.tsv"});
    return build(words, unfortunate);
}

// The pointers point into this lexicon's storage and are valid only while it lives. An unknown key
// gives an empty vector.
std::vector<const LexiconWord *> Lexicon::find(std::string_view key) const {
    if (mapped_) return findMapped(key);
    std::vector<const LexiconWord *> out;
    auto it = byKey_.find(std::string(key));
    if (it != byKey_.end())
        for (std::uint32_t i : it->second) out.push_back(&words_[i]);
    return out;
}

bool SoundAnalysis::hasUnfortunate() const {
    return std::any_of(homophones.begin(), homophones.end(), [](const HomophoneMatch &m) { return m.audible(); });
}

// Warnings come out in a fixed order: tone warnings, then repeat warnings, then homophone
// warnings.
std::vector<std::string> SoundAnalysis::warnings() const {
    std::vector<std::string> all = toneWarnings;
    all.insert(all.end(), repeatWarnings.begin(), repeatWarnings.end());
    all.insert(all.end(), homophoneWarnings.begin(), homophoneWarnings.end());
    return all;
}

// Blanks are removed from both texts. surnameChars is set only when the name begins with the
// surname, so a surname that does not match is read as part of the name. read is indexed by
// character, so NameSyllables is expected to return one reading per character.
SoundAnalysis AnalyseSound(std::string_view fullName, std::string_view surname, const Lexicon &lex,
                           const CharTables &t) {
    SoundAnalysis a;
    std::string name, sur;
    for (char c : fullName)
        if (c != ' ') name.push_back(c);
    for (char c : surname)
        if (c != ' ') sur.push_back(c);
    a.characters = SplitCharacters(name);
    if (!sur.empty() && name.compare(0, sur.size(), sur) == 0) a.surnameChars = SplitCharacters(sur).size();
    const std::vector<std::string> read = NameSyllables(name, a.surnameChars, t);
    const int n = static_cast<int>(a.characters.size());
    for (int i = 0; i < n; ++i) {
        a.syllables.push_back(ParseSyllable(read[static_cast<std::size_t>(i)]));
        const int tone = a.syllables.back().tone;
        // For tones 2, 3, 4 the patterns are "2-3-4" and 平仄仄.
        if (i) a.tonePattern += '-';
        a.tonePattern += std::to_string(tone);
        a.levelPattern += T().level[tone];
    }
    auto ch = [&](int i) -> const std::string & { return a.characters[static_cast<std::size_t>(i)]; };
    auto syl = [&](int i) -> const SyllableSound & { return a.syllables[static_cast<std::size_t>(i)]; };

    // Tones.
    if (n >= 3 && syl(0).tone != 0 &&
        std::all_of(a.syllables.begin(), a.syllables.end(), [&](const SyllableSound &s) { return s.tone == syl(0).tone; }))
        a.toneWarnings.push_back(T().allSameTone + T().toneName[syl(0).tone] + T().flat);
    // This flags two third tones at the end of the name, but only when the name has at least one
    // given character; with a one-character given name the pair includes the last surname
    // character.
    if (n >= 2 && n > static_cast<int>(a.surnameChars) && syl(n - 1).tone == 3 && syl(n - 2).tone == 3)
        a.toneWarnings.push_back(inQuotes(ch(n - 2)) + inQuotes(ch(n - 1)) + T().thirdThird);

    // Repeats. A doubled character (明明) is meant to repeat and is left alone.
    bool sameInitialAll = n >= 3 && !syl(0).initial.empty();
    bool sameCharAll = true;
    for (int i = 1; i < n; ++i) {
        sameInitialAll = sameInitialAll && syl(i).initial == syl(0).initial;
        sameCharAll = sameCharAll && ch(i) == ch(0);
    }
    if (sameInitialAll && !sameCharAll)
        a.repeatWarnings.push_back(T().allInitial + syl(0).initial + T().twisty);
    // Adjacent pairs are skipped when either side is unread or the two characters are identical.
    // An identical reading gives only the same-sound warning (continue). The pair's same-initial
    // warning is dropped when the whole-name one already covers it.
    for (int i = 0; i + 1 < n; ++i) {
        const SyllableSound &x = syl(i), &y = syl(i + 1);
        if (x.plain.empty() || y.plain.empty() || ch(i) == ch(i + 1)) continue;
        const std::string pair = inQuotes(ch(i)) + inQuotes(ch(i + 1));
        if (x.plain == y.plain) {
            a.repeatWarnings.push_back(pair + T().sameSound + x.plain + T().likeDoubled);
            continue;
        }
        if (!x.initial.empty() && x.initial == y.initial && !sameInitialAll)
            a.repeatWarnings.push_back(pair + T().sameInitial + x.initial + T().awkward);
        if (!x.final.empty() && x.final == y.final)
            a.repeatWarnings.push_back(pair + T().sameFinal + (x.final == "-i" ? std::string("i") : x.final) + T().blurred);
    }

    // Homophones: every run of two or more adjacent syllables with readings.
    for (int first = 0; first < n; ++first) {
        std::string key;
        for (int last = first + 1; last <= n; ++last) {
            const SyllableSound &s = syl(last - 1);
            if (s.plain.empty()) break;
            if (last - first > 1) key += ' ';
            key += s.plain;
            if (last - first < 2) continue;
            for (const LexiconWord *w : lex.find(key)) {
                HomophoneMatch m;
                m.word = w;
                m.first = first;
                m.last = last;
                m.unfortunate = !w->unfortunateKind.empty();
                m.exact = true;
                for (int i = first; i < last; ++i) {
                    const char wt = w->tones[static_cast<std::size_t>(i - first)];
                    m.exact = m.exact && wt - '0' == syl(i).tone;
                }
                a.homophones.push_back(m);
            }
        }
    }
    // Order: audible matches first, then unfortunate ones, then exact ones, then longer runs, then
    // earlier starts. The sort is stable, so ties keep their discovery order.
    std::stable_sort(a.homophones.begin(), a.homophones.end(), [](const HomophoneMatch &x, const HomophoneMatch &y) {
        auto rank = [](const HomophoneMatch &m) {
            return std::make_tuple(!m.audible(), !m.unfortunate, !m.exact, -(m.last - m.first), m.first);
        };
        return rank(x) < rank(y);
    });
    for (const HomophoneMatch &m : a.homophones) {
        if (!m.audible()) continue;
        // A match covering the whole name says 全名 instead of quoting its characters.
        const std::string where = (m.first == 0 && m.last == n) ? T().whole : inQuotes(joinChars(a.characters, m.first, m.last));
        a.homophoneWarnings.push_back(where + T().readsAs + inQuotes(m.word->word) + T().lp + MarkedPinyin(m.word->pinyin) +
                                      T().comma + m.word->meaning + T().unfortunate + m.word->unfortunateKind + T().rpStop);
    }
    return a;
}

namespace {

// The screening's question, "does any run of this name sound like an
// unfortunate word", asked of the unfortunate words alone (a few thousand keys)
// and of a per-character cache of first readings, with the answer AnalyseSound
// gives: no lexicon lookup, no allocation for a name of whole characters. A
// name it cannot read the short way (a byte GBK would not start a character
// with, a run longer than the longest word) is left to the full analysis.
class UnfortunateScreen {
public:
    // Each distinct syllable of the unfortunate keys gets a 16-bit id in order of first sight. A
    // word's key packs (id + 1) for up to four syllables into 16-bit lanes, with lane 0 for the
    // first syllable. For example ids 3 and 7 give 4 | 8 << 16 = 524292, and an empty lane stays
    // 0. Only words of two to four syllables are stored, while longest_ records the longest word
    // of any length. Cache slots start at 0, meaning not yet computed.
    UnfortunateScreen(const Lexicon &lex, const CharTables &t) : t_(t), cache_(new std::atomic<std::uint32_t>[1u << 16]) {
        for (unsigned i = 0; i < (1u << 16); ++i) cache_[i].store(0, std::memory_order_relaxed);
        for (const Lexicon::Unfortunate &u : lex.unfortunateWords()) {
            std::uint64_t key = 0;
            std::size_t n = 0;
            for (std::size_t from = 0; from <= u.key.size(); ++n) {
                std::size_t sp = u.key.find(' ', from);
                if (sp == std::string::npos) sp = u.key.size();
                const auto id = ids_.try_emplace(u.key.substr(from, sp - from), static_cast<std::uint16_t>(ids_.size())).first->second;
                if (n < 4) key |= static_cast<std::uint64_t>(id + 1) << (16 * n);
                from = sp + 1;
            }
            longest_ = std::max(longest_, n);
            if (n >= 2 && n <= 4) tones_[key].push_back(u.tones);
        }
    }

    std::optional<bool> test(std::string_view fullName, std::string_view surname) const {
        // thread_local buffers are reused between calls, so repeated tests on one thread do not
        // allocate for names of whole characters.
        thread_local std::string name, sur;
        name.clear();
        sur.clear();
        for (char c : fullName)
            if (c != ' ') name.push_back(c);
        for (char c : surname)
            if (c != ' ') sur.push_back(c);
        // ids_.size() >= kUnknown means ids could collide with the unknown marker or wrap in 16
        // bits, so the screen gives no answer.
        if (!plain(name) || !plain(sur) || ids_.size() >= kUnknown) return std::nullopt;
        thread_local std::vector<std::uint32_t> sounds;
        sounds.clear();
        std::size_t surnameChars = 0;
        const std::vector<std::uint32_t> *surSounds = nullptr;
        // The surname's readings replace those of its leading characters, and surnameChars counts
        // those readings.
        if (!sur.empty() && name.compare(0, sur.size(), sur) == 0) {
            surSounds = &surnameSounds(sur);
            surnameChars = surSounds->size();
        }
        thread_local std::vector<std::size_t> starts;
        starts.clear();
        for (std::size_t p = 0; p < name.size();) {
            const auto c = static_cast<unsigned char>(name[p]);
            // plain() has already checked that a byte of 0x81 or more starts a two-byte character
            // with its second byte present. A one-byte character gets kComputed alone, with no
            // kRead, so it ends any run.
            const std::size_t w = c >= 0x81 ? 2 : 1;
            starts.push_back(p);
            if (sounds.size() < surnameChars) sounds.push_back((*surSounds)[sounds.size()]);
            else sounds.push_back(w == 2 ? soundOf(c << 8 | static_cast<unsigned char>(name[p + 1])) : kComputed);
            p += w;
        }
        starts.push_back(name.size());
        // A run of the given name that is a word is read as the word (not
        // character by character): such a name goes to the full analysis.
        const NameReadings &words = NameReadings::standard();
        // Only given-name runs of two or three characters are checked. Such a word is read as a
        // whole by the full analysis, so the per-character readings here would not give the same
        // answer.
        for (std::size_t first = surnameChars; first < sounds.size(); ++first)
            for (std::size_t len = 2; len <= 3 && first + len <= sounds.size(); ++len)
                if (words.word(std::string_view(name).substr(starts[first], starts[first + len] - starts[first])))
                    return std::nullopt;
        const std::size_t n = sounds.size();
        for (std::size_t first = 0; first < n; ++first) {
            std::uint64_t key = 0;
            for (std::size_t last = first + 1; last <= n; ++last) {
                const std::uint32_t s = sounds[last - 1];
                // A run ends at an unread syllable or at a syllable no unfortunate word contains.
                // Runs beyond four syllables cannot be packed into the key, so the screen gives up
                // only when a longer unfortunate word exists.
                if (!(s & kRead)) break;
                const std::size_t len = last - first;
                if (len > 4) {
                    if (longest_ > 4) return std::nullopt;
                    break;
                }
                const std::uint32_t id = s >> 8;
                if (id == kUnknown) break;   // no unfortunate word has this syllable
                key |= static_cast<std::uint64_t>(id + 1) << (16 * (len - 1));
                if (len < 2) continue;
                const auto it = tones_.find(key);
                if (it == tones_.end()) continue;
                // A run of three or four syllables counts whatever its tones. A two-syllable run
                // counts only when some stored tone string matches the name's tones, read from
                // bits 2 to 4 of each sound.
                if (len >= 3) return true;   // heard whatever the tones
                for (const std::string &tones : it->second) {
                    bool exact = tones.size() == len;
                    for (std::size_t i = 0; exact && i < len; ++i)
                        exact = static_cast<std::uint32_t>(tones[i] - '0') == (sounds[first + i] >> 2 & 7);
                    if (exact) return true;
                }
            }
        }
        return false;
    }

private:
    // Layout of a sound value: bit 0 kComputed, set on every stored value so that a filled cache
    // slot is non-zero; bit 1 kRead; bits 2 to 4 the tone; bits 8 and up the syllable id. kUnknown
    // is the id of a syllable found in no unfortunate word.
    static constexpr std::uint32_t kComputed = 1, kRead = 2, kUnknown = 0xFFFF;

    // Whole characters and bytes below 0x7B only: there the two ways of
    // splitting a name into characters agree.
    static bool plain(std::string_view s) {
        // For example a byte of 0x7B to 0x80, a byte of 0xFF, or a lead byte at the end makes the
        // text not plain.
        for (std::size_t p = 0; p < s.size();) {
            const auto c = static_cast<unsigned char>(s[p]);
            if (c < 0x7B) ++p;
            else if (c >= 0x81 && c <= 0xFE && p + 1 < s.size()) p += 2;
            else return false;
        }
        return true;
    }

    // For example tone 2 with id 5 encodes as 1 | 2 | 2 << 2 | 5 << 8 = 1291. An unreadable
    // syllable encodes as kComputed alone.
    std::uint32_t encode(std::string_view reading) const {
        const SyllableSound s = ParseSyllable(reading);
        if (s.plain.empty()) return kComputed;
        const auto it = ids_.find(s.plain);
        const std::uint32_t id = it == ids_.end() ? kUnknown : it->second;
        return kComputed | kRead | static_cast<std::uint32_t>(s.tone) << 2 | id << 8;
    }

    // code is (lead << 8 | trail). The character is read on its own (no surname) and its first
    // reading is taken; the relaxed atomics only publish the computed value per slot.
    std::uint32_t soundOf(unsigned code) const {
        std::uint32_t v = cache_[code].load(std::memory_order_relaxed);
        if (v) return v;
        const std::string unit{static_cast<char>(code >> 8), static_cast<char>(code & 0xFF)};
        v = encode(NameSyllables(unit, 0, t_).front());
        cache_[code].store(v, std::memory_order_relaxed);
        return v;
    }

    // A per-thread memo of the last (screen, surname) pair; the returned reference stays the same
    // until this thread asks for a different surname or screen. The whole surname is read as a
    // surname, its character count passed as surnameChars.
    const std::vector<std::uint32_t> &surnameSounds(const std::string &sur) const {
        thread_local const UnfortunateScreen *owner = nullptr;
        thread_local std::string last;
        thread_local std::vector<std::uint32_t> sounds;
        if (owner != this || last != sur) {
            sounds.clear();
            for (const std::string &r : NameSyllables(sur, SplitCharacters(sur).size(), t_)) sounds.push_back(encode(r));
            owner = this;
            last = sur;
        }
        return sounds;
    }

    const CharTables &t_;
    std::unordered_map<std::string, std::uint16_t> ids_;
    // Maps a packed syllable key to the tone strings of every unfortunate word with that sound.
    std::unordered_map<std::uint64_t, std::vector<std::string>> tones_;
    // The syllable count of the longest unfortunate word; more than four means runs longer than
    // four can't be judged here.
    std::size_t longest_ = 0;
    // 65536 slots, one per possible two-byte code, each holding 0 or an encoded sound.
    std::unique_ptr<std::atomic<std::uint32_t>[]> cache_;
};

} // namespace

// The screen is built once, from the standard lexicon and tables, on the first call. The full
// analysis runs only when the screen returns no answer.
bool HasUnfortunateHomophone(std::string_view gbkFullName, std::string_view gbkSurname) {
    static const UnfortunateScreen screen(Lexicon::standard(), CharTables::standard());
    if (const auto quick = screen.test(gbkFullName, gbkSurname)) return *quick;
    return AnalyseSound(gbkFullName, gbkSurname).hasUnfortunate();
}

} // namespace zudora::naming
