#include "lookups/dictionary.h"

#include <mutex>

#include "base/atomic_file.h"
#include "base/gbk.h"
#include "base/paths.h"
#include "naming/char_tables.h"
#include "naming/meanings.h"
#include "naming/score_report.h"

namespace fs = std::filesystem;

namespace zudora::lookups {
namespace {

std::mutex onlineMutex;
OnlineCharacterPage &onlinePage() {
    static OnlineCharacterPage fetch;
    return fetch;
}

bool safeByte(unsigned char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '*' || c == ',' ||
           c == '-' || c == '.' || c == '/' || c == '@' || c == '_';
}

} // namespace

std::string UrlEncodeUtf8(std::string_view bytes) {
    static const char hex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(bytes.size() * 3);
    for (unsigned char c : bytes) {
        if (safeByte(c)) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

void SetOnlineCharacterPage(OnlineCharacterPage fetch) {
    std::lock_guard lock(onlineMutex);
    onlinePage() = std::move(fetch);
}

fs::path DefaultCharacterPageFile(std::string *error) {
    const fs::path dir = toolCacheDir(error);
    return dir.empty() ? fs::path() : dir / "temp单字.htm";
}

std::string LocalCharacterPage(const std::string &jijie, const std::string &xiangjie, const naming::CharMeaning *m) {
    std::string basic = "<p><b>" + gbk::G("基本解释") + "</b></p>", detail = "<p><b>" + gbk::G("详细解释") + "</b></p>";
    if (m) {
        basic += "<p>" + naming::HtmlEscapeGbk(m->meaning) + gbk::G("。");
        if (!m->yuyi.empty()) basic += "<br>" + gbk::G("寓意：") + naming::HtmlEscapeGbk(m->yuyi) + gbk::G("。");
        if (m->unsuitable) basic += "<br>" + gbk::G("此字不宜用于名字。");
        basic += "</p>";
        static const char *const numbers[] = {"①", "②", "③", "④", "⑤", "⑥", "⑦", "⑧", "⑨", "⑩"};
        const std::vector<std::string> senses = naming::MeaningSenses(m->meaning);
        detail += "<p>";
        for (std::size_t i = 0; i < senses.size(); ++i)
            detail += (i ? "<br>" : "") + (i < 10 ? gbk::G(numbers[i]) : std::string()) + naming::HtmlEscapeGbk(senses[i]);
        detail += "</p>";
    }
    return "<html>" + basic + jijie + "\r\n" + detail + xiangjie + "</html>";
}

std::string MissingCharacterPage(const std::string &gbkText) {
    std::string page = gbk::G("<html><body><p>字典里没有“") + naming::HtmlEscapeGbk(gbkText) + gbk::G("”的解释。");
    if (naming::SplitCharacters(gbkText).size() > 1) page += gbk::G("请一次查一个字。");
    return page + "</p></body></html>";
}

std::string CharacterPage(store::MainDb &db, std::string_view gbkText) {
    const std::string text = gbk::withoutBlanks(gbkText);
    if (text.empty()) return {};
    auto row = db.dictionaryEntry(text);
    if (row && (!row->jijie.empty() || !row->xiangjie.empty())) return LocalCharacterPage(row->jijie, row->xiangjie, naming::CharMeanings::standard().find(text));
    OnlineCharacterPage fetch;
    {
        std::lock_guard lock(onlineMutex);
        fetch = onlinePage();
    }
    std::optional<std::string> online = fetch ? fetch(text) : std::nullopt;
    return online && !online->empty() ? *online : MissingCharacterPage(text);
}

fs::path LookupCharacterPage(store::MainDb &db, std::string_view gbkText, fs::path resultPath, std::string *error) {
    const std::string page = CharacterPage(db, gbkText);
    if (page.empty()) return {};
    if (resultPath.empty()) resultPath = DefaultCharacterPageFile(error);
    if (resultPath.empty()) return {};
    // A scratch page, rewritten by every lookup: no need to wait for the disk.
    if (!writeFileAtomically(resultPath, page, error, false)) return {};
    return resultPath;
}

} // namespace zudora::lookups
