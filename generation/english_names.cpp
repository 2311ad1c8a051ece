/*
 * Loads the male and female English name lists from a TSV file. It picks the entries whose first
 * letter matches either the first letter of a given name's pinyin or a letter typed directly.
 * standard() loads the shipped lists once.
 */
#include "generation/english_names.h"

#include <mutex>

#include "base/gbk.h"
#include "base/paths.h"
#include "base/tsv.h"

namespace zudora::generation {

std::shared_ptr<const EnglishNameLists> EnglishNameLists::loadFromDir(const std::filesystem::path &dir) {
    std::filesystem::path file = dir / "english_names.tsv";
    std::error_code ec;
    // The error_code form of exists does not throw; when the top-level file is absent, the copy
    // under chars/ is tried.
    if (!std::filesystem::exists(file, ec)) file = dir / "chars" / "english_names.tsv";
    auto lists = std::shared_ptr<EnglishNameLists>(new EnglishNameLists);
    bool header = true;
    const std::string male = gbk::G("男"), female = gbk::G("女");
    const bool ok = tsv::forEachRow(file, [&](const tsv::Row &r) {
        if (header) {
            header = false;
            return;
        }
        // The first row is the header. Later rows with fewer than five columns are skipped, a
        // missing sixth column means not popular, and a sex other than 男 or 女 drops the row.
        if (r.size() < 5) return;
        EnglishName n{gbk::G(r[1]), gbk::G(r[2]), gbk::G(r[3]), gbk::G(r[4]), r.size() > 5 && r[5] == "1"};
        const std::string sex = gbk::G(r[0]);
        if (sex == male) lists->male_.push_back(std::move(n));
        else if (sex == female) lists->female_.push_back(std::move(n));
    });
    return ok ? lists : nullptr;
}

const EnglishNameLists &EnglishNameLists::standard() {
    static std::shared_ptr<const EnglishNameLists> lists;
    static std::once_flag once;
    std::call_once(once, [] {
        lists = loadFromDir(programDataDir());
        // An empty object replaces a failed load, so the returned reference is always valid.
        if (!lists) lists = std::shared_ptr<EnglishNameLists>(new EnglishNameLists);
    });
    return *lists;
}

const std::string &AskSurnameMessage() {
    static const std::string m = gbk::G("请输入姓氏");
    return m;
}

const std::string &AskGivenNameMessage() {
    static const std::string m = gbk::G("请输入名字");
    return m;
}

char EnglishKeyLetter(std::string_view givenName, const naming::CharTables &t) {
    // The pinyin is converted to UTF-8 so its first bytes can be compared with the tone-marked
    // letters below; e.g. "ài" gives 'A'.
    const std::string pinyin = gbk::toUtf8(naming::PinyinText(givenName, t));
    if (pinyin.empty()) return 0;
    const unsigned char c = static_cast<unsigned char>(pinyin[0]);
    // A plain ASCII first letter is upper-cased; any other ASCII byte gives 0.
    if (c < 0x80) return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : (c >= 'A' && c <= 'Z') ? static_cast<char>(c) : 0;
    // A tone-marked first letter: a vowel (or ḿ ń ň ǹ for the syllabic nasals).
    static const std::pair<const char *, char> marked[] = {
        {"ā", 'A'}, {"á", 'A'}, {"ǎ", 'A'}, {"à", 'A'}, {"ē", 'E'}, {"é", 'E'}, {"ě", 'E'}, {"è", 'E'},
        {"ê", 'E'}, {"ō", 'O'}, {"ó", 'O'}, {"ǒ", 'O'}, {"ò", 'O'}, {"ń", 'N'}, {"ň", 'N'}, {"ǹ", 'N'},
        {"ḿ", 'M'}};
    for (auto &[m, letter] : marked)
        if (pinyin.starts_with(m)) return letter;
    return 0;
}

char EnglishLetter(std::string_view text) {
    if (text.size() != 1) return 0;
    const char c = text[0];
    if (c >= 'a' && c <= 'z') return static_cast<char>(c - 32);
    return (c >= 'A' && c <= 'Z') ? c : 0;
}

std::vector<EnglishName> EnglishNamesFor(const std::vector<EnglishName> &list, char letter) {
    std::vector<EnglishName> out;
    if (!letter) return out;
    // The match is case-sensitive on the first byte, so letter must be a capital, as
    // EnglishKeyLetter and EnglishLetter return.
    for (const auto &n : list)
        if (!n.name.empty() && n.name[0] == letter) out.push_back(n);
    return out;
}

} // namespace zudora::generation
