#include "naming/meanings.h"

#include <mutex>

#include "base/gbk.h"
#include "base/paths.h"
#include "base/tsv.h"

namespace fs = std::filesystem;

namespace zudora::naming {

std::shared_ptr<const CharMeanings> CharMeanings::build(const std::vector<std::string> &utf8Texts) {
    std::shared_ptr<CharMeanings> m(new CharMeanings());
    for (const std::string &text : utf8Texts) {
        std::string_view rest = text;
        while (!rest.empty()) {
            std::size_t nl = rest.find('\n');
            std::string_view line = rest.substr(0, nl);
            rest = nl == std::string_view::npos ? std::string_view() : rest.substr(nl + 1);
            if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
            if (line.empty() || line.front() == '#' || line.starts_with("char\t")) continue;
            const tsv::Row f = tsv::splitLine(line);
            if (f.size() < 2 || f[1].empty()) continue;
            auto ch = gbk::fromUtf8(f[0]);
            auto meaning = gbk::fromUtf8(f[1]);
            auto yuyi = gbk::fromUtf8(f.size() > 2 ? f[2] : std::string());
            if (!ch || !meaning || !yuyi || ch->size() != 2 || static_cast<unsigned char>((*ch)[0]) < 0x81) continue;
            m->rows_.try_emplace(*ch, CharMeaning{std::move(*meaning), std::move(*yuyi), f.size() > 3 && f[3] == "1"});
        }
    }
    return m;
}

std::shared_ptr<const CharMeanings> CharMeanings::loadFromDir(const fs::path &dir) {
    std::vector<std::string> texts;
    for (const char *name : {"pool.tsv", "common.tsv", "rare.tsv"}) {
        for (const fs::path &p : {dir / "meanings" / name, dir / "chars" / "meanings" / name}) {
            std::error_code ec;
            if (!fs::exists(p, ec)) continue;
            if (auto text = tsv::readFile(p)) texts.push_back(std::move(*text));
            break;
        }
    }
    return build(texts);
}

const CharMeanings &CharMeanings::standard() {
    static std::once_flag once;
    static std::shared_ptr<const CharMeanings> m;
    std::call_once(once, [] { m = loadFromDir(programDataDir()); });
    return *m;
}

const CharMeaning *CharMeanings::find(std::string_view gbkChar) const {
    auto it = rows_.find(std::string(gbkChar));
    return it == rows_.end() ? nullptr : &it->second;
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
