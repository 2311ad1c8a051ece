/*
 * Makes nicknames from one drawn character in one of three shapes. Each is graded by adding its
 * characters' Kangxi strokes to the surname's, then looking the total up in the 1..81 verdict
 * table and in LuckGradeOf. NicknameRun computes the surname strokes once, composes count
 * nicknames and sorts them by grade.
 */
#include "generation/nickname.h"

#include <algorithm>

#include "base/gbk.h"
#include "naming/numerology.h"

namespace zudora::generation {
namespace {

using gbk::G;

NicknameRow grade(NicknameRow row, const std::vector<std::string> &chars, int surnameKangxi,
                  const NicknameVerdicts &verdicts, const naming::CharTables &t) {
    int sum = 0;
    std::string elements, counts;
    for (std::size_t i = 0; i < chars.size(); ++i) {
        const int k = naming::KangxiStrokesOfChar(chars[i], t);
        sum += k;
        elements += (i ? " " : "") + naming::ElementOfChar(chars[i], t);
        counts += (i ? "+" : "") + std::to_string(k);
    }
    row.elements = elements;
    // Example: strokes 3 and 8 give the formula "3+8=11"; with a surname of 7 strokes, the total
    // looked up is 18. A single character shows just its count.
    row.formula = chars.size() == 1 ? counts : counts + "=" + std::to_string(sum);
    const int total = sum + surnameKangxi;
    row.verdict = verdicts.of(total);
    row.grade = naming::LuckGradeOf(total);
    return row;
}

int gradeRank(const std::string &g) {
    // A grade's rank is its position in this list; a grade not listed sorts after all of them.
    static const std::vector<std::string> order = {"", G("半吉"), G("大吉"), G("大凶"), G("吉"), G("凶")};
    auto it = std::find(order.begin(), order.end(), g);
    return it == order.end() ? static_cast<int>(order.size()) : static_cast<int>(it - order.begin());
}

} // namespace

NicknameVerdicts NicknameVerdicts::fromRows(const std::vector<store::N81Row> &rows) {
    NicknameVerdicts v;
    for (const auto &r : rows) {
        int n = 0;
        try {
            n = std::stoi(r.num);
        } catch (...) {
            continue;
        }
        // Rows whose number does not parse are skipped, numbers outside 1..81 are ignored, and the
        // first row for a number wins.
        if (n >= 1 && n <= 81 && v.texts_[n].empty()) v.texts_[n] = r.yy;
    }
    return v;
}

const std::string &NicknameVerdicts::of(int n) const {
    static const std::string none;
    // Totals outside 1..81 get an empty verdict.
    return n >= 1 && n <= 81 ? texts_[n] : none;
}

std::string DrawNicknameCharacter(std::mt19937 &rng) {
    // Both bytes are drawn independently from 0xB0–0xDA, giving 43 × 43 equally likely byte pairs.
    std::uniform_int_distribution<int> byte(0xB0, 0xDA);
    const char lead = static_cast<char>(byte(rng));
    const char trail = static_cast<char>(byte(rng));
    return std::string{lead, trail};
}

int SurnameKangxi(std::string_view surname, const naming::CharTables &t) {
    int sum = 0;
    for (const std::string &ch : naming::SplitCharacters(surname)) sum += naming::KangxiStrokesOfChar(ch, t);
    return sum;
}

NicknameRow ComposeNickname(NicknameShape shape, const std::string &a, int surnameKangxi,
                            const NicknameVerdicts &verdicts, const naming::CharTables &t) {
    NicknameRow row;
    const std::string xiao = G("小"), er = G("儿");
    switch (shape) {
    case NicknameShape::AA:
        row.nickname = a + a;
        row.pinyin = naming::PinyinText(a + a, t);
        return grade(row, {a, a}, surnameKangxi, verdicts, t);
    case NicknameShape::XiaoA:
        row.nickname = xiao + a;
        row.pinyin = naming::PinyinText(xiao + a, t);
        return grade(row, {xiao, a}, surnameKangxi, verdicts, t);
    case NicknameShape::AEr:
        // The shown nickname has a blank before 儿, but the pinyin is read from the two characters
        // without it.
        row.nickname = a + " " + er;
        row.pinyin = naming::PinyinText(a + er, t);
        return grade(row, {a, er}, surnameKangxi, verdicts, t);
    }
    return row;
}

NicknameRow TestNickname(const std::string &text, int surnameKangxi, const NicknameVerdicts &verdicts,
                         const naming::CharTables &t) {
    NicknameRow row;
    row.nickname = text;
    row.pinyin = naming::PinyinText(text, t);
    const std::vector<std::string> chars = gbk::chars(text);
    // Texts of one to three characters are graded; others keep only the nickname and the pinyin.
    if (chars.empty() || chars.size() > 3) return row;
    return grade(row, chars, surnameKangxi, verdicts, t);
}

void SortByGrade(std::vector<NicknameRow> &rows) {
    // The stable sort keeps rows of equal grade in draw order.
    std::stable_sort(rows.begin(), rows.end(),
                     [](const NicknameRow &a, const NicknameRow &b) { return gradeRank(a.grade) < gradeRank(b.grade); });
}

std::vector<NicknameRow> NicknameRun(NicknameShape shape, const std::string &surname, std::mt19937 &rng,
                                     const NicknameVerdicts &verdicts, int count, const naming::CharTables &t) {
    std::vector<NicknameRow> rows;
    const int g = SurnameKangxi(surname, t);
    for (int i = 0; i < count; ++i) rows.push_back(ComposeNickname(shape, DrawNicknameCharacter(rng), g, verdicts, t));
    SortByGrade(rows);
    return rows;
}

} // namespace zudora::generation
