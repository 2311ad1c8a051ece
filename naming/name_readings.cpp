#include "naming/name_readings.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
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
std::optional<std::pair<std::string, std::vector<std::string>>> parseWord(const tsv::Row &f) {
    auto word = gbk::fromUtf8(f[0]);
    auto reading = gbk::fromUtf8(f[1]);
    if (!word || !reading) return std::nullopt;
    std::vector<std::string> syl = syllables(*reading);
    if (syl.size() != gbk::charCount(*word) || syl.size() < 2) return std::nullopt;
    return std::pair{std::move(*word), std::move(syl)};
}

// The first usable row of `utf8Word` in the text, as indexing the whole text would keep.
std::optional<std::vector<std::string>> searchWord(std::string_view text, std::string_view utf8Word,
                                                   std::string_view gbkWord) {
    const std::string key = std::string(utf8Word) + '\t';
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t hit = text.find(key, at);
        if (hit == std::string_view::npos) break;
        at = hit + 1;
        if (hit != 0 && text[hit - 1] != '\n') continue;   // not at a line start
        std::string_view line = text.substr(hit, text.find('\n', hit) - hit);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        const tsv::Row f = tsv::splitLine(line);
        if (f.size() < 2 || f[1].empty()) continue;
        if (auto row = parseWord(f); row && row->first == gbkWord) return std::move(row->second);
    }
    return std::nullopt;
}

} // namespace

std::shared_ptr<const NameReadings> NameReadings::build(std::string_view preferredTsv, std::string wordsTsv) {
    std::shared_ptr<NameReadings> r(new NameReadings());
    forEachDataRow(preferredTsv, [&](const tsv::Row &f) {
        auto ch = gbk::fromUtf8(f[0]);
        auto reading = gbk::fromUtf8(f[1]);
        if (ch && reading && gbk::charCount(*ch) == 1) r->preferred_.try_emplace(*ch, *reading);
    });
    r->wordsText_ = std::move(wordsTsv);
    return r;
}

std::size_t NameReadings::opening(std::string_view gbkWord) {
    std::uint32_t v = 0;
    if (!gbkWord.empty()) std::memcpy(&v, gbkWord.data(), std::min<std::size_t>(gbkWord.size(), 4));
    return (v * 2654435761u) >> 16;
}

void NameReadings::indexAll() const {
    if (whole_.load(std::memory_order_relaxed)) return;
    forEachDataRow(wordsText_, [&](const tsv::Row &f) {
        if (auto row = parseWord(f)) words_.try_emplace(std::move(row->first), std::move(row->second));
    });
    for (const auto &[word, syllables] : words_) openings_.set(opening(word));
    misses_.clear();
    whole_.store(true, std::memory_order_release);
}

std::size_t NameReadings::words() const {
    std::lock_guard lock(mutex_);
    indexAll();
    return words_.size();
}

std::shared_ptr<const NameReadings> NameReadings::loadFromDir(const fs::path &dir) {
    auto read = [&](const char *name) { return tsv::readFirst({dir / name, dir / "chars" / name}).value_or(""); };
    return build(read("name_readings.tsv"), read("name_words.tsv"));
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

const std::vector<std::string> *NameReadings::word(std::string_view gbkWord) const {
    if (whole_.load(std::memory_order_acquire)) {
        if (!openings_.test(opening(gbkWord))) return nullptr;
        auto it = words_.find(std::string(gbkWord));
        return it == words_.end() ? nullptr : &it->second;
    }
    std::lock_guard lock(mutex_);
    const std::string key(gbkWord);
    if (auto it = words_.find(key); it != words_.end()) return &it->second;
    if (whole_ || misses_.count(key)) return nullptr;
    if (++lookups_ > kSearchedLookups) {
        indexAll();
        auto it = words_.find(key);
        return it == words_.end() ? nullptr : &it->second;
    }
    if (auto syl = searchWord(wordsText_, gbk::toUtf8(gbkWord), gbkWord))
        return &words_.emplace(key, std::move(*syl)).first->second;
    misses_.insert(key);
    return nullptr;
}

} // namespace zudora::naming
