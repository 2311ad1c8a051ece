#include "naming/meanings.h"

#include <mutex>
#include <optional>
#include <utility>

#include "base/gbk.h"
#include "base/paths.h"
#include "base/tsv.h"

namespace fs = std::filesystem;

namespace zudora::naming {

namespace {

// Past this many lookups the whole index is cheaper than searching the texts again.
constexpr std::size_t kSearchedLookups = 48;

// One row as a (GBK character, meaning), or nothing for a comment, the header, an empty
// meaning, or a row GBK cannot hold.
std::optional<std::pair<std::string, CharMeaning>> parseRow(std::string_view line) {
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (line.empty() || line.front() == '#' || line.starts_with("char\t")) return std::nullopt;
    const tsv::Row f = tsv::splitLine(line);
    if (f.size() < 2 || f[1].empty()) return std::nullopt;
    auto ch = gbk::fromUtf8(f[0]);
    auto meaning = gbk::fromUtf8(f[1]);
    auto yuyi = gbk::fromUtf8(f.size() > 2 ? f[2] : std::string());
    if (!ch || !meaning || !yuyi || ch->size() != 2 || static_cast<unsigned char>((*ch)[0]) < 0x81)
        return std::nullopt;
    return std::pair{std::move(*ch), CharMeaning{std::move(*meaning), std::move(*yuyi), f.size() > 3 && f[3] == "1"}};
}

// The first row of `utf8Char` in `text` that parses, if any.
std::optional<CharMeaning> searchRow(std::string_view text, std::string_view utf8Char, std::string_view gbkChar) {
    std::optional<CharMeaning> found;
    tsv::forEachLineOf(text, utf8Char, [&](std::string_view line) {
        auto row = parseRow(line);
        if (row && row->first == gbkChar) found = std::move(row->second);
        return found.has_value();
    });
    return found;
}

} // namespace

std::shared_ptr<const CharMeanings> CharMeanings::build(std::vector<std::string> utf8Texts) {
    std::shared_ptr<CharMeanings> m(new CharMeanings());
    m->owned_ = std::move(utf8Texts);
    m->texts_.assign(m->owned_.begin(), m->owned_.end());
    return m;
}

void CharMeanings::indexAll() const {
    if (whole_) return;
    for (std::string_view text : texts_)
        tsv::forEachDataLine(text, [&](std::string_view line) {
            if (auto row = parseRow(line)) rows_.try_emplace(std::move(row->first), std::move(row->second));
        });
    misses_.clear();
    whole_ = true;
}

std::size_t CharMeanings::size() const {
    std::lock_guard lock(mutex_);
    indexAll();
    return rows_.size();
}

std::shared_ptr<const CharMeanings> CharMeanings::loadFromDir(const fs::path &dir) {
    // Mapped, not read: a command that looks up three characters touches the
    // pages of their rows, not every page of the texts.
    std::shared_ptr<CharMeanings> m(new CharMeanings());
    for (const char *name : {"pool.tsv", "common.tsv", "rare.tsv"})
        for (const fs::path &p : {dir / "meanings" / name, dir / "chars" / "meanings" / name})
            if (auto file = MappedFile::open(p)) {
                m->texts_.push_back(file->bytes());
                m->files_.push_back(std::move(file));
                break;
            }
    return m;
}

const CharMeanings &CharMeanings::standard() {
    static std::once_flag once;
    static std::shared_ptr<const CharMeanings> m;
    std::call_once(once, [] { m = loadFromDir(programDataDir()); });
    return *m;
}

const CharMeaning *CharMeanings::find(std::string_view gbkChar) const {
    std::lock_guard lock(mutex_);
    const std::string key(gbkChar);
    if (auto it = rows_.find(key); it != rows_.end()) return &it->second;
    if (whole_ || misses_.count(key)) return nullptr;
    if (++lookups_ > kSearchedLookups) {
        indexAll();
        auto it = rows_.find(key);
        return it == rows_.end() ? nullptr : &it->second;
    }
    const std::string utf8 = gbk::toUtf8(gbkChar);
    for (std::string_view text : texts_) {
        if (auto row = searchRow(text, utf8, gbkChar)) return &rows_.emplace(key, std::move(*row)).first->second;
    }
    misses_.insert(key);
    return nullptr;
}

std::vector<std::string> MeaningSenses(std::string_view gbkMeaning) {
    static const std::string sep = gbk::G("；");
    std::vector<std::string> out;
    // Split at character boundaries: a byte search could match across two characters.
    std::string cur;
    for (const std::string &c : gbk::chars(gbkMeaning)) {
        if (c == sep) {
            if (!cur.empty()) out.push_back(std::move(cur));
            cur.clear();
        } else {
            cur += c;
        }
    }
    if (!cur.empty()) out.push_back(std::move(cur));
    return out;
}

} // namespace zudora::naming
