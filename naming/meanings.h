// What a character means: a short basic meaning in modern Chinese (one to three senses
// split by "；"), for name characters a 寓意 (what the character wishes for a child) and
// whether it is unsuitable for a name. The texts are the project's own, kept in
// data/chars/meanings/ (pool.tsv, common.tsv, rare.tsv: char, meaning, yuyi, unsuitable)
// and read once on first use, apart from the character snapshot. A character without a
// row simply has no meaning. Texts are GBK.
//
// A process that asks about a few characters (a score, a dictionary entry) should not
// pay for indexing eight thousand rows: the files are kept as read, a lookup searches
// them for its character's row and remembers it, and only after many lookups (or when
// the size is asked) is the whole index built.
#pragma once
#include <cstddef>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "base/mapped_file.h"

namespace zudora::naming {

struct CharMeaning {
    std::string meaning;     // GBK, senses split by "；"
    std::string yuyi;        // GBK, phrases joined by "、"; empty when the file gives none
    bool unsuitable = false; // of ill omen or unsuitable for a name
};

class CharMeanings {
public:
    // Builds from the texts of meaning files (UTF-8; '#' comment lines, a header line that
    // starts with "char\t", rows char TAB meaning TAB yuyi TAB unsuitable). The first row of
    // a character wins, so files are given most authoritative first. Rows whose character is
    // not one GBK character, or whose text GBK cannot hold, are skipped.
    static std::shared_ptr<const CharMeanings> build(std::vector<std::string> utf8Texts);
    // Reads meanings/pool.tsv, meanings/common.tsv and meanings/rare.tsv under `dir` or
    // `dir`/chars; a missing file adds nothing.
    static std::shared_ptr<const CharMeanings> loadFromDir(const std::filesystem::path &dir);
    // The shipped texts under programDataDir(), loaded once on first use.
    static const CharMeanings &standard();

    // The row of one GBK character, or nullptr.
    // Thread-safe; the pointer stays valid for the life of this object.
    const CharMeaning *find(std::string_view gbkChar) const;
    std::size_t size() const;

private:
    CharMeanings() = default;
    void indexAll() const;   // with mutex_ held

    std::vector<std::string_view> texts_;   // UTF-8, most authoritative first
    std::vector<std::string> owned_;        // what texts_ views: texts given to build()
    std::vector<std::shared_ptr<const MappedFile>> files_;   // or the mapped files
    mutable std::mutex mutex_;
    mutable bool whole_ = false;       // rows_ holds every row
    mutable std::size_t lookups_ = 0;
    mutable std::unordered_map<std::string, CharMeaning> rows_;   // the rows found so far
    mutable std::unordered_set<std::string> misses_;              // searched for, not there
};

// The senses of a meaning text, split at "；" (GBK; empty parts dropped).
std::vector<std::string> MeaningSenses(std::string_view gbkMeaning);

} // namespace zudora::naming
