/*
 * Builds and answers per-character lookups for GBK text: five-element class, Kangxi and plain
 * stroke counts, readings, traditional forms and surname readings. build turns parsed sources into
 * a BuiltTables. It first writes the dictionary rows one after another into comma-separated stroke
 * and pinyin tables, then indexes every listed character into 65536-entry arrays keyed by its unit
 * code. CharTables keeps that BuiltTables alive and views it. loadFromDir parses the TSV files
 * into CharTableSources, loadStandard prefers the chars.bin snapshot and falls back to the files,
 * and standard() loads once per process. Lookups use the arrays for a text that is one whole unit,
 * scan the original lists otherwise, and the name functions join per-character results into dash-
 * or blank-separated text.
 */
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

// One slot per possible unit code: a single byte below 0x80, or lead<<8|trail of a two-byte
// character, both fit in 16 bits.
constexpr std::size_t kCodes = 1u << 16;
// Marks a character with no stroke row; leadingNumber caps counts at 65534, so a real count never
// equals it.
constexpr std::uint16_t kNotFound16 = 0xFFFF;

unsigned char byteAt(std::string_view s, std::size_t i) { return static_cast<unsigned char>(s[i]); }

// Width of the unit starting at i: two bytes for a lead byte >= 0x80 (one at
// the very end of the text), else one.
std::size_t unitWidth(std::string_view s, std::size_t i) {
    // The clamp keeps a lead byte in the last position from claiming a trail that is not there, so
    // loops stepping by this width end exactly at size().
    return std::min<std::size_t>(gbk::charWidth(byteAt(s, i)), s.size() - i);
}

// The code of a text that is exactly one whole unit, or -1: an ASCII byte is
// its own code, a two-byte character lead<<8|trail.
int unitCode(std::string_view ch) {
    if (ch.size() == 1 && byteAt(ch, 0) < 0x80) return byteAt(ch, 0);
    if (ch.size() == 2 && byteAt(ch, 0) >= 0x80) return (byteAt(ch, 0) << 8) | byteAt(ch, 1);
    // Anything else gives -1: an empty text, a lone lead byte, a two-byte text starting with an
    // ASCII byte, or a text of more than one unit; callers then fall back to a scan.
    return -1;
}

// Visits every whole unit of a listed text with its position and code.
template <class F> void forEachUnit(std::string_view text, F f) {
    for (std::size_t p = 0; p < text.size();) {
        std::size_t w = unitWidth(text, p);
        int code = unitCode(text.substr(p, w));
        // Units whose code is -1, in practice a lead byte cut off at the end, are stepped over
        // without a call.
        if (code >= 0) f(p, w, static_cast<unsigned>(code));
        p += w;
    }
}

// First position, at a unit boundary, where the needle starts; npos if none.
std::size_t findAtBoundary(std::string_view text, std::string_view needle) {
    if (needle.empty()) return std::string_view::npos;
    // Stepping unit by unit means a needle never matches starting on a trail byte; compare reads
    // at most needle.size() bytes, so a match near the end needs the whole needle to be there.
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
        // The cap keeps the value below kNotFound16, so a huge digit run stores 65534 rather than
        // reading as "no row"; for "12," the result is 12.
        v = std::min(v * 10 + (c - '0'), 65534);
    }
    return v;
}

} // namespace

const std::string &ElementName(FiveElement e) {
    static const std::array<std::string, 6> names = {
        std::string(), gbk::G("金"), gbk::G("木"), gbk::G("水"), gbk::G("火"), gbk::G("土")};
    // Indexed by the enum value, with slot 0 the empty text for None; ElementFromName relies on
    // the same order when it tries values 1 to 5.
    return names[static_cast<std::size_t>(e)];
}

FiveElement ElementFromName(std::string_view g) {
    // Compares against the five names in order; an empty or unknown name matches none of them and
    // gives None.
    for (int e = 1; e <= 5; ++e)
        if (g == ElementName(static_cast<FiveElement>(e))) return static_cast<FiveElement>(e);
    return FiveElement::None;
}

namespace {

// A text list under construction: the offsets and bytes a TextList views.
struct TextListData {
    // offsets[i]..offsets[i+1] bound text i, so the list always holds one more offset than it has
    // texts.
    std::vector<std::uint32_t> offsets{0};
    std::string bytes;
    std::int32_t add(std::string_view s) {
        bytes.append(s);
        offsets.push_back(static_cast<std::uint32_t>(bytes.size()));
        // The index of the text just added: after a first add of "ab", offsets is {0,2} and the
        // result is 0.
        return static_cast<std::int32_t>(offsets.size() - 2);
    }
};

// The tables built from sources, owned; a built CharTables views them.
struct BuiltTables {
    // The element and Kangxi lists are kept whole for the scan lookups used when a text is not one
    // unit; the arrays below are indexed by unit code.
    std::vector<std::pair<FiveElement, std::string>> elementLists;
    std::vector<std::pair<int, std::string>> kangxiLists;
    std::string strokeTable, pinyinTable;
    std::vector<std::uint8_t> element, kangxi;
    std::vector<std::uint16_t> strokes, traditional;
    std::vector<std::int32_t> reading, fallback, allReadings;
    TextListData readings, fallbackReadings, surnames, surnameSyllables, allReadingTexts;
    std::vector<std::uint32_t> surnameStarts{0};
};

// The indexes of the listed texts and the stroke and pinyin tables.
void indexTexts(BuiltTables &b) {
    // Later lists overwrite earlier ones, so a character in several element lists takes the last
    // one, the same list elementByScan settles on.
    b.element.assign(kCodes, 0);
    for (const auto &[elem, text] : b.elementLists)
        forEachUnit(text, [&](std::size_t, std::size_t, unsigned code) { b.element[code] = static_cast<std::uint8_t>(elem); });

    b.kangxi.assign(kCodes, 0);
    // build sorts these by count first, so a character in several lists gets the largest count, as
    // kangxiListByScan does; the clamp fits the value into a byte and turns a negative count into
    // 0.
    for (const auto &[count, text] : b.kangxiLists)
        forEachUnit(text, [&](std::size_t, std::size_t, unsigned code) {
            b.kangxi[code] = static_cast<std::uint8_t>(std::clamp(count, 0, 255));
        });

    b.strokes.assign(kCodes, kNotFound16);
    std::string_view st(b.strokeTable);
    forEachUnit(st, [&](std::size_t p, std::size_t w, unsigned code) {
        // Only the first row of a character counts, matching findAtBoundary's first hit in
        // strokesByScan, and a row without a count stores 0; in "张11,张9," the code of 张 gets 11.
        if (b.strokes[code] == kNotFound16)
            b.strokes[code] = static_cast<std::uint16_t>(leadingNumber(untilComma(st, p + w)));
    });

    b.reading.assign(kCodes, -1);
    std::string_view pt(b.pinyinTable);
    std::unordered_map<std::string_view, std::int32_t> seen; // one copy of each distinct reading
    forEachUnit(pt, [&](std::size_t p, std::size_t w, unsigned code) {
        // The map's keys view pinyinTable, which is not changed after this point; a character's
        // first row wins, and characters with the same reading text share one index into readings.
        if (b.reading[code] < 0) {
            auto [it, added] = seen.try_emplace(untilComma(pt, p + w), 0);
            if (added) it->second = b.readings.add(it->first);
            b.reading[code] = it->second;
        }
    });
}

} // namespace

// Order matters here: the stroke and pinyin tables must be complete before indexTexts runs, and
// every view CharTables takes points into the BuiltTables that storage_ keeps alive.
std::shared_ptr<const CharTables> CharTables::build(const CharTableSources &src) {
    auto b = std::make_shared<BuiltTables>();
    for (const auto &[elem, chars] : src.elementLists)
        b->elementLists.emplace_back(ElementFromName(gbk::G(elem)), gbk::G(chars));
    for (const auto &[count, chars] : src.kangxiLists)
        b->kangxiLists.emplace_back(count, gbk::G(chars));
    // Stable, so lists with the same count keep their file order; indexTexts and kangxiListByScan
    // both let a later list win, which makes the larger count win.
    std::stable_sort(b->kangxiLists.begin(), b->kangxiLists.end(),
                     [](const auto &x, const auto &y) { return x.first < y.first; });

    // The stroke and pinyin tables are the dictionary rows written one after
    // another: character, count, ","; character, readings, ",".
    std::size_t entries = 0;
    for (const auto &row : src.dictionary) {
        std::string zi = gbk::G(row.zi);
        b->strokeTable += zi;
        if (!row.bihua.empty()) {
            // A count that is not a small non-negative number (a damaged data
            // file) is left out, as if the row had none.
            double v = std::atof(row.bihua.c_str());
            // Negative, too large and not-a-number counts fail this test, and the row keeps only
            // its character and comma; a count such as "12.7" is cut to 12.
            if (v >= 0 && v < 65535) b->strokeTable += std::to_string(static_cast<long long>(v));
        }
        b->strokeTable += ',';
        b->pinyinTable += zi;
        b->pinyinTable += gbk::G(row.pinyin);
        b->pinyinTable += ',';
        // Counts every dictionary row, with or without a usable count; loadStandard treats 0 as
        // having no data.
        ++entries;
    }
    b->allReadings.assign(kCodes, -1);
    for (const auto &row : src.dictionary) {
        int a = unitCode(gbk::G(row.zi));
        // Only two-byte characters get full readings, and the first row of a character wins; its
        // pinyin text is kept whole, commas included, for allReadings to split.
        if (a >= 0x8000 && b->allReadings[a] < 0) b->allReadings[a] = b->allReadingTexts.add(gbk::G(row.pinyin));
    }

    b->traditional.assign(kCodes, 0);
    for (const auto &[s, tr] : src.traditional) {
        int a = unitCode(gbk::G(s)), c = unitCode(gbk::G(tr));
        // Both forms must be single two-byte characters; 0 means no traditional form, and a
        // repeated simplified character keeps its first pair.
        if (a >= 0x8000 && c >= 0x8000 && b->traditional[a] == 0) b->traditional[a] = static_cast<std::uint16_t>(c);
    }
    b->fallback.assign(kCodes, -1);
    std::unordered_map<std::string, std::int32_t> seen; // one copy of each distinct reading
    for (const auto &[ch, py] : src.fallbackPinyin) {
        int a = unitCode(gbk::G(ch));
        if (a >= 0x8000 && b->fallback[a] < 0) {
            // Readings are stored once per distinct value, so characters sharing one reading text
            // share one entry in fallbackReadings.
            auto [it, added] = seen.try_emplace(gbk::G(py), 0);
            if (added) it->second = b->fallbackReadings.add(it->first);
            b->fallback[a] = it->second;
        }
    }

    // Surname readings, sorted by surname; the first line of a surname wins, and
    // a line without one syllable per character is not used.
    std::vector<std::pair<std::string, std::vector<std::string>>> surnames;
    for (const auto &[name, syllables] : src.surnameReadings) {
        std::vector<std::string> parts;
        std::string_view rest = syllables;
        while (!rest.empty()) {
            std::size_t blank = rest.find(' ');
            // Splits on single blanks and drops empty pieces, so "ou  yang" gives two syllables,
            // the same as "ou yang".
            if (blank != 0) parts.push_back(gbk::G(std::string(rest.substr(0, blank))));
            rest = blank == std::string_view::npos ? std::string_view() : rest.substr(blank + 1);
        }
        std::string surname = gbk::G(name);
        if (surname.empty() || gbk::charCount(surname) != parts.size()) continue;
        auto it = std::lower_bound(surnames.begin(), surnames.end(), surname,
                                   [](const auto &e, const std::string &k) { return e.first < k; });
        // Sorted insertion keeps the surnames in byte order for the binary search in
        // surnameReading; a later line for a surname already placed is dropped.
        if (it != surnames.end() && it->first == surname) continue;
        surnames.emplace(it, std::move(surname), std::move(parts));
    }
    for (const auto &[surname, parts] : surnames) {
        b->surnames.add(surname);
        for (const auto &p : parts) b->surnameSyllables.add(p);
        // surnameStarts holds each surname's first syllable index plus a final end, so with 欧阳
        // {ou, yang} placed before 张 {zhang} it becomes {0, 2, 3}.
        b->surnameStarts.push_back(static_cast<std::uint32_t>(b->surnameSyllables.offsets.size() - 1));
    }
    indexTexts(*b);

    std::shared_ptr<CharTables> t(new CharTables());
    // Each TextListData becomes a TextList over its own offsets and bytes, which stay inside *b.
    auto list = [](const TextListData &d) { return TextList{d.offsets, d.bytes}; };
    for (const auto &[elem, text] : b->elementLists) t->elementLists_.emplace_back(elem, text);
    for (const auto &[count, text] : b->kangxiLists) t->kangxiLists_.emplace_back(count, text);
    t->strokeTable_ = b->strokeTable;
    t->pinyinTable_ = b->pinyinTable;
    t->strokeEntries_ = entries;
    t->element_ = b->element;
    t->kangxi_ = b->kangxi;
    t->strokes_ = b->strokes;
    t->reading_ = b->reading;
    t->readings_ = list(b->readings);
    t->traditional_ = b->traditional;
    t->fallback_ = b->fallback;
    t->fallbackReadings_ = list(b->fallbackReadings);
    t->surnames_ = list(b->surnames);
    t->surnameStarts_ = b->surnameStarts;
    t->surnameSyllables_ = list(b->surnameSyllables);
    t->allReadings_ = b->allReadings;
    t->allReadingTexts_ = list(b->allReadingTexts);
    // Moving the shared pointer leaves the BuiltTables where it is, so the views taken above stay
    // valid for as long as the returned tables live.
    t->storage_ = std::move(b);
    return t;
}

std::shared_ptr<const CharTables> CharTables::loadFromDir(const std::filesystem::path &dir) {
    CharTableSources src;
    // The character tables sit in dir/chars (as the build stages them) or in dir itself.
    auto locate = [&](const char *file) {
        std::filesystem::path p = dir / "chars" / file;
        // The chars subfolder is preferred when the file exists there; otherwise the path in dir
        // is used whether or not it exists.
        return std::filesystem::exists(p) ? p : dir / file;
    };
    auto pairs = [&](const char *file, auto add) {
        tsv::forEachRow(locate(file), [&](const tsv::Row &r) {
            // Rows with fewer than two fields are skipped; fields past the second are ignored.
            if (r.size() >= 2) add(r[0], r[1]);
        });
    };
    pairs("elements.tsv", [&](const std::string &a, const std::string &b) { src.elementLists.emplace_back(a, b); });
    pairs("kangxi.tsv", [&](const std::string &a, const std::string &b) {
        int n = 0;
        auto [ptr, ec] = std::from_chars(a.data(), a.data() + a.size(), n);
        // The count must be the whole field read as an integer: "12a" or an empty field is
        // skipped, while "-3" is kept and later clamped to 0.
        if (ec == std::errc() && ptr == a.data() + a.size()) src.kangxiLists.emplace_back(n, b);
    });
    pairs("traditional.tsv", [&](const std::string &a, const std::string &b) { src.traditional.emplace_back(a, b); });
    pairs("gb2312_pinyin.tsv", [&](const std::string &a, const std::string &b) { src.fallbackPinyin.emplace_back(a, b); });
    pairs("surname_pinyin.tsv", [&](const std::string &a, const std::string &b) { src.surnameReadings.emplace_back(a, b); });

    // The dictionary: only id, zi, bihua and pinyin are needed, so the long
    // explanation fields are neither split out nor unescaped.
    std::filesystem::path dict = locate("字典.tsv.gz");
    // The compressed file is preferred; the plain one is read only when no .gz file is found.
    if (!std::filesystem::exists(dict)) dict = locate("字典.tsv");
    // With no readable dictionary the dictionary stays empty, so build produces empty stroke and
    // pinyin tables and strokeEntries() is 0.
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
                // Without the zi, bihua and pinyin columns no row is read at all; only id is
                // optional.
                if (cZi < 0 || cBihua < 0 || cPinyin < 0) break;
                continue;
            }
            // A row shorter than the header gives an empty field rather than reading past the
            // split fields.
            auto field = [&](int c) { return c >= 0 && c < static_cast<int>(f.size()) ? tsv::unescape(f[c]) : std::string(); };
            // Rows without an id column sort by their position; an id that is not a number reads
            // as 0.
            double id = cId >= 0 ? std::atof(field(cId).c_str()) : static_cast<double>(rows.size());
            rows.push_back({id, {field(cZi), field(cBihua), field(cPinyin)}});
        }
        // Equal ids keep their file order, and since the stroke, pinyin and full-reading tables
        // keep the first row of a character, the row with the lowest id wins for a repeated
        // character.
        std::stable_sort(rows.begin(), rows.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
        src.dictionary.reserve(rows.size());
        for (auto &r : rows) src.dictionary.push_back(std::move(r.second));
    }
    return build(src);
}

std::shared_ptr<const CharTables> CharTables::loadStandard(const std::filesystem::path &dir, std::string *notice) {
    const std::filesystem::path snapshot = dir / "chars.bin";
    SnapshotState state = SnapshotState::Missing;
    // A snapshot that loads is used as it is; otherwise state tells why it did not.
    if (auto t = loadSnapshot(snapshot, &state)) return t;
    auto t = loadFromDir(dir);
    // No snapshot is written when none existed, nor from data holding no dictionary rows, so this
    // path never turns a missing data folder into an empty snapshot.
    if (state == SnapshotState::Missing || t->strokeEntries() == 0) return t;
    // The next process should not pay for the same fault: put a sound snapshot
    // back when the folder lets us (an installed program's folder usually does not).
    const bool rewritten = t->writeSnapshot(snapshot, dir);
    // Reached only when a snapshot was present but not loaded; the notice is given only for the
    // Damaged state and says whether the rewrite succeeded.
    if (state == SnapshotState::Damaged && notice)
        *notice = "字符表快照 " + snapshot.string() + " 已损坏，" +
                  (rewritten ? "已从数据文件重建。" : "本次改从数据文件读取（无法重写该文件）。");
    return t;
}

const CharTables &CharTables::standard() {
    static std::once_flag once;
    static std::shared_ptr<const CharTables> tables;
    // The tables load once per process and any notice is printed to stderr that one time; tables
    // is never reset, so the returned reference stays valid.
    std::call_once(once, [] {
        std::string notice;
        tables = loadStandard(programDataDir(), &notice);
        if (!notice.empty()) std::fprintf(stderr, "%s\n", notice.c_str());
    });
    return *tables;
}

bool CharTables::consistent() const {
    auto sized = [](const auto &v) { return v.size() == kCodes; };
    // Every index must be -1 or below its list's size, so an index read from a loaded table always
    // names an existing text.
    auto indexesInto = [](std::span<const std::int32_t> idx, std::size_t n) {
        return std::all_of(idx.begin(), idx.end(), [n](std::int32_t i) { return i >= -1 && (i < 0 || static_cast<std::size_t>(i) < n); });
    };
    // Offsets from 0, never falling, up to the end of the bytes.
    auto startsAt0 = [](std::span<const std::uint32_t> o, std::size_t end) {
        return !o.empty() && o.front() == 0 && o.back() == end && std::is_sorted(o.begin(), o.end());
    };
    // A text list is sound when its offsets start at 0, never fall, and end at its byte count.
    auto wellFormed = [&](const TextList &l) { return startsAt0(l.offsets, l.bytes.size()); };
    auto isElement = [](auto e) { return static_cast<unsigned>(e) <= static_cast<unsigned>(FiveElement::Earth); };
    // Every code table must have 65536 entries, so any 16-bit unit code is a valid index, and
    // every element value must lie within the five elements.
    if (!(sized(element_) && sized(kangxi_) && sized(strokes_) && sized(reading_) && sized(traditional_) &&
          sized(fallback_) && sized(allReadings_) && wellFormed(readings_) && wellFormed(fallbackReadings_) &&
          wellFormed(allReadingTexts_) && wellFormed(surnames_) && wellFormed(surnameSyllables_) &&
          indexesInto(reading_, readings_.size()) && indexesInto(fallback_, fallbackReadings_.size()) &&
          indexesInto(allReadings_, allReadingTexts_.size()) &&
          std::all_of(element_.begin(), element_.end(), isElement) &&
          std::all_of(elementLists_.begin(), elementLists_.end(), [&](const auto &e) { return isElement(e.first); })))
        return false;
    // Surnames sorted, each with one syllable per character (a name's reading takes
    // as many syllables as its surname has characters).
    if (surnameStarts_.size() != surnames_.size() + 1 || !startsAt0(surnameStarts_, surnameSyllables_.size()))
        return false;
    // surnameReading's binary search needs this order, and NameSyllables indexes a multi-character
    // surname's syllables by character position.
    for (std::size_t i = 0; i < surnames_.size(); ++i) {
        if (surnames_[i].empty() || gbk::charCount(surnames_[i]) != surnameStarts_[i + 1] - surnameStarts_[i]) return false;
        if (i > 0 && surnames_[i] < surnames_[i - 1]) return false;
    }
    return true;
}

// ---- lookups ----

FiveElement CharTables::elementByScan(std::string_view ch) const {
    FiveElement e = FiveElement::None;
    // Keeps the last list containing the text, matching the index built in indexTexts; an empty
    // text finds nothing and gives None.
    for (const auto &[elem, text] : elementLists_)
        if (findAtBoundary(text, ch) != std::string_view::npos) e = elem;
    return e;
}

int CharTables::kangxiListByScan(std::string_view ch) const {
    int n = 0;
    // The last match wins; with the lists sorted by count this is the largest count, and 0 when no
    // list has the text.
    for (const auto &[count, text] : kangxiLists_)
        if (findAtBoundary(text, ch) != std::string_view::npos) n = count;
    return n;
}

int CharTables::strokesByScan(std::string_view ch) const {
    std::size_t p = findAtBoundary(strokeTable_, ch);
    if (p == std::string_view::npos) return 0;
    // The count follows the character in the stroke table; a row with no count gives 0.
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
    // A whole unit is looked up by code; any other text, such as several characters, is searched
    // for in the element lists.
    return code >= 0 ? static_cast<FiveElement>(element_[code]) : elementByScan(ch);
}

int CharTables::kangxiByCode(unsigned code) const {
    if (int n = kangxi_[code]; n >= 1) return n;
    // A character with no Kangxi list entry falls back to the stroke count of its traditional
    // form, or of itself when it has none.
    unsigned tr = traditional_[code] ? traditional_[code] : code;
    // Mirrors strokes(), which gives 0 for a text whose first byte is below 127, so both paths
    // agree.
    if ((tr >> 8) < 127) return 0;
    std::uint16_t v = strokes_[tr];
    return v == kNotFound16 ? 0 : v;
}

int CharTables::kangxi(std::string_view ch) const {
    int code = unitCode(ch);
    // Two-byte characters take the table path; ASCII and longer texts follow the same rule below,
    // with the list scan for texts that are not one unit.
    if (code >= 0x8000) return kangxiByCode(static_cast<unsigned>(code));
    int n = code >= 0 ? kangxi_[code] : kangxiListByScan(ch);
    if (n >= 1) return n;
    // strokes reads only the first unit, so for a text of several characters this is the count of
    // the first character's traditional form.
    return strokes(traditionalOf(ch));
}

int CharTables::strokes(std::string_view ch) const {
    // ASCII texts have no strokes, and only the first unit is looked at, so for 张三 the result is
    // the count of 张.
    if (ch.empty() || byteAt(ch, 0) < 127) return 0;
    std::string_view first = ch.substr(0, unitWidth(ch, 0));
    int code = unitCode(first);
    // A lead byte cut off at the end gives -1 here and goes to the scan.
    if (code < 0) return strokesByScan(first);
    std::uint16_t v = strokes_[code];
    return v == kNotFound16 ? 0 : v;
}

std::optional<std::string> CharTables::reading(std::string_view ch) const {
    if (ch.size() < 2 || byteAt(ch, 0) < 0x80) return std::nullopt;
    int code = unitCode(ch);
    if (code < 0) return readingByScan(ch);
    const std::int32_t i = reading_[code];
    // The range test keeps an out-of-range index from reading outside readings_; no reading gives
    // nullopt, unlike fallbackReading's empty text.
    if (i < 0 || static_cast<std::size_t>(i) >= readings_.size()) return std::nullopt;
    return std::string(readings_[static_cast<std::size_t>(i)]);
}

std::string CharTables::fallbackReading(std::string_view ch) const {
    int code = unitCode(ch);
    // Only two-byte characters have fallback readings; ASCII, empty and longer texts give an empty
    // text.
    if (code < 0x8000) return {};
    const std::int32_t i = fallback_[code];
    if (i < 0 || static_cast<std::size_t>(i) >= fallbackReadings_.size()) return {};
    return std::string(fallbackReadings_[static_cast<std::size_t>(i)]);
}

std::string CharTables::traditionalOf(std::string_view text) const {
    std::string out;
    out.reserve(text.size());
    for (std::size_t p = 0; p < text.size();) {
        std::size_t w = unitWidth(text, p);
        int code = unitCode(text.substr(p, w));
        // Each mapped two-byte character is replaced by its traditional code split back into lead
        // and trail bytes; ASCII, unmapped characters and a cut-off byte are copied, so the output
        // keeps the input's unit count.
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
    // An empty or all-blank text gives no characters; otherwise blanks inside are kept as units,
    // so "张 三" splits into 张, a blank and 三.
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
    // Values are joined by '-', so StrokeText of a two-character name gives text like "11-3", and
    // a blank name gives an empty text.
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
    // Lower-bound binary search over the surnames in byte order.
    std::size_t lo = 0, hi = surnames_.size();
    while (lo < hi) {
        const std::size_t mid = lo + (hi - lo) / 2;
        if (surnames_[mid] < surname) lo = mid + 1;
        else hi = mid;
    }
    // Only an exact match counts; a text that is merely a prefix of a listed surname gives
    // nullopt.
    if (lo == surnames_.size() || surnames_[lo] != surname) return std::nullopt;
    std::vector<std::string> syllables;
    // The syllables run from this surname's start to the next one's, one per character.
    for (std::uint32_t k = surnameStarts_[lo]; k < surnameStarts_[lo + 1]; ++k) syllables.emplace_back(surnameSyllables_[k]);
    return syllables;
}

std::vector<std::string> CharTables::allReadings(std::string_view ch) const {
    std::vector<std::string> out;
    int code = unitCode(ch);
    // Only two-byte characters have full readings; anything else gives an empty list.
    if (code < 0x8000) return out;
    const std::int32_t i = allReadings_[code];
    if (i < 0 || static_cast<std::size_t>(i) >= allReadingTexts_.size()) return out;
    std::string_view rest = allReadingTexts_[static_cast<std::size_t>(i)];
    while (!rest.empty()) {
        std::size_t c = rest.find(',');
        // The stored text is split at commas and empty pieces are dropped, so "a,,b" gives a and
        // b.
        if (c != 0) out.emplace_back(rest.substr(0, c));
        rest = c == std::string_view::npos ? std::string_view() : rest.substr(c + 1);
    }
    return out;
}

namespace {
// The dictionary's reading comes first, then the fallback table; the result is empty when neither
// has the character.
std::string firstReading(std::string_view unit, const CharTables &t) {
    if (auto r = t.reading(unit)) return *r;
    return t.fallbackReading(unit);
}
} // namespace

std::vector<std::string> NameSyllables(std::string_view name, std::size_t surnameChars, const CharTables &t,
                                       const NameReadings &r) {
    const std::vector<std::string> units = gbk::chars(name);
    // A surname length beyond the name is cut to the name's character count.
    surnameChars = std::min(surnameChars, units.size());
    std::vector<std::string> out;
    out.reserve(units.size());
    std::optional<std::vector<std::string>> whole;
    // A surname of several characters is first tried as a whole, since its reading can differ from
    // its characters' own readings.
    if (surnameChars > 1) {
        std::size_t bytes = 0;
        for (std::size_t i = 0; i < surnameChars; ++i) bytes += units[i].size();
        whole = t.surnameReading(name.substr(0, bytes));
    }
    for (std::size_t i = 0; i < surnameChars; ++i) {
        // build keeps only surnames with one syllable per character, so index i lies within the
        // list found.
        if (whole) { out.push_back((*whole)[i]); continue; }
        // Read alone, a surname character takes the first syllable of its own surname entry, else
        // its first reading.
        if (auto own = t.surnameReading(units[i])) { out.push_back(own->front()); continue; }
        out.push_back(firstReading(units[i], t));
    }
    // The given name: a run that is a listed word (longest first) reads as the word, any
    // other character by its name reading, else its first reading.
    for (std::size_t i = surnameChars; i < units.size();) {
        std::optional<std::vector<std::string>> word;
        // Runs of three, then two characters are tried; a single character never counts as a word.
        std::size_t len = std::min<std::size_t>(3, units.size() - i);
        for (; len >= 2 && !word; --len) {
            std::string run;
            for (std::size_t k = i; k < i + len; ++k) run += units[k];
            word = r.word(run);
            if (word) break;
        }
        // For a three-character given name whose first two characters form a listed word, the word
        // supplies their syllables and the third character is read alone.
        if (word) {
            out.insert(out.end(), word->begin(), word->end());
            i += word->size();
            continue;
        }
        // Without a word, a preferred name reading beats the dictionary's first reading; a
        // character with no reading at all still adds an empty entry.
        if (auto pref = r.preferred(units[i])) out.push_back(*pref);
        else out.push_back(firstReading(units[i], t));
        ++i;
    }
    return out;
}

std::string PinyinText(std::string_view name, std::size_t surnameChars, const CharTables &t) {
    std::string out;
    // Each syllable is followed by a blank, the last one too, as in "zhang san ".
    for (const auto &s : NameSyllables(name, surnameChars, t)) {
        out += s;
        out += ' ';
    }
    return out;
}

std::string PinyinText(std::string_view name, const CharTables &t) {
    std::string out;
    // Reads every character by its first reading only, without surname, word or preferred
    // readings, unlike the overload taking a surname length.
    for (const std::string &unit : gbk::chars(name)) {
        out += firstReading(unit, t);
        out += ' ';
    }
    return out;
}

std::string PinyinText(std::string_view name, std::string_view surname, const CharTables &t) {
    // The surname counts only when it is a byte prefix of the name; otherwise the name is read
    // with no surname, but still with word and preferred readings.
    if (surname.empty() || name.substr(0, surname.size()) != surname) return PinyinText(name, 0, t);
    return PinyinText(name, gbk::charCount(surname), t);
}

// Pairs of consecutive numbers map to one element: 1-2 Wood, 3-4 Fire, 5-6 Earth, 7-8 Metal, 9-10
// Water; 0, negatives and anything above 10 give None, which ElementOfNumber turns into an empty
// text.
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
