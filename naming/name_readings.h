// How the characters of a given name are read: a run of the given name that is a word of
// the lexicon takes the word's reading (朝廷 cháo tíng, 单于 chán yú), a character outside
// such a run its name reading where names prefer one (朝 zhāo, 少 shào), else its first
// reading. Two files under data/chars/: name_readings.tsv (char, reading, reason: the short
// hand-kept list) and name_words.tsv (word, reading: the lexicon words of two or three
// characters whose reading differs from what the characters would give on their own, derived
// by tools/data/name_words.py). Read once on first use; texts GBK. A word is looked up by
// searching the file's text until enough lookups make the whole index cheaper, so a command
// that reads one name indexes none of the few thousand words.
#pragma once
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "base/mapped_file.h"

namespace zudora::naming {

class NameReadings {
public:
    // Builds from the two files' texts (UTF-8; '#' comment lines and a header line skipped;
    // readings with tone marks, syllables split by one blank). A word whose number of
    // syllables differs from its number of characters is skipped.
    static std::shared_ptr<const NameReadings> build(std::string_view preferredTsv, std::string wordsTsv);
    // Reads name_readings.tsv and name_words.tsv from `dir` or `dir`/chars; a missing file
    // leaves that part empty.
    static std::shared_ptr<const NameReadings> loadFromDir(const std::filesystem::path &dir);
    // The shipped lists under programDataDir(), loaded once on first use.
    static const NameReadings &standard();

    // The reading names prefer for one GBK character, when listed.
    std::optional<std::string> preferred(std::string_view gbkChar) const;
    // The syllables (GBK) of a word of two or three GBK characters, when listed. Thread-safe.
    std::optional<std::vector<std::string>> word(std::string_view gbkWord) const;
    std::size_t words() const;
    // Indexes every word now, for a caller about to look up hundreds (a
    // generation run): the searches that would come first only add to its cost.
    void indexForManyLookups() const;

private:
    NameReadings() = default;
    // The lists with the preferred readings only (the words are set by the caller).
    static std::shared_ptr<NameReadings> withPreferred(std::string_view preferredTsv);
    void indexAll() const;   // under mutex_
    // The syllables of the indexed word, when there is one.
    std::optional<std::vector<std::string>> indexed(std::string_view gbkWord) const;

    std::unordered_map<std::string, std::string> preferred_;
    std::string_view wordsText_;   // name_words.tsv (UTF-8): the mapped file, or ownedWords_
    std::string ownedWords_;
    std::shared_ptr<const MappedFile> wordsFile_;
    mutable std::mutex mutex_;
    mutable std::size_t lookups_ = 0;
    // The index, built once: the usable rows as GBK lines "word\treading", one after the
    // other, and an open-addressed table of their offsets (+1; 0 is an empty slot) by the
    // word's hash. A few pages instead of thousands of small allocations. Once whole_ is
    // set it changes no more, and lookups read it without the mutex.
    mutable std::string gbkRows_;
    mutable std::vector<std::uint32_t> slots_;
    mutable std::size_t count_ = 0;
    mutable std::atomic<bool> whole_ = false;
};

} // namespace zudora::naming
