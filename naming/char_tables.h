// Per-character knowledge: five element, simplified and Kangxi stroke counts,
// pinyin and traditional form, and the text forms of a whole name stored with
// every generated name. All texts are GBK; every lookup is pure and never
// fails (a character nobody lists gives an empty element, 0 strokes or a
// fallback reading).
//
// Lookups search a character as a whole unit at character boundaries of the
// listed text (a byte >= 0x80 starts a two-byte character). The tables are
// indexed once by character code so that a lookup is one probe, with the same
// answer as a scan of the listed text: for element and Kangxi lists the last
// list that holds the character wins, for the stroke and pinyin tables the
// first entry found wins. Input of several characters is searched as one unit
// the slow way, exactly as the scan would.
#pragma once
#include <array>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "naming/name_readings.h"

namespace zudora::naming {

// Element codes; None is "no element". Text forms through ElementName().
enum class FiveElement : std::uint8_t { None = 0, Metal, Wood, Water, Fire, Earth };

// 金 木 水 火 土 as GBK, the empty text for None.
const std::string &ElementName(FiveElement e);
// Reverse of ElementName for one GBK character; None when it is no element.
FiveElement ElementFromName(std::string_view gbk);

// UTF-8 sources the tables are built from (the data files, or a fixture).
struct CharTableSources {
    // Element lists in consultation order: element character (UTF-8) and the listed characters.
    std::vector<std::pair<std::string, std::string>> elementLists;
    // Kangxi lists: count and listed characters (consulted in ascending count).
    std::vector<std::pair<int, std::string>> kangxiLists;
    // Simplified -> traditional, one character each (the first line of a character wins).
    std::vector<std::pair<std::string, std::string>> traditional;
    // Plain-letter reading of GB2312 characters, used when the pinyin table lacks one.
    std::vector<std::pair<std::string, std::string>> fallbackPinyin;
    // Dictionary rows in id order: character(s), stroke count, readings joined by ",".
    struct DictEntry { std::string zi, bihua, pinyin; };
    std::vector<DictEntry> dictionary;
    // Readings as a surname where they differ from the first readings: surname (one or more
    // characters) and its syllables joined by one blank ("曾" "zēng", "尉迟" "yù chí").
    std::vector<std::pair<std::string, std::string>> surnameReadings;
};

namespace detail {
// Texts viewed in place: text i is bytes[offsets[i], offsets[i+1]).
struct TextList {
    std::span<const std::uint32_t> offsets;   // one more than there are texts
    std::string_view bytes;
    std::size_t size() const { return offsets.empty() ? 0 : offsets.size() - 1; }
    std::string_view operator[](std::size_t i) const { return bytes.substr(offsets[i], offsets[i + 1] - offsets[i]); }
};
} // namespace detail

class CharTables {
public:
    // Builds the index from sources (texts converted to GBK; characters GBK lacks are dropped).
    static std::shared_ptr<const CharTables> build(const CharTableSources &src);
    // Reads elements.tsv, kangxi.tsv, traditional.tsv, gb2312_pinyin.tsv and
    // 字典.tsv.gz (or 字典.tsv) from a folder or its subfolder chars/. Missing files leave that table empty.
    static std::shared_ptr<const CharTables> loadFromDir(const std::filesystem::path &dir);
    // The shipped tables under programDataDir(), loaded once on first use:
    // from the snapshot chars.bin when it is there and current, else from
    // the data files (see loadStandard).
    static const CharTables &standard();
    // What standard() does with a data folder: the snapshot `dir`/chars.bin when it
    // passes its checks, else the data files. A damaged or outdated snapshot is
    // rewritten from them when the folder can be written; `notice` (UTF-8) then
    // says what was wrong with a damaged one and what was done, once, for the
    // caller to show. Empty when nothing needed saying.
    static std::shared_ptr<const CharTables> loadStandard(const std::filesystem::path &dir, std::string *notice);

    // The built tables as one uncompressed file that loads without inflating
    // or parsing (the build writes data/chars.bin from the staged files).
    // A header carries a digest of the whole content and the data files under
    // `sourceDir` that loadFromDir reads, each with its size, time and a digest
    // of its contents. loadSnapshot gives nullptr for a missing, damaged
    // (a digest, a bound or an index that does not hold) or outdated snapshot
    // (a data file whose size or contents changed since; a file whose time alone
    // changed, as an install that does not keep times leaves it, still matches).
    // A loaded snapshot is used in place: the tables keep the file mapped and
    // copy nothing out of it (writeSnapshot replaces a file by a rename, so a
    // mapping in use keeps the bytes it was checked with).
    enum class SnapshotState { Loaded, Missing, Damaged, Outdated };
    bool writeSnapshot(const std::filesystem::path &file, const std::filesystem::path &sourceDir) const;
    static std::shared_ptr<const CharTables> loadSnapshot(const std::filesystem::path &file,
                                                          SnapshotState *state = nullptr);
    // The reader behind loadSnapshot over bytes in memory, which it copies (the
    // tables keep the copy, not the caller's buffer). The data files are compared
    // under `sourceBase` unless it is empty; `checkDigest` false skips the content
    // digest so that a fuzzer reaches the checks behind it.
    static std::shared_ptr<const CharTables> readSnapshot(std::string_view bytes, SnapshotState *state,
                                                          const std::filesystem::path &sourceBase,
                                                          bool checkDigest = true);

    FiveElement elementCode(std::string_view ch) const;          // ElementOfChar as a code
    int kangxi(std::string_view ch) const;                        // KangxiStrokesOfChar
    int strokes(std::string_view ch) const;                       // StrokesOfChar
    std::optional<std::string> reading(std::string_view ch) const; // first reading in the pinyin table
    std::string fallbackReading(std::string_view ch) const;       // plain letters, GB2312 only
    std::string traditionalOf(std::string_view text) const;       // character by character
    // Syllables of a surname read as a surname (GBK, one per character), when the surname
    // table lists that exact surname; nullopt otherwise.
    std::optional<std::vector<std::string>> surnameReading(std::string_view surname) const;
    // Every reading of one character as its first dictionary row lists them (GBK, most common
    // first); empty for a single-byte unit or a character without a row.
    std::vector<std::string> allReadings(std::string_view ch) const;

    // Fast paths for one two-byte GBK character given by its code (lead<<8|trail).
    FiveElement elementByCode(unsigned code) const { return static_cast<FiveElement>(element_[code]); }
    int kangxiByCode(unsigned code) const;

    // Table sizes, for diagnostics and tests.
    std::size_t strokeEntries() const { return strokeEntries_; }

    // The ordered scans that the index stands for (slow; tests compare the two).
    FiveElement elementByScan(std::string_view ch) const;
    int kangxiListByScan(std::string_view ch) const;              // 0 when no list holds it
    int strokesByScan(std::string_view ch) const;
    std::optional<std::string> readingByScan(std::string_view ch) const;  // nullopt when not found

private:
    CharTables() = default;
    // Reads a snapshot in place: every view below points into `bytes`, which
    // `owner` keeps alive for as long as the tables live.
    static std::shared_ptr<const CharTables> readSnapshotIn(std::shared_ptr<const void> owner, std::string_view bytes,
                                                            SnapshotState *state, const std::filesystem::path &sourceBase,
                                                            bool checkDigest);
    // Every index array has one entry per unit code, every stored index points
    // inside its text array, every text list is well formed and every element
    // code is one of the six: what a loaded snapshot must satisfy before any
    // lookup trusts it.
    bool consistent() const;
    // Visits every data member below, for the snapshot (char_tables_snapshot.cpp):
    // a new member must be listed there too.
    template <class V> void visitMembers(V &v);

    using TextList = detail::TextList;

    // What every view below points into: the tables built from the data files,
    // or the snapshot file mapped read-only (or a copy of snapshot bytes).
    // Nothing is copied out of a mapped snapshot, so that a process touches
    // only the pages of the entries it looks up.
    std::shared_ptr<const void> storage_;

    // Listed texts, GBK.
    std::vector<std::pair<FiveElement, std::string_view>> elementLists_;
    std::vector<std::pair<int, std::string_view>> kangxiLists_;   // ascending count
    std::string_view strokeTable_;                               // "字4,字8,..."
    std::string_view pinyinTable_;                               // "字reading,reading,字..."
    std::size_t strokeEntries_ = 0;

    // Indexes by unit code: a one-byte unit is its byte, a two-byte unit lead<<8|trail.
    std::span<const std::uint8_t> element_;    // FiveElement
    std::span<const std::uint8_t> kangxi_;     // 0 = no list
    std::span<const std::uint16_t> strokes_;   // value of the first entry found
    std::span<const std::int32_t> reading_;    // index into readings_, -1 = not found
    TextList readings_;
    std::span<const std::uint16_t> traditional_;     // 0 = maps to itself
    std::span<const std::int32_t> fallback_;         // index into fallbackReadings_, -1 = none
    TextList fallbackReadings_;
    // Surnames read as surnames, sorted: surname i reads as the syllables
    // surnameSyllables_[surnameStarts_[i] .. surnameStarts_[i+1]), one per character.
    TextList surnames_;
    std::span<const std::uint32_t> surnameStarts_;
    TextList surnameSyllables_;
    std::span<const std::int32_t> allReadings_;      // index into allReadingTexts_, -1 = none
    TextList allReadingTexts_;                       // a row's readings joined by ","
};

// ---- The operations, over the shipped tables unless others are given. ----

// Splits into characters: a byte below 123 is one character, a byte of 123 or
// above starts a two-byte one. Empty or blanks-only text gives no characters.
std::vector<std::string> SplitCharacters(std::string_view text);

// 金 木 水 火 土 or the empty text.
std::string ElementOfChar(std::string_view ch, const CharTables &t = CharTables::standard());
// Simplified stroke count (0 when not listed or when the first byte is ASCII).
int StrokesOfChar(std::string_view ch, const CharTables &t = CharTables::standard());
// Kangxi stroke count: highest listed count, else the simplified count of the
// traditional form, else 0.
int KangxiStrokesOfChar(std::string_view ch, const CharTables &t = CharTables::standard());
// The traditional form (each character that has none stays as it is).
std::string TraditionalOf(std::string_view text, const CharTables &t = CharTables::standard());

// Text forms of a whole name (columns of 生成名字).
std::string ElementText(std::string_view name, const CharTables &t = CharTables::standard());    // 水-木-火
std::string StrokeText(std::string_view name, const CharTables &t = CharTables::standard());     // 4-4-13
std::string KangxiStrokeText(std::string_view name, const CharTables &t = CharTables::standard()); // 4-21-20
// First reading of every character, each followed by one blank, with no name rules (a
// text that is not a name). Characters are split as gbk::chars splits them; a single-byte
// unit (Latin letter, digit, blank) has no reading and gives an empty syllable.
std::string PinyinText(std::string_view name, const CharTables &t = CharTables::standard());

// Readings of a full name whose first `surnameChars` characters are the surname: the
// surname is read as a surname (曾 zēng, 单 shàn, 尉迟 yù chí) - the whole surname as the
// surname table lists it, else each of its characters as the table lists it alone, else
// the character's first reading. The given name is read as a name (NameReadings): a run
// that is a listed word takes the word's reading, another character its name reading
// (朝 zhāo), else its first reading. One syllable per character (empty for a character
// without reading).
std::vector<std::string> NameSyllables(std::string_view name, std::size_t surnameChars,
                                       const CharTables &t = CharTables::standard(),
                                       const NameReadings &r = NameReadings::standard());
// The 汉字拼音 form of NameSyllables: each syllable followed by one blank. Every place that
// shows a full name's pinyin uses this one.
std::string PinyinText(std::string_view name, std::size_t surnameChars,
                       const CharTables &t = CharTables::standard());
// The same with the surname given as text: its characters are read as a surname when the
// name begins with it (blanks in either are not skipped); otherwise as PinyinText(name).
std::string PinyinText(std::string_view name, std::string_view surname,
                       const CharTables &t = CharTables::standard());

// Element of a grid number: 1,2 木; 3,4 火; 5,6 土; 7,8 金; 9,10 水; else None.
FiveElement ElementCodeOfNumber(int n);
std::string ElementOfNumber(int n);

} // namespace zudora::naming
