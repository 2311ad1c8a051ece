// Birth chart (八字) and five-element report: the four pillars of a birth
// moment, the elements of their eight characters, how often each of the five
// elements occurs, which are lacking, and radical advice for names under the
// zodiac animal of the pillar year. All texts are GBK.
#pragma once
#include <array>
#include <string>
#include <vector>

#include "calendar/favourable.h"

namespace zudora::cal {

// Five elements in listing order.
enum class Element { Metal = 0, Wood, Water, Fire, Earth };
std::string ElementName(Element e); // 金 木 水 火 土

// Element pair of a sexagenary index 1..60: stem element then branch element,
// each followed by "," (1 甲子 -> "木,水,"); empty outside 1..60.
std::string ElementPair(int index);

// Zodiac naming text of index 1..60: "<pair>年，属相(生肖)：<animal><br>" and
// the three lines of radical advice of its branch, separated by "<br>".
std::string ZodiacNamingText(int index);

struct BirthChartReport {
    bool ok = false;          // false: the date could not be charted (see `analysis`)
    std::string analysis;     // the report text (lines end in "\r\n")
    std::vector<std::string> countRows;  // "--------", "【金】0" … "【土】n", "--------"
    std::array<int, 5> counts{};         // occurrences of 金 木 水 火 土 (sum 8 when ok)
    bool lacking = false;     // true: `lackingText` is shown, else `completeText`
    std::string lackingText;  // "五行缺： 金 火", or the reason when !ok
    std::string completeText; // "   五行什么都不缺"
    int selectedRow = -1;     // row of countRows to select (last lacking element), -1 none
    std::string zodiacAdvice; // "\r\n" + zodiac naming text with "<br>" -> "\r\n"
    std::array<std::string, 4> pillars; // year, month, day, hour pillar names
    // Beyond the counts: hidden stems, the day master's strength and the
    // favourable elements (calendar/favourable.h), and their report lines.
    FavourableAnalysis favourable;
    std::string favourableText;
};

// Builds the report from the texts of the profile's date controls (year,
// month, day, hour, e.g. "2012", "05", "01", "08"); the texts appear in the
// report exactly as given. The minute takes no part.
BirthChartReport BuildBirthChart(const std::string &year, const std::string &month,
                                 const std::string &day, const std::string &hour);

} // namespace zudora::cal
