#include "naming/name_readings.h"

#include <functional>
#include <mutex>

#include "base/gbk.h"
#include "base/paths.h"
#include "base/tsv.h"

namespace fs = std::filesystem;

namespace zudora::naming {
namespace {

// The rows of at least two filled fields, past the header line ("char"/"word" …).
template <class F> void forEachDataRow(std::string_view text, F &&row) {
    tsv::forEachDataLine(text, [&](std::string_view line) {
        if (line.starts_with("char\t") || line.starts_with("word\t")) return;
        const tsv::Row f = tsv::splitLine(line);
        if (f.size() >= 2 && !f[0].empty() && !f[1].empty()) row(f);
    });
}

// Past this many searches the whole index is cheaper than searching the text again.
constexpr std::size_t kSearchedLookups = 48;

std::vector<std::string> syllables(std::string_view gbkReading) {
    std::vector<std::string> out;
    std::size_t start = 0;
    while (start <= gbkReading.size()) {
        std::size_t sp = gbkReading.find(' ', start);
        if (sp == std::string_view::npos) sp = gbkReading.size();
        if (sp > start) out.emplace_back(gbkReading.substr(start, sp - start));
        start = sp + 1;
    }
    return out;
}

// One row of name_words.tsv as (GBK word, syllables), when it is a usable word: GBK can
// hold it and it has one syllable per character, at least two.
std::optional<std::pair<std::string, std::vector<std::string>>> parseGbkWord(std::string word, std::string_view reading) {
    std::vector<std::string> syl = syllables(reading);
    if (syl.size() != gbk::charCount(word) || syl.size() < 2) return std::nullopt;
    return std::pair{std::move(word), std::move(syl)};
}
std::optional<std::pair<std::string, std::vector<std::string>>> parseWord(const tsv::Row &f) {
    auto word = gbk::fromUtf8(f[0]);
    auto reading = gbk::fromUtf8(f[1]);
    if (!word || !reading) return std::nullopt;
    return parseGbkWord(std::move(*word), *reading);
}

// Every usable row of the words file, in file order. The text is converted to GBK
// whole, in one call, when GBK holds all of it and it has no escapes (the usual
// case); otherwise row by row, each row GBK cannot hold skipped.
template <class F> void forEachWord(std::string_view utf8Text, F &&use) {
    std::optional<std::string> whole;
    if (utf8Text.find('\\') == std::string_view::npos) whole = gbk::fromUtf8(utf8Text);
    if (!whole) {
        forEachDataRow(utf8Text, [&](const tsv::Row &f) {
            if (auto row = parseWord(f)) use(std::move(*row));
        });
        return;
    }
    // Tabs and line ends are never the second byte of a GBK character.
    tsv::forEachDataLine(*whole, [&](std::string_view line) {
        if (line.starts_with("char\t") || line.starts_with("word\t")) return;
        const std::size_t tab = line.find('\t');
        if (tab == std::string_view::npos) return;
        const std::string_view word = line.substr(0, tab), rest = line.substr(tab + 1);
        const std::string_view reading = rest.substr(0, rest.find('\t'));
        if (word.empty() || reading.empty()) return;
        if (auto row = parseGbkWord(std::string(word), reading)) use(std::move(*row));
    });
}

// The first usable row of `utf8Word` in the text, as indexing the whole text would keep.
std::optional<std::vector<std::string>> searchWord(std::string_view text, std::string_view utf8Word,
                                                   std::string_view gbkWord) {
    std::optional<std::vector<std::string>> found;
    tsv::forEachLineOf(text, utf8Word, [&](std::string_view line) {
        const tsv::Row f = tsv::splitLine(line);
        if (f.size() < 2 || f[1].empty()) return false;
        if (auto row = parseWord(f); row && row->first == gbkWord) found = std::move(row->second);
        return found.has_value();
    });
    return found;
}

std::size_t hashOf(std::string_view gbkWord) { return std::hash<std::string_view>{}(gbkWord); }

// The word and the reading of one index row.
std::pair<std::string_view, std::string_view> rowAt(std::string_view rows, std::uint32_t at) {
    std::string_view row = rows.substr(at);
    row = row.substr(0, row.find('\n'));
    const std::size_t tab = row.find('\t');
    return {row.substr(0, tab), row.substr(tab + 1)};
}

} // namespace

std::shared_ptr<NameReadings> NameReadings::withPreferred(std::string_view preferredTsv) {
    std::shared_ptr<NameReadings> r(new NameReadings());
    forEachDataRow(preferredTsv, [&](const tsv::Row &f) {
        auto ch = gbk::fromUtf8(f[0]);
        auto reading = gbk::fromUtf8(f[1]);
        if (ch && reading && gbk::charCount(*ch) == 1) r->preferred_.try_emplace(*ch, *reading);
    });
    return r;
}

std::shared_ptr<const NameReadings> NameReadings::build(std::string_view preferredTsv, std::string wordsTsv) {
    auto r = withPreferred(preferredTsv);
    r->ownedWords_ = std::move(wordsTsv);
    r->wordsText_ = r->ownedWords_;
    return r;
}

void NameReadings::indexAll() const {
    if (whole_.load(std::memory_order_relaxed)) return;
    std::vector<std::uint32_t> starts;
    forEachWord(wordsText_, [&](std::pair<std::string, std::vector<std::string>> &&row) {
        starts.push_back(static_cast<std::uint32_t>(gbkRows_.size()));
        gbkRows_ += row.first;
        gbkRows_ += '\t';
        for (std::size_t i = 0; i < row.second.size(); ++i) (gbkRows_ += i ? " " : "") += row.second[i];
        gbkRows_ += '\n';
    });
    std::size_t size = 16;
    while (size < starts.size() * 2) size *= 2;
    slots_.assign(size, 0);
    for (std::uint32_t at : starts) {
        const std::string_view word = rowAt(gbkRows_, at).first;
        for (std::size_t i = hashOf(word) & (size - 1);; i = (i + 1) & (size - 1)) {
            if (slots_[i] == 0) {
                slots_[i] = at + 1;
                ++count_;
                break;
            }
            if (rowAt(gbkRows_, slots_[i] - 1).first == word) break;   // the first row of a word wins
        }
    }
    whole_.store(true, std::memory_order_release);
}

std::optional<std::vector<std::string>> NameReadings::indexed(std::string_view gbkWord) const {
    if (slots_.empty()) return std::nullopt;
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t i = hashOf(gbkWord) & mask; slots_[i] != 0; i = (i + 1) & mask) {
        const auto [word, reading] = rowAt(gbkRows_, slots_[i] - 1);
        if (word == gbkWord) return syllables(reading);
    }
    return std::nullopt;
}

std::size_t NameReadings::words() const {
    std::lock_guard lock(mutex_);
    indexAll();
    return count_;
}

void NameReadings::indexForManyLookups() const {
    std::lock_guard lock(mutex_);
    indexAll();
}

std::shared_ptr<const NameReadings> NameReadings::loadFromDir(const fs::path &dir) {
    auto read = [&](const char *name) { return tsv::readFirst({dir / name, dir / "chars" / name}).value_or(""); };
    auto r = withPreferred(read("name_readings.tsv"));
    // The words are mapped, not read: a command that reads one name searches a few pages.
    for (const fs::path &p : {dir / "name_words.tsv", dir / "chars" / "name_words.tsv"})
        if (auto file = MappedFile::open(p)) {
            r->wordsText_ = file->bytes();
            r->wordsFile_ = std::move(file);
            break;
        }
    return r;
}

const NameReadings &NameReadings::standard() {
    static std::once_flag once;
    static std::shared_ptr<const NameReadings> r;
    std::call_once(once, [] { r = loadFromDir(programDataDir()); });
    return *r;
}

std::optional<std::string> NameReadings::preferred(std::string_view gbkChar) const {
    if (preferred_.empty()) return std::nullopt;
    auto it = preferred_.find(std::string(gbkChar));
    if (it == preferred_.end()) return std::nullopt;
    return it->second;
}

std::optional<std::vector<std::string>> NameReadings::word(std::string_view gbkWord) const {
    if (whole_.load(std::memory_order_acquire)) return indexed(gbkWord);
    std::lock_guard lock(mutex_);
    if (!whole_.load(std::memory_order_relaxed) && ++lookups_ <= kSearchedLookups)
        return searchWord(wordsText_, gbk::toUtf8(gbkWord), gbkWord);
    indexAll();
    return indexed(gbkWord);
}

} // namespace zudora::naming
