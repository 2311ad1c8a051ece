// What a character means: a short basic meaning in modern Chinese (one to three senses
// split by "；"), for name characters a 寓意 (what the character wishes for a child) and
// whether it is unsuitable for a name. The texts are the project's own, kept in
// data/chars/meanings/ (pool.tsv, common.tsv, rare.tsv: char, meaning, yuyi, unsuitable)
// and read once on first use, apart from the character snapshot. A character without a
// row simply has no meaning. Texts are GBK.
#pragma once
#include <cstddef>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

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
    static std::shared_ptr<const CharMeanings> build(const std::vector<std::string> &utf8Texts);
    // Reads meanings/pool.tsv, meanings/common.tsv and meanings/rare.tsv under `dir` or
    // `dir`/chars; a missing file adds nothing.
    static std::shared_ptr<const CharMeanings> loadFromDir(const std::filesystem::path &dir);
    // The shipped texts under programDataDir(), loaded once on first use.
    static const CharMeanings &standard();

    // The row of one GBK character, or nullptr.
    const CharMeaning *find(std::string_view gbkChar) const;
    std::size_t size() const { return rows_.size(); }

private:
    CharMeanings() = default;
    std::unordered_map<std::string, CharMeaning> rows_;
};

// The senses of a meaning text, split at "；" (GBK; empty parts dropped).
std::vector<std::string> MeaningSenses(std::string_view gbkMeaning);

} // namespace zudora::naming
