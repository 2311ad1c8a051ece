#include "naming/char_tables.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <unordered_map>

#include "base/gbk.h"
#include "base/paths.h"
#include "base/tsv.h"

namespace zudora::naming {
namespace {

constexpr std::size_t kCodes = 1u << 16;
constexpr std::uint16_t kNotFound16 = 0xFFFF;

unsigned char byteAt(std::string_view s, std::size_t i) { return static_cast<unsigned char>(s[i]); }

// Width of the unit starting at i: two bytes for a lead byte >= 0x80 (one at
// the very end of the text), else one.
std::size_t unitWidth(std::string_view s, std::size_t i) {
    return std::min<std::size_t>(gbk::charWidth(byteAt(s, i)), s.size() - i);
}

// The code of a text that is exactly one whole unit, or -1: an ASCII byte is
// its own code, a two-byte character lead<<8|trail.
int unitCode(std::string_view ch) {
    if (ch.size() == 1 && byteAt(ch, 0) < 0x80) return byteAt(ch, 0);
    if (ch.size() == 2 && byteAt(ch, 0) >= 0x80) return (byteAt(ch, 0) << 8) | byteAt(ch, 1);
    return -1;
}

// Visits every whole unit of a listed text with its position and code.
template <class F> void forEachUnit(std::string_view text, F f) {
    for (std::size_t p = 0; p < text.size();) {
        std::size_t w = unitWidth(text, p);
        int code = unitCode(text.substr(p, w));
        if (code >= 0) f(p, w, static_cast<unsigned>(code));
        p += w;
    }
}

// First position, at a unit boundary, where the needle starts; npos if none.
std::size_t findAtBoundary(std::string_view text, std::string_view needle) {
    if (needle.empty()) return std::string_view::npos;
    for (std::size_t p = 0; p < text.size(); p += unitWidth(text, p))
        if (text.compare(p, needle.size(), needle) == 0) return p;
    return std::string_view::npos;
}

// The text from `from` up to the next comma (or the end).
std::string_view untilComma(std::string_view text, std::size_t from) {
    std::size_t c = text.find(',', from);
    return text.substr(from, c == std::string_view::npos ? std::string_view::npos : c - from);
}

// Leading decimal digits as an integer; 0 when the text does not start with one.
int leadingNumber(std::string_view s) {
    int v = 0;
    for (char c : s) {
        if (c < '0' || c > '9') break;
        v = std::min(v * 10 + (c - '0'), 65534);
    }
    return v;
}

} // namespace

const std::string &ElementName(FiveElement e) {
    static const std::array<std::string, 6> names = {
        std::string(), gbk::G("金"), gbk::G("木"), gbk::G("水"), gbk::G("火"), gbk::G("土")};
    return names[static_cast<std::size_t>(e)];
}

FiveElement ElementFromName(std::string_view g) {
    for (int e = 1; e <= 5; ++e)
        if (g == ElementName(static_cast<FiveElement>(e))) return static_cast<FiveElement>(e);
    return FiveElement::None;
}

std::shared_ptr<const CharTables> CharTables::build(const CharTableSources &src) {
    std::shared_ptr<CharTables> t(new CharTables());
    for (const auto &[elem, chars] : src.elementLists)
        t->elementLists_.emplace_back(ElementFromName(gbk::G(elem)), gbk::G(chars));
    for (const auto &[count, chars] : src.kangxiLists)
        t->kangxiLists_.emplace_back(count, gbk::G(chars));
    std::stable_sort(t->kangxiLists_.begin(), t->kangxiLists_.end(),
                     [](const auto &a, const auto &b) { return a.first < b.first; });

    // The stroke and pinyin tables are the dictionary rows written one after
    // another: character, count, ","; character, readings, ",".
    for (const auto &row : src.dictionary) {
        std::string zi = gbk::G(row.zi);
        t->strokeTable_ += zi;
        if (!row.bihua.empty()) {
            // A count that is not a small non-negative number (a damaged data
            // file) is left out, as if the row had none.
            double v = std::atof(row.bihua.c_str());
            if (v >= 0 && v < 65535) t->strokeTable_ += std::to_string(static_cast<long long>(v));
        }
        t->strokeTable_ += ',';
        t->pinyinTable_ += zi;
        t->pinyinTable_ += gbk::G(row.pinyin);
        t->pinyinTable_ += ',';
        ++t->strokeEntries_;
    }
    t->allReadings_.assign(kCodes, -1);
    for (const auto &row : src.dictionary) {
        int a = unitCode(gbk::G(row.zi));
        if (a >= 0x8000 && t->allReadings_[a] < 0) {
            t->allReadings_[a] = static_cast<std::int32_t>(t->allReadingTexts_.size());
            t->allReadingTexts_.push_back(gbk::G(row.pinyin));
        }
    }

    t->traditional_.assign(kCodes, 0);
    for (const auto &[s, tr] : src.traditional) {
        int a = unitCode(gbk::G(s)), b = unitCode(gbk::G(tr));
        if (a >= 0x8000 && b >= 0x8000 && t->traditional_[a] == 0) t->traditional_[a] = static_cast<std::uint16_t>(b);
    }
    t->fallback_.assign(kCodes, -1);
    std::unordered_map<std::string, std::int32_t> seen; // one copy of each distinct reading
    for (const auto &[ch, py] : src.fallbackPinyin) {
        int a = unitCode(gbk::G(ch));
        if (a >= 0x8000 && t->fallback_[a] < 0) {
            auto [it, added] = seen.try_emplace(gbk::G(py), static_cast<std::int32_t>(t->fallbackReadings_.size()));
            if (added) t->fallbackReadings_.push_back(it->first);
            t->fallback_[a] = it->second;
        }
    }
    for (const auto &[name, syllables] : src.surnameReadings) {
        std::vector<std::string> parts;
        std::string_view rest = syllables;
        while (!rest.empty()) {
            std::size_t b = rest.find(' ');
            if (b != 0) parts.push_back(gbk::G(std::string(rest.substr(0, b))));
            rest = b == std::string_view::npos ? std::string_view() : rest.substr(b + 1);
        }
        t->addSurnameReading(gbk::G(name), std::move(parts));
    }
    t->index();
    return t;
}

void CharTables::addSurnameReading(std::string surname, std::vector<std::string> syllables) {
    // One syllable per character, or the line is not used.
    if (surname.empty() || gbk::charCount(surname) != syllables.size()) return;
    auto it = std::lower_bound(surnameReadings_.begin(), surnameReadings_.end(), surname,
                               [](const auto &e, const std::string &k) { return e.first < k; });
    if (it != surnameReadings_.end() && it->first == surname) return;   // the first line wins
    surnameReadings_.emplace(it, std::move(surname), std::move(syllables));
}

void CharTables::index() {
    element_.assign(kCodes, 0);
    for (const auto &[elem, text] : elementLists_)
        forEachUnit(text, [&](std::size_t, std::size_t, unsigned code) { element_[code] = static_cast<std::uint8_t>(elem); });

    kangxi_.assign(kCodes, 0);
    for (const auto &[count, text] : kangxiLists_)
        forEachUnit(text, [&](std::size_t, std::size_t, unsigned code) {
            kangxi_[code] = static_cast<std::uint8_t>(std::clamp(count, 0, 255));
        });

    strokes_.assign(kCodes, kNotFound16);
    std::string_view st(strokeTable_);
    forEachUnit(st, [&](std::size_t p, std::size_t w, unsigned code) {
        if (strokes_[code] == kNotFound16)
            strokes_[code] = static_cast<std::uint16_t>(leadingNumber(untilComma(st, p + w)));
    });

    reading_.assign(kCodes, -1);
    std::string_view pt(pinyinTable_);
    std::unordered_map<std::string_view, std::int32_t> seen; // one copy of each distinct reading
    forEachUnit(pt, [&](std::size_t p, std::size_t w, unsigned code) {
        if (reading_[code] < 0) {
            auto [it, added] = seen.try_emplace(untilComma(pt, p + w), static_cast<std::int32_t>(readings_.size()));
            if (added) readings_.emplace_back(it->first);
            reading_[code] = it->second;
        }
    });
}

std::shared_ptr<const CharTables> CharTables::loadFromDir(const std::filesystem::path &dir) {
    CharTableSources src;
    // The character tables sit in dir/chars (as the build stages them) or in dir itself.
    auto locate = [&](const char *file) {
        std::filesystem::path p = dir / "chars" / file;
        return std::filesystem::exists(p) ? p : dir / file;
    };
    auto pairs = [&](const char *file, auto add) {
        tsv::forEachRow(locate(file), [&](const tsv::Row &r) {
            if (r.size() >= 2) add(r[0], r[1]);
        });
    };
    pairs("elements.tsv", [&](const std::string &a, const std::string &b) { src.elementLists.emplace_back(a, b); });
    pairs("kangxi.tsv", [&](const std::string &a, const std::string &b) {
        int n = 0;
        auto [ptr, ec] = std::from_chars(a.data(), a.data() + a.size(), n);
        if (ec == std::errc() && ptr == a.data() + a.size()) src.kangxiLists.emplace_back(n, b);
    });
    pairs("traditional.tsv", [&](const std::string &a, const std::string &b) { src.traditional.emplace_back(a, b); });
    pairs("gb2312_pinyin.tsv", [&](const std::string &a, const std::string &b) { src.fallbackPinyin.emplace_back(a, b); });
    pairs("surname_pinyin.tsv", [&](const std::string &a, const std::string &b) { src.surnameReadings.emplace_back(a, b); });

    // The dictionary: only id, zi, bihua and pinyin are needed, so the long
    // explanation fields are neither split out nor unescaped.
    std::filesystem::path dict = locate("字典.tsv.gz");
    if (!std::filesystem::exists(dict)) dict = locate("字典.tsv");
    if (auto text = tsv::readFile(dict)) {
        std::string_view all(*text);
        int cId = -1, cZi = -1, cBihua = -1, cPinyin = -1;
        std::vector<std::pair<double, CharTableSources::DictEntry>> rows;
        bool header = true;
        std::size_t pos = 0;
        while (pos < all.size()) {
            std::size_t nl = all.find('\n', pos);
            std::string_view line = all.substr(pos, nl == std::string_view::npos ? std::string_view::npos : nl - pos);
            pos = nl == std::string_view::npos ? all.size() : nl + 1;
            if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
            if (line.empty()) continue;
            std::vector<std::string_view> f;
            for (std::size_t s = 0;;) {
                std::size_t tab = line.find('\t', s);
                f.push_back(line.substr(s, tab == std::string_view::npos ? std::string_view::npos : tab - s));
                if (tab == std::string_view::npos) break;
                s = tab + 1;
            }
            if (header) {
                for (int i = 0; i < static_cast<int>(f.size()); ++i) {
                    if (f[i] == "id") cId = i;
                    else if (f[i] == "zi") cZi = i;
                    else if (f[i] == "bihua") cBihua = i;
                    else if (f[i] == "pinyin") cPinyin = i;
                }
                header = false;
                if (cZi < 0 || cBihua < 0 || cPinyin < 0) break;
                continue;
            }
            auto field = [&](int c) { return c >= 0 && c < static_cast<int>(f.size()) ? tsv::unescape(f[c]) : std::string(); };
            double id = cId >= 0 ? std::atof(field(cId).c_str()) : static_cast<double>(rows.size());
            rows.push_back({id, {field(cZi), field(cBihua), field(cPinyin)}});
        }
        std::stable_sort(rows.begin(), rows.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
        src.dictionary.reserve(rows.size());
        for (auto &r : rows) src.dictionary.push_back(std::move(r.second));
    }
    return build(src);
}

std::shared_ptr<const CharTables> CharTables::loadStandard(const std::filesystem::path &dir, std::string *notice) {
    const std::filesystem::path snapshot = dir / "chars.bin";
    SnapshotState state = SnapshotState::Missing;
    if (auto t = loadSnapshot(snapshot, &state)) return t;
    auto t = loadFromDir(dir);
    if (state == SnapshotState::Missing || t->strokeEntries() == 0) return t;
    // The next process should not pay for the same fault: put a sound snapshot
    // back when the folder lets us (an installed program's folder usually does not).
    const bool rewritten = t->writeSnapshot(snapshot, dir);
    if (state == SnapshotState::Damaged && notice)
        *notice = "字符表快照 " + snapshot.string() + " 已损坏，" +
                  (rewritten ? "已从数据文件重建。" : "本次改从数据文件读取（无法重写该文件）。");
    return t;
}

const CharTables &CharTables::standard() {
    static std::once_flag once;
    static std::shared_ptr<const CharTables> tables;
    std::call_once(once, [] {
        std::string notice;
        tables = loadStandard(programDataDir(), &notice);
        if (!notice.empty()) std::fprintf(stderr, "%s\n", notice.c_str());
    });
    return *tables;
}

bool CharTables::consistent() const {
    auto sized = [](const auto &v) { return v.size() == kCodes; };
    auto indexesInto = [](const std::vector<std::int32_t> &idx, std::size_t n) {
        return std::all_of(idx.begin(), idx.end(), [n](std::int32_t i) { return i >= -1 && (i < 0 || static_cast<std::size_t>(i) < n); });
    };
    auto isElement = [](auto e) { return static_cast<unsigned>(e) <= static_cast<unsigned>(FiveElement::Earth); };
    return sized(element_) && sized(kangxi_) && sized(strokes_) && sized(reading_) && sized(traditional_) &&
           sized(fallback_) && sized(allReadings_) && indexesInto(reading_, readings_.size()) &&
           indexesInto(fallback_, fallbackReadings_.size()) && indexesInto(allReadings_, allReadingTexts_.size()) &&
           std::all_of(element_.begin(), element_.end(), isElement) &&
           std::all_of(elementLists_.begin(), elementLists_.end(), [&](const auto &e) { return isElement(e.first); }) &&
           std::is_sorted(surnameReadings_.begin(), surnameReadings_.end(),
                          [](const auto &a, const auto &b) { return a.first < b.first; });
}

// ---- lookups ----

FiveElement CharTables::elementByScan(std::string_view ch) const {
    FiveElement e = FiveElement::None;
    for (const auto &[elem, text] : elementLists_)
        if (findAtBoundary(text, ch) != std::string_view::npos) e = elem;
    return e;
}

int CharTables::kangxiListByScan(std::string_view ch) const {
    int n = 0;
    for (const auto &[count, text] : kangxiLists_)
        if (findAtBoundary(text, ch) != std::string_view::npos) n = count;
    return n;
}

int CharTables::strokesByScan(std::string_view ch) const {
    std::size_t p = findAtBoundary(strokeTable_, ch);
    if (p == std::string_view::npos) return 0;
    return leadingNumber(untilComma(strokeTable_, p + ch.size()));
}

std::optional<std::string> CharTables::readingByScan(std::string_view ch) const {
    // A single-byte unit has no reading (it would match inside a listed reading), nor has a
    // lead byte cut off at the end of a text (it would match the first half of a character).
    if (ch.size() < 2 || byteAt(ch, 0) < 0x80) return std::nullopt;
    std::size_t p = findAtBoundary(pinyinTable_, ch);
    if (p == std::string_view::npos) return std::nullopt;
    return std::string(untilComma(pinyinTable_, p + ch.size()));
}

FiveElement CharTables::elementCode(std::string_view ch) const {
    int code = unitCode(ch);
    return code >= 0 ? static_cast<FiveElement>(element_[code]) : elementByScan(ch);
}

int CharTables::kangxiByCode(unsigned code) const {
    if (int n = kangxi_[code]; n >= 1) return n;
    unsigned tr = traditional_[code] ? traditional_[code] : code;
    if ((tr >> 8) < 127) return 0;
    std::uint16_t v = strokes_[tr];
    return v == kNotFound16 ? 0 : v;
}

int CharTables::kangxi(std::string_view ch) const {
    int code = unitCode(ch);
    if (code >= 0x8000) return kangxiByCode(static_cast<unsigned>(code));
    int n = code >= 0 ? kangxi_[code] : kangxiListByScan(ch);
    if (n >= 1) return n;
    return strokes(traditionalOf(ch));
}

int CharTables::strokes(std::string_view ch) const {
    if (ch.empty() || byteAt(ch, 0) < 127) return 0;
    std::string_view first = ch.substr(0, unitWidth(ch, 0));
    int code = unitCode(first);
    if (code < 0) return strokesByScan(first);
    std::uint16_t v = strokes_[code];
    return v == kNotFound16 ? 0 : v;
}

std::optional<std::string> CharTables::reading(std::string_view ch) const {
    if (ch.size() < 2 || byteAt(ch, 0) < 0x80) return std::nullopt;
    int code = unitCode(ch);
    if (code < 0) return readingByScan(ch);
    const std::int32_t i = reading_[code];
    if (i < 0 || static_cast<std::size_t>(i) >= readings_.size()) return std::nullopt;
    return readings_[static_cast<std::size_t>(i)];
}

std::string CharTables::fallbackReading(std::string_view ch) const {
    int code = unitCode(ch);
    if (code < 0x8000) return {};
    const std::int32_t i = fallback_[code];
    if (i < 0 || static_cast<std::size_t>(i) >= fallbackReadings_.size()) return {};
    return fallbackReadings_[static_cast<std::size_t>(i)];
}

std::string CharTables::traditionalOf(std::string_view text) const {
    std::string out;
    out.reserve(text.size());
    for (std::size_t p = 0; p < text.size();) {
        std::size_t w = unitWidth(text, p);
        int code = unitCode(text.substr(p, w));
        if (code >= 0x8000 && traditional_[code]) {
            out.push_back(static_cast<char>(traditional_[code] >> 8));
            out.push_back(static_cast<char>(traditional_[code] & 0xFF));
        } else {
            out.append(text.substr(p, w));
        }
        p += w;
    }
    return out;
}

// ---- operations ----

std::vector<std::string> SplitCharacters(std::string_view text) {
    std::vector<std::string> out;
    if (text.find_first_not_of(' ') == std::string_view::npos) return out;
    for (std::size_t p = 0; p < text.size();) {
        std::size_t w = byteAt(text, p) < 123 ? 1 : std::min<std::size_t>(2, text.size() - p);
        out.emplace_back(text.substr(p, w));
        p += w;
    }
    return out;
}

std::string ElementOfChar(std::string_view ch, const CharTables &t) { return ElementName(t.elementCode(ch)); }
int StrokesOfChar(std::string_view ch, const CharTables &t) { return t.strokes(ch); }
int KangxiStrokesOfChar(std::string_view ch, const CharTables &t) { return t.kangxi(ch); }
std::string TraditionalOf(std::string_view text, const CharTables &t) { return t.traditionalOf(text); }

namespace {
template <class F> std::string joined(std::string_view name, F value) {
    std::string out;
    bool first = true;
    for (const auto &c : SplitCharacters(name)) {
        if (!first) out += '-';
        first = false;
        out += value(c);
    }
    return out;
}
} // namespace

std::string ElementText(std::string_view name, const CharTables &t) {
    return joined(name, [&](const std::string &c) { return ElementOfChar(c, t); });
}
std::string StrokeText(std::string_view name, const CharTables &t) {
    return joined(name, [&](const std::string &c) { return std::to_string(t.strokes(c)); });
}
std::string KangxiStrokeText(std::string_view name, const CharTables &t) {
    return joined(name, [&](const std::string &c) { return std::to_string(t.kangxi(c)); });
}

std::optional<std::vector<std::string>> CharTables::surnameReading(std::string_view surname) const {
    auto it = std::lower_bound(surnameReadings_.begin(), surnameReadings_.end(), surname,
                               [](const auto &e, std::string_view k) { return e.first < k; });
    if (it == surnameReadings_.end() || it->first != surname) return std::nullopt;
    return it->second;
}

std::vector<std::string> CharTables::allReadings(std::string_view ch) const {
    std::vector<std::string> out;
    int code = unitCode(ch);
    if (code < 0x8000) return out;
    const std::int32_t i = allReadings_[code];
    if (i < 0 || static_cast<std::size_t>(i) >= allReadingTexts_.size()) return out;
    std::string_view rest = allReadingTexts_[static_cast<std::size_t>(i)];
    while (!rest.empty()) {
        std::size_t c = rest.find(',');
        if (c != 0) out.emplace_back(rest.substr(0, c));
        rest = c == std::string_view::npos ? std::string_view() : rest.substr(c + 1);
    }
    return out;
}

namespace {
std::string firstReading(std::string_view unit, const CharTables &t) {
    if (auto r = t.reading(unit)) return *r;
    return t.fallbackReading(unit);
}
} // namespace

std::vector<std::string> NameSyllables(std::string_view name, std::size_t surnameChars, const CharTables &t,
                                       const NameReadings &r) {
    const std::vector<std::string> units = gbk::chars(name);
    surnameChars = std::min(surnameChars, units.size());
    std::vector<std::string> out;
    out.reserve(units.size());
    std::optional<std::vector<std::string>> whole;
    if (surnameChars > 1) {
        std::size_t bytes = 0;
        for (std::size_t i = 0; i < surnameChars; ++i) bytes += units[i].size();
        whole = t.surnameReading(name.substr(0, bytes));
    }
    for (std::size_t i = 0; i < surnameChars; ++i) {
        if (whole) { out.push_back((*whole)[i]); continue; }
        if (auto own = t.surnameReading(units[i])) { out.push_back(own->front()); continue; }
        out.push_back(firstReading(units[i], t));
    }
    // The given name: a run that is a listed word (longest first) reads as the word, any
    // other character by its name reading, else its first reading.
    for (std::size_t i = surnameChars; i < units.size();) {
        std::optional<std::vector<std::string>> word;
        std::size_t len = std::min<std::size_t>(3, units.size() - i);
        for (; len >= 2 && !word; --len) {
            std::string run;
            for (std::size_t k = i; k < i + len; ++k) run += units[k];
            word = r.word(run);
            if (word) break;
        }
        if (word) {
            out.insert(out.end(), word->begin(), word->end());
            i += word->size();
            continue;
        }
        if (auto pref = r.preferred(units[i])) out.push_back(*pref);
        else out.push_back(firstReading(units[i], t));
        ++i;
    }
    return out;
}

std::string PinyinText(std::string_view name, std::size_t surnameChars, const CharTables &t) {
    std::string out;
    for (const auto &s : NameSyllables(name, surnameChars, t)) {
        out += s;
        out += ' ';
    }
    return out;
}

std::string PinyinText(std::string_view name, const CharTables &t) {
    std::string out;
    for (const std::string &unit : gbk::chars(name)) {
        out += firstReading(unit, t);
        out += ' ';
    }
    return out;
}

std::string PinyinText(std::string_view name, std::string_view surname, const CharTables &t) {
    if (surname.empty() || name.substr(0, surname.size()) != surname) return PinyinText(name, 0, t);
    return PinyinText(name, gbk::charCount(surname), t);
}

FiveElement ElementCodeOfNumber(int n) {
    switch (n) {
    case 1: case 2: return FiveElement::Wood;
    case 3: case 4: return FiveElement::Fire;
    case 5: case 6: return FiveElement::Earth;
    case 7: case 8: return FiveElement::Metal;
    case 9: case 10: return FiveElement::Water;
    default: return FiveElement::None;
    }
}

std::string ElementOfNumber(int n) { return ElementName(ElementCodeOfNumber(n)); }

} // namespace zudora::naming
