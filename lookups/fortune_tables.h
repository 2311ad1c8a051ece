// Tables the fortune tools carry and answer from without any service: the
// conception months for a boy or a girl by the mother's nominal age, the star
// sign of a birthday, the inputs of the boy-or-girl tool and the 2013 (癸巳)
// zodiac-year texts. Texts are GBK.
#pragma once
#include <optional>
#include <string>
#include <vector>

namespace zudora::lookups {

// Months of this year and of next year favouring one child, for one age.
struct ConceptionMonths {
    std::string thisYear, nextYear;   // "一月 三月", months separated by one blank
};

// The months for an age "18" … "45" (compared as text) and a child "小王子"
// or "小公主" (GBK); nullopt for anything else.
std::optional<ConceptionMonths> ConceptionMonthsFor(const std::string &age, const std::string &child);

// The advice text of the conception lookup; empty when the age or the child
// is not in the table.
std::string ConceptionAdvice(const std::string &age, const std::string &child);

// The child the table favours for a mother of this nominal age conceiving in
// this lunar month (1..12) of this year: "小王子" or "小公主" (GBK); nullopt
// outside 18..45 or 1..12. The two lists of an age share the twelve months out.
std::optional<std::string> ChildOfConceptionMonth(int age, int lunarMonth);

struct StarSign {
    int number = 0;            // 1..12, 0 when no sign applies
    std::string chinese;       // "白羊座" … (GBK), as the table lists them
    std::string english;       // "Aries" …
};
// Sign of a Gregorian month and day; number 0 for a day no month has
// (02-30, 04-31, 13-01 …; 02-29 is a day).
StarSign StarSignOf(int month, int day);
// Sign 1 (白羊座) … 12 (双鱼座) in the table's order; number 0 outside.
StarSign StarSignAt(int number);
// Sign by its Chinese name (GBK) or English name; number 0 when unknown.
StarSign StarSignNamed(const std::string &name);

// Items of the boy-or-girl inputs: ages "18" … "45" and months "1" … "12".
std::vector<std::string> BoyGirlAges();
std::vector<std::string> BoyGirlMonths();

// The zodiac-year tool: items "生肖鼠的2013年的运程 " … in the order 鼠 … 猪
// (each ends with one blank), and the text of an item (empty for no match).
std::vector<std::string> ZodiacYearItems();
std::string ZodiacYearTextForItem(const std::string &item);
// The text for an animal 鼠 … 猪 (GBK, CRLF lines); empty for no animal.
std::string ZodiacYearText(const std::string &animal);

} // namespace zudora::lookups
