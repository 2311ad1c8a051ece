// Nicknames (小名) of three shapes from randomly drawn common characters, and
// the grading of a nickname the user types: pinyin, elements, the stroke
// formula, the 81-number verdict and the luck grade of the total. GBK texts.
#pragma once
#include <array>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "naming/char_tables.h"
#include "store/catalogue.h"

namespace zudora::generation {

enum class NicknameShape { AA, XiaoA, AEr };   // 贝贝, 小宇, 花 儿

// The verdict texts of 1..81 (the yy text of N81); other numbers have the
// empty text.
class NicknameVerdicts {
public:
    static NicknameVerdicts fromRows(const std::vector<store::N81Row> &rows);
    const std::string &of(int n) const;

private:
    std::array<std::string, 82> texts_;
};

struct NicknameRow {
    std::string nickname, pinyin, elements, formula, verdict, grade;
};

// A random GB2312 hanzi: lead and trail byte each uniform in 0xB0..0xDA.
std::string DrawNicknameCharacter(std::mt19937 &rng);

// Kangxi count of a surname: the sum over its characters.
int SurnameKangxi(std::string_view surname, const naming::CharTables &t = naming::CharTables::standard());

// The row of the shape for character `a`.
NicknameRow ComposeNickname(NicknameShape shape, const std::string &a, int surnameKangxi,
                            const NicknameVerdicts &verdicts,
                            const naming::CharTables &t = naming::CharTables::standard());

// The row of a typed nickname: one to three characters are graded; four or
// more show only text and pinyin. Counted by characters, so a stray Latin
// letter never splits a Chinese character.
NicknameRow TestNickname(const std::string &text, int surnameKangxi, const NicknameVerdicts &verdicts,
                         const naming::CharTables &t = naming::CharTables::standard());

// Orders rows by the grade text as the window's list sorts it (pinyin order:
// empty, 半吉, 大吉, 大凶, 吉, 凶), rows of equal grade keeping their order.
void SortByGrade(std::vector<NicknameRow> &rows);

// A run of `count` draws of one shape, sorted by grade.
std::vector<NicknameRow> NicknameRun(NicknameShape shape, const std::string &surname, std::mt19937 &rng,
                                     const NicknameVerdicts &verdicts, int count = 300,
                                     const naming::CharTables &t = naming::CharTables::standard());

} // namespace zudora::generation
