// The two screenings of the names of the last generation run, as plain rules
// over stored rows (NameRecord), so the windows and the command line apply the
// very same tests.
//
// Super screening: element, stroke, pinyin and fixed-character conditions.
// Super-auspicious screening: element conditions, grid-number lists, the
// element pattern of the characters and a score of 90 or more.
// Both also drop every name that holds a character of the avoid list.
// Texts are GBK. A row is rejected as soon as one condition fails.
#pragma once
#include <array>
#include <bitset>
#include <string>
#include <string_view>
#include <vector>

#include "generation/avoid_list.h"
#include "naming/char_tables.h"
#include "store/catalogue.h"

namespace zudora::generation {

// One element option with its row of five boxes, in the order 金 木 水 火 土.
struct ElementFilter {
    bool on = false;
    std::array<bool, 5> boxes{};
    // Ticks the box of an element; false when `gbkElement` is no element name.
    bool tick(std::string_view gbkElement);
};

// The four element options shared by both screenings.
struct ElementConditions {
    ElementFilter second;     // 第二个字五行限定: the second item of the element text
    ElementFilter third;      // 第三个字五行限定: the last item of the element text
    ElementFilter mustHave;   // 所有的字必须带五行（含姓）: at least one ticked element
    ElementFilter mustNot;    // 所有的字不能带五行（含姓）: none of the ticked elements
    ElementFilter favourable; // 名字五行为喜用神: every given-name item (all but the first) is ticked
};

enum class StrokeKind { None, Simplified, Kangxi };

struct StrokeRange {
    bool on = false;
    int low = 5, high = 10;   // both included
};

enum class FixedCharChoice { None, Second, Third };

struct ScreeningConditions {
    ElementConditions elements;

    // With StrokeKind::None the stroke ranges are skipped.
    StrokeKind strokeKind = StrokeKind::None;
    StrokeRange secondStrokes, thirdStrokes, totalStrokes;

    // Pinyin boxes as typed; blanks are removed and Latin letters compared as capitals.
    bool secondPinyinOn = false, thirdPinyinOn = false, allPinyinOn = false;
    std::string secondPinyin, thirdPinyin, allPinyin;

    // The given part (the name without its first character) must contain
    // `mustContain` (blanks removed) when it is not empty; with a choice, its
    // first or last character must be the given one (empty: no test).
    std::string mustContain;
    FixedCharChoice fixedChoice = FixedCharChoice::None;
    std::string secondChar, thirdChar;

    // "排除不雅谐音": when on, a name is dropped when it sounds like an
    // unfortunate word (naming::HasUnfortunateHomophone, the surname read as
    // the Screener's surname).
    bool excludeIndecent = false;
};

// Number lists and three-talent lists as the user edits them: items each
// followed by ",".
const std::string &AllGridNumbersList();       // "1,2,…,81,"
const std::string &DefaultGridNumbersList();   // the 46 numbers graded 大吉, 吉 or 半吉

// The numbers a grade box of the number window ticks and unticks, for 大吉 吉
// 半吉 凶 大凶 in that order, ascending: the numbers of that luck grade
// (naming::LuckGradeCodeOf), and 55, graded 半吉, under 大吉 as well.
const std::array<std::vector<int>, 5> &GradeBoxNumbers();
const std::string &DefaultTalentsList();       // the 39 combinations graded 吉 or 平

struct AuspiciousConditions {
    ElementConditions elements;
    std::string heaven = AllGridNumbersList();   // shown for the user; 天格 is never tested
    std::string person = DefaultGridNumbersList();
    std::string earth = DefaultGridNumbersList();
    std::string outer = DefaultGridNumbersList();
    std::string total = DefaultGridNumbersList();
    std::string talents = DefaultTalentsList();
    int minScore = 90;
};

// The numbers of a list text: the items between the commas read as whole
// numbers ("04" is 4); empty items and items that are no number are skipped.
std::bitset<128> ParseNumberList(std::string_view list);

// The rules of both screenings, prepared once for a run over many rows.
class Screener {
public:
    // `surname` is the surname of the run: the avoid list is applied to the
    // part of each name after it (after the first character when a name does
    // not start with it).
    Screener(const ScreeningConditions &c, AvoidList avoid = {}, std::string surname = {});
    Screener(const AuspiciousConditions &c, AvoidList avoid = {}, std::string surname = {});
    bool passes(const store::NameRecord &r) const;

private:
    bool auspicious_ = false;
    ScreeningConditions s_;
    ElementConditions elements_;
    std::string secondPinyin_, thirdPinyin_, allPinyin_, mustContain_, secondChar_, thirdChar_;
    std::bitset<128> person_, earth_, outer_, total_;
    std::string talents_;
    int minScore_ = 0;
    AvoidList avoid_;
    std::string surname_;
};

// True when the element conditions hold for an element text ("水-木-火").
bool PassesElementConditions(const ElementConditions &c, std::string_view elements);

// The counter of listed rows: the last four characters of "0000" + count.
std::string CounterText(int count);

// Small text helpers the rules use, exposed for the windows and tests.
std::string LatinToUpper(std::string_view gbk);                        // other bytes kept
bool ContainsChars(std::string_view haystack, std::string_view needle); // at character boundaries
int LeadingNumber(std::string_view s);                                  // "12abc" -> 12, "" -> 0

} // namespace zudora::generation
