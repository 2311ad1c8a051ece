#include "app/profile.h"

#include "base/gbk.h"
#include "base/ini.h"

#include <unordered_map>

namespace zudora {
namespace {
const std::string &S(const char *utf8) {
    // Program texts are UTF-8 in the source; the core compares GBK.
    thread_local std::unordered_map<const char *, std::string> cache;
    auto it = cache.find(utf8);
    if (it == cache.end()) it = cache.emplace(utf8, gbk::G(utf8)).first;
    return it->second;
}
} // namespace

std::optional<ProfileProblem> checkProfile(const BabyProfile &p) {
    const std::size_t sn = p.surname.size();
    const bool two = p.length == S("二字");
    if (sn > 4) return ProfileProblem{1, S("姓氏不能超过3个字"), "编辑框姓氏"};
    if (sn < 2) return ProfileProblem{2, S("请输入姓氏"), "编辑框姓氏"};
    if (p.fixedOn && p.fixedChar.size() != 2)
        return ProfileProblem{3, S("勾选自定义某字时，请输入一个汉字"), "编辑框限定字"};
    if (two && sn == 4) return ProfileProblem{4, S("复姓不可选择总长为两个字的名字"), "组合框设置名字个数"};
    if (two && p.fixedOn && (p.fixedPosition == "3" || p.fixedPosition == "4"))
        return ProfileProblem{5, S("名字总长为二字时，不可自定义第3或第4个字"), "组合框名字限定字位数"};
    if (sn == 4 && p.length == S("四字") && p.fixedOn && p.fixedPosition == "4")
        return ProfileProblem{6, S("复姓取四字名字时，不可指定名字的第四个字"), "组合框名字限定字位数"};
    if (sn == 4 && p.fixedOn && p.fixedPosition == "2")
        return ProfileProblem{7, S("复姓时，不可指定名字的第2个字"), "组合框名字限定字位数"};
    return std::nullopt;
}

bool saveProfile(const std::filesystem::path &ini, const BabyProfile &p, std::string *error) {
    const std::string sec = S("个人信息");
    IniFile f = IniFile::load(ini);
    f.set(sec, S("姓氏"), p.surname);
    f.set(sec, S("几个字"), p.length);
    f.set(sec, S("性别"), p.male ? S("男") : S("女"));
    f.set(sec, S("年"), p.year);
    f.set(sec, S("月"), p.month);
    f.set(sec, S("日"), p.day);
    f.set(sec, S("时"), p.hour);
    f.set(sec, S("分"), p.minute);
    f.set(sec, S("是否自定义"), p.fixedOn ? S("是") : S("否"));
    f.set(sec, S("限定第几个字"), p.fixedPosition);
    f.set(sec, S("限定字"), p.fixedChar);
    return f.save(ini, error);
}

std::optional<SavedProfile> readSavedProfile(const std::filesystem::path &ini) {
    std::error_code ec;
    if (!std::filesystem::exists(ini, ec)) return std::nullopt;
    IniFile f = IniFile::load(ini);
    const std::string sec = S("个人信息");
    auto v = [&](const char *k) { return f.value(sec, S(k)); };
    return SavedProfile{v("姓氏"), v("几个字"), v("性别"), v("年"), v("月"), v("日"), v("时"), v("分"),
                        v("是否自定义"), v("限定第几个字"), v("限定字")};
}

int lengthIndex(const std::string &length) {
    if (length == S("二字")) return 0;
    if (length == S("三字")) return 1;
    if (length == S("四字")) return 2;
    return -1;
}

int positionIndex(const std::string &position) {
    if (position == "2") return 0;
    if (position == "3") return 1;
    if (position == "4") return 2;
    return -1;
}

} // namespace zudora
