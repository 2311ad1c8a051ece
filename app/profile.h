// The baby profile: its checks, the settings file zudora.ini and the rules for
// reading it back. Texts are GBK, exactly as the profile controls hold them.
#pragma once
#include <filesystem>
#include <optional>
#include <string>

namespace zudora {

struct BabyProfile {
    std::string surname;          // 编辑框姓氏
    std::string length;           // 组合框设置名字个数: 二字 三字 四字
    bool male = true;             // 单选框男 checked
    std::string year, month, day, hour, minute;
    bool fixedOn = false;         // 选择框自定义名字
    std::string fixedPosition;    // 组合框名字限定字位数: 2 3 4
    std::string fixedChar;        // 编辑框限定字
};

struct ProfileProblem {
    int check = 0;                // 1..7, in the order the checks run
    std::string message;          // GBK text of the message box
    const char *focus = "";       // objectName of the control to focus
};

// Runs the seven checks in order; the first that fails is returned.
std::optional<ProfileProblem> checkProfile(const BabyProfile &p);

// Writes section 个人信息 with the eleven keys in their fixed order. The file
// is replaced whole or not at all: on failure the old file stays and `error`
// (UTF-8) says why (a full disk, a folder without write permission).
bool saveProfile(const std::filesystem::path &ini, const BabyProfile &p, std::string *error = nullptr);

// What the settings file holds, key by key; a missing key reads as empty.
struct SavedProfile {
    std::string surname, length, sex, year, month, day, hour, minute, fixedSwitch, fixedPosition, fixedChar;
};
std::optional<SavedProfile> readSavedProfile(const std::filesystem::path &ini);

// Item index of a saved length (二字 0, 三字 1, 四字 2) or position ("2" 0,
// "3" 1, "4" 2); -1 leaves the choice unchanged.
int lengthIndex(const std::string &length);
int positionIndex(const std::string &position);

} // namespace zudora
