// Answers the fortune tools give from documented rules when no service is
// configured (or the service fails). Every answer is labelled 离线推算 by its
// caller. Texts are GBK with CRLF line ends.
#pragma once
#include <optional>
#include <string>

namespace zudora::store { class MainDb; }

namespace zudora::lookups {

// The label every offline answer carries.
std::string OfflineLabel();   // "（离线推算）"

// Number luck by the 81-number rule: the last four digits of the number, the
// remainder of their division by 80 (0 read as 80), then that number's grade
// and texts from N81. The answer states the rule. Empty texts when the number
// holds no digit.
struct NumberLuck {
    bool ok = false;
    std::string digits;    // the last four digits used
    int number = 0;        // 1..80
    std::string grade;     // N81 jx
    std::string text;      // the whole answer
};
NumberLuck OfflineNumberLuck(const std::string &number, store::MainDb &db);

// Zodiac matching by 六合, 三合, 六冲, 六害, 相刑 (and 自刑, 相破) of the two
// animals' branches; empty when either is not an animal (鼠 … 猪).
std::string OfflineZodiacMatch(const std::string &animalA, const std::string &animalB);

// Star-sign matching by the signs' elements (fire, earth, air, water),
// qualities and their distance on the circle; empty for an unknown sign.
std::string OfflineStarMatch(const std::string &signA, const std::string &signB);

// Boy or girl from the conception table read the other way: the mother's
// nominal age and the lunar month of conception. Empty outside the table.
std::string OfflineBoyGirl(const std::string &age, const std::string &month);

// Birth-chart reading from the system's own birth chart with the name's
// score: an HTML fragment (GBK) for the result page, or the reason (plain
// text in `error`) when the date cannot be charted.
struct BirthChartQuery {
    std::string surname, given, sex, year, month, day, hour, minute;
};
std::optional<std::string> OfflineBirthChartHtml(const BirthChartQuery &q, const std::string &score,
                                                 std::string *error = nullptr);

// Blood-type pairing (types "A" "B" "O" "AB", man first) by the stated table
// of the popular blood-type temperament lore; empty for another type.
std::string OfflineBloodMatch(const std::string &maleType, const std::string &femaleType);

// Fingerprint reading of a five-letter code (o 斗 a whorl, x 箕 a loop, either
// case) by the folk count of whorls and its rhyme; empty for any other code.
std::string OfflineFingerprint(const std::string &code);

// The star sign's profile (element, quality, ruling planet, traits) in place
// of horoscope page `page` (0 今日 … 5 今年爱情), saying plainly that it is a
// profile and not that forecast; empty for an unknown sign or page.
std::string OfflineStarProfile(const std::string &sign, int page);

// The text a tool shows when it has no rule of its own and no service.
std::string NeedsServiceText(const std::string &what);

} // namespace zudora::lookups
