/*
 * Answers the fortune tools from tables built into the program, with no service. The conception
 * table, one row per nominal age 18 to 45, feeds ConceptionMonthsFor, ConceptionAdvice and
 * ChildOfConceptionMonth. The sign table with its date ranges feeds the three star-sign lookups.
 * The 2013 zodiac-year texts are composed from the ganzhi relations of each animal's branch with 巳
 * and with the stem 癸, and all twelve are built on the first ZodiacYearText call. This file's
 * literals leave it only through gbk::G, and names that come back from ganzhi in GBK are turned to
 * UTF-8 by u before they are joined with them.
 */
#include "lookups/fortune_tables.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <mutex>

#include "base/gbk.h"
#include "calendar/calendar.h"
#include "lookups/ganzhi_relations.h"

namespace zudora::lookups {

using namespace ganzhi;
namespace {

// One row per nominal age. The four strings are month lists split by single blanks, in the same
// encoding as kMonthNames, so listHasMonth can compare them without converting.
struct ConceptionRow { int age; const char *boyThis, *boyNext, *girlThis, *girlNext; };

// Age, 小王子 this year, next year, 小公主 this year, next year.
const ConceptionRow kConception[] = {
    {18, "二月 四月 五月 六月 七月 八月 九月 十月 十一月 十二月", "一月 三月 六月 七月 八月 九月 十月", "一月 三月", "二月 四月 五月 十一月 十二月"},
    {19, "一月 三月 六月 七月 八月 九月 十月", "二月 四月 五月 六月 七月 八月 九月 十一月 十二月", "二月 四月 五月 十一月 十二月", "一月 三月 十月"},
    {20, "二月 四月 五月 六月 七月 八月 九月 十一月 十二月", "一月", "一月 三月 十月", "二月 三月 四月 五月 六月 七月 八月 九月 十月 十一月 十二月"},
    {21, "一月", "二月 三月 五月 八月", "二月 三月 四月 五月 六月 七月 八月 九月 十月 十一月 十二月", "一月 四月 六月 七月 九月 十月 十一月 十二月"},
    {22, "二月 三月 五月 八月", "一月 二月 四月 五月 六月 七月 八月 九月 十月 十一月", "一月 四月 六月 七月 九月 十月 十一月 十二月", "三月 十二月"},
    {23, "一月 二月 四月 五月 六月 七月 八月 九月 十月 十一月", "一月 三月 四月 六月 七月", "三月 十二月", "二月 五月 八月 九月 十月 十一月 十二月"},
    {24, "一月 三月 四月 六月 七月", "二月 三月 六月 八月 九月 十月 十一月 十二月", "二月 五月 八月 九月 十月 十一月 十二月", "一月 四月 五月 七月"},
    {25, "二月 三月 六月 八月 九月 十月 十一月 十二月", "一月 三月 六月 八月", "一月 四月 五月 七月", "二月 四月 五月 七月 九月 十月 十一月 十二月"},
    {26, "一月 三月 六月 八月", "二月 四月 七月 八月 九月 十月 十二月", "二月 四月 五月 七月 九月 十月 十一月 十二月", "一月 三月 五月 六月 十一月"},
    {27, "二月 四月 七月 八月 九月 十月 十二月", "一月 三月 七月 八月 九月 十月", "一月 三月 五月 六月 十一月", "二月 四月 五月 六月 十一月 十二月"},
    {28, "一月 三月 七月 八月 九月 十月", "二月 六月 七月 八月 九月", "二月 四月 五月 六月 十一月 十二月", "一月 三月 四月 五月 十月 十一月 十二月"},
    {29, "二月 六月 七月 八月 九月", "一月 十一月 十二月", "一月 三月 四月 五月 十月 十一月 十二月", "二月 三月 四月 五月 六月 七月 八月 九月 十月"},
    {30, "一月 十一月 十二月", "一月 三月 十二月", "二月 三月 四月 五月 六月 七月 八月 九月 十月", "二月 四月 五月 六月 七月 八月 九月 十月 十一月"},
    {31, "一月 三月 十二月", "一月 三月 十二月", "二月 四月 五月 六月 七月 八月 九月 十月 十一月", "二月 四月 五月 六月 七月 八月 九月 十月 十一月"},
    {32, "一月 三月 十二月", "二月 四月 八月 十二月", "二月 四月 五月 六月 七月 八月 九月 十月 十一月", "一月 三月 五月 六月 七月 九月 十月 十一月"},
    {33, "二月 四月 八月 十二月", "一月 三月 十一月 十二月", "一月 三月 五月 六月 七月 九月 十月 十一月", "二月 四月 五月 六月 七月 八月 九月 十月"},
    {34, "一月 三月 十一月 十二月", "一月 二月 四月 八月 十一月 十二月", "二月 四月 五月 六月 七月 八月 九月 十月", "三月 五月 六月 七月 九月 十月"},
    {35, "一月 二月 四月 八月 十一月 十二月", "二月 三月 五月 九月 十月 十一月 十二月", "三月 五月 六月 七月 九月 十月", "一月 四月 六月 七月 八月"},
    {36, "二月 三月 五月 九月 十月 十一月 十二月", "一月 三月 四月 六月 八月 九月 十月 十一月 十二月", "一月 四月 六月 七月 八月", "二月 五月 七月"},
    {37, "一月 三月 四月 六月 八月 九月 十月 十一月 十二月", "二月 四月 五月 七月 九月 十一月", "二月 五月 七月", "一月 三月 六月 八月 十月 十二月"},
    {38, "二月 四月 五月 七月 九月 十一月", "一月 三月 四月 五月 八月 十月", "一月 三月 六月 八月 十月 十二月", "二月 六月 七月 九月 十一月 十二月"},
    {39, "一月 三月 四月 五月 八月 十月", "二月 四月 六月 七月 九月 十一月", "二月 六月 七月 九月 十一月 十二月", "一月 三月 五月 八月 十月 十二月"},
    {40, "二月 四月 六月 七月 九月 十一月", "一月 三月 五月 七月 九月 十月 十二月", "一月 三月 五月 八月 十月 十二月", "二月 四月 六月 八月 十一月"},
    {41, "一月 三月 五月 七月 九月 十月 十二月", "二月 四月 六月 八月 九月 十一月", "二月 四月 六月 八月 十一月", "一月 三月 五月 七月 十月 十二月"},
    {42, "二月 四月 六月 八月 九月 十一月", "一月 三月 五月 七月 九月 十月 十一月 十二月", "一月 三月 五月 七月 十月 十二月", "二月 四月 六月 八月"},
    {43, "一月 三月 五月 七月 九月 十月 十一月 十二月", "一月 二月 四月 五月 六月 八月 十月", "二月 四月 六月 八月", "三月 七月 九月 十一月 十二月"},
    {44, "一月 二月 四月 五月 六月 八月 十月", "二月 三月 七月 九月 十一月 十二月", "三月 七月 九月 十一月 十二月", "一月 四月 五月 六月 八月 十月"},
    {45, "二月 三月 七月 九月 十一月 十二月", "一月 二月 三月 四月 五月 六月 七月 八月 九月 十月 十一月 十二月", "一月 四月 五月 六月 八月 十月", "一月 二月 三月 四月 五月 六月 七月 八月 九月 十月 十一月 十二月"},
};

// A sign runs from fromMonth/fromDay to toMonth/toDay inclusive. 魔蝎座 wraps from December into
// January, which works because StarSignOf tests the two ends separately rather than as one span.
struct SignRow { const char *chinese, *english; int fromMonth, fromDay, toMonth, toDay; };
// Index + 1 is the sign number, so 白羊座 is 1 and 双鱼座 is 12. The twelve ranges neither overlap nor
// leave gaps, so the first match in StarSignOf is the only one.
const SignRow kSigns[12] = {
    {"白羊座", "Aries", 3, 21, 4, 20},       {"金牛座", "Taurus", 4, 21, 5, 20},
    {"双子座", "Gemini", 5, 21, 6, 21},      {"巨蟹座", "Cancer", 6, 22, 7, 22},
    {"狮子座", "Leo", 7, 23, 8, 22},         {"处女座", "Virgo", 8, 23, 9, 22},
    {"天平座", "Libra", 9, 23, 10, 22},      {"天蝎座", "Scorpio", 10, 23, 11, 21},
    {"射手座", "Sagittarius", 11, 22, 12, 21}, {"魔蝎座", "Capricorn", 12, 22, 1, 19},
    {"水瓶座", "Aquarius", 1, 20, 2, 18},    {"双鱼座", "Pisces", 2, 19, 3, 20},
};

// Indexed by month - 1, so callers must pass 1..12.
const char *const kMonthNames[12] = {"一月", "二月", "三月", "四月", "五月", "六月",
                                     "七月", "八月", "九月", "十月", "十一月", "十二月"};

// A substring search would be wrong here: it would find 一月 inside 十一月 and 二月 inside 十二月. For
// example, the list "十一月" with month 1 must give false.
bool listHasMonth(const char *list, int month) {
    // Months are separated by one blank; compare whole words.
    const std::string want = kMonthNames[month - 1];
    std::string s = list;
    std::size_t pos = 0;
    // After the last word sp is s.size() and pos becomes size + 1, which ends the loop. A trailing
    // blank would only add an empty word, and an empty word never equals a month name.
    while (pos <= s.size()) {
        auto sp = s.find(' ', pos);
        if (sp == std::string::npos) sp = s.size();
        if (s.compare(pos, sp - pos, want) == 0) return true;
        pos = sp + 1;
    }
    return false;
}

} // namespace

std::optional<ConceptionMonths> ConceptionMonthsFor(const std::string &age, const std::string &child) {
    const bool boy = child == gbk::G("小王子");
    const bool girl = child == gbk::G("小公主");
    if (!boy && !girl) return std::nullopt;
    // The age is matched as text against each row's decimal form, so "18" matches but "018" or "
    // 18" does not. The child word picks the boy or the girl columns.
    for (const auto &r : kConception)
        if (age == std::to_string(r.age))
            return ConceptionMonths{gbk::G(boy ? r.boyThis : r.girlThis), gbk::G(boy ? r.boyNext : r.girlNext)};
    return std::nullopt;
}

// Empty when ConceptionMonthsFor finds no row. Otherwise the caller's child text is echoed into
// the sentence, followed by the this-year list and then the next-year list.
std::string ConceptionAdvice(const std::string &age, const std::string &child) {
    auto m = ConceptionMonthsFor(age, child);
    if (!m) return {};
    return gbk::G("您如果想生个") + child + gbk::G("，那么建议您在农历 今年 ：") + m->thisYear + gbk::G("   明年：") +
           m->nextYear + gbk::G("  怀孕的话机会比较大！");
}

// Only the this-year columns are read, and the boy list is tested first. Example: age 18, month 1
// is not in the boy list "二月 四月 …" but is in the girl list "一月 三月", so the answer is 小公主.
std::optional<std::string> ChildOfConceptionMonth(int age, int lunarMonth) {
    if (lunarMonth < 1 || lunarMonth > 12) return std::nullopt;
    for (const auto &r : kConception) {
        if (r.age != age) continue;
        if (listHasMonth(r.boyThis, lunarMonth)) return gbk::G("小王子");
        if (listHasMonth(r.girlThis, lunarMonth)) return gbk::G("小公主");
        // Each age appears in one row, so the first row with that age decides. A month found in
        // neither list gives nullopt.
        return std::nullopt;
    }
    return std::nullopt;
}

StarSign StarSignAt(int number) {
    // Out-of-range numbers give a default StarSign: number 0 and empty names.
    if (number < 1 || number > 12) return {};
    const SignRow &s = kSigns[number - 1];
    return {number, gbk::G(s.chinese), s.english};
}

StarSign StarSignOf(int month, int day) {
    // Any year's calendar: 29 February is a birthday too.
    if (month < 1 || month > 12 || day < 1 || day > cal::DaysInMonth(2000, month)) return {};
    for (int i = 0; i < 12; ++i) {
        const auto &s = kSigns[i];
        // Example: 12-25 fails 射手座 (its December end is 21) and meets 魔蝎座's start 12-22, giving
        // 10. 03-20 falls through to the last row and matches 双鱼座's end, giving 12.
        if ((month == s.fromMonth && day >= s.fromDay) || (month == s.toMonth && day <= s.toDay)) return StarSignAt(i + 1);
    }
    return {};
}

StarSign StarSignNamed(const std::string &name) {
    for (int i = 0; i < 12; ++i)
        if (name == gbk::G(kSigns[i].chinese) || name == kSigns[i].english) return StarSignAt(i + 1);
    return {};
}

// The same 18..45 span as kConception, in the text form ConceptionMonthsFor compares against.
std::vector<std::string> BoyGirlAges() {
    std::vector<std::string> out;
    for (int a = 18; a <= 45; ++a) out.push_back(std::to_string(a));
    return out;
}

std::vector<std::string> BoyGirlMonths() {
    std::vector<std::string> out;
    for (int m = 1; m <= 12; ++m) out.push_back(std::to_string(m));
    return out;
}

// ------------------------------------------------------- zodiac-year texts ----
//
// Each text is composed from the relations of the animal's branch with the
// year 癸巳 (stem 癸, yin water; branch 巳, yin fire): 值太岁, 六冲, 相刑, 六害,
// 相破, 六合, 三合, 驿马, and the roles (十神) the year's elements play
// towards the animal's element and towards each birth year's stem. The star
// ratings are a tally of those relations, stated in the text itself.

namespace {

// Branch indexes count from 子 = 0, as in ganzhi.
constexpr int kSnake = 5;       // 巳
// Stem indexes count from 甲 = 0; birthYearParagraph also arrives at 9 for 2013.
constexpr int kGuiStem = 9;     // 癸

std::string num(int v) { return std::to_string(v); }

// These helpers build UTF-8. composeYearText converts the whole text to GBK once, at its end.
std::string moment(const cal::DateTime &t) {
    return num(t.year) + "年" + num(t.month) + "月" + num(t.day) + "日" + num(t.hour) + "时" + num(t.minute) + "分";
}

std::string dayText(const cal::DateTime &t) { return num(t.year) + "年" + num(t.month) + "月" + num(t.day) + "日"; }

// Steps back one calendar day and keeps hour and minute. Example: 2014-01-01 becomes 2013-12-31.
cal::DateTime dayBefore(cal::DateTime t) {
    if (--t.day == 0) {
        if (--t.month == 0) {
            t.month = 12;
            --t.year;
        }
        t.day = cal::DaysInMonth(t.year, t.month);
    }
    return t;
}

// Turns a GBK name from ganzhi into UTF-8 so it can be joined with this file's literals.
std::string u(const std::string &g) { return gbk::toUtf8(g); }

// Takes the UTF-8 family name. Any name other than the four tested gets the last text; from
// TenGodFamily that can only be 印.
const char *familyMeaning(const std::string &familyUtf8) {
    if (familyUtf8 == "比劫") return "同辈、朋友的助力与竞争并存";
    if (familyUtf8 == "食伤") return "才华、口才与创意易于发挥，精力付出也多";
    if (familyUtf8 == "财") return "主财源与经营，机会须靠努力把握";
    if (familyUtf8 == "官杀") return "主事业上的责任、职位与约束压力";
    return "主学业、进修与长辈贵人的扶持";
}

// The relations of the animal's branch with 巳. tallyOf fills it; aspectsOf reads it for the star
// counts, and relationParagraph and composeYearText read it for the wording, so the stars and the
// text describe the same relations.
struct Tally {
    bool same = false, six = false, three = false, clash = false, harm = false, punish = false, destr = false,
         horse = false;
    std::string famWater, famFire;   // UTF-8 families of 癸水 and 巳火 towards the animal's element
    // True when either the year's water or its fire stands in that family towards the animal's
    // element.
    bool fam(const char *f) const { return famWater == f || famFire == f; }
};

Tally tallyOf(int branch) {
    Tally t;
    for (auto r : BranchRelations(branch, kSnake)) {
        switch (r) {
        case BranchRelation::Same: t.same = true; break;
        case BranchRelation::SixHarmony: t.six = true; break;
        case BranchRelation::ThreeHarmony: t.three = true; break;
        case BranchRelation::Clash: t.clash = true; break;
        case BranchRelation::Harm: t.harm = true; break;
        case BranchRelation::Punishment: t.punish = true; break;
        // 自刑 comes only with Same and only for 辰午酉亥. 巳 is not among them, so against kSnake this
        // case cannot arise.
        case BranchRelation::SelfPunishment: break;
        case BranchRelation::Destruction: t.destr = true; break;
        }
    }
    t.horse = branch % 4 == 3;   // 亥卯未: their 驿马 stands in 巳
    const Elem self = BranchElem(branch);
    t.famWater = u(TenGodFamily(self, Elem::Water));
    t.famFire = u(TenGodFamily(self, Elem::Fire));
    return t;
}

struct Aspect { const char *name; int stars; std::string why; };

// Always returns the same seven aspects in this order; composeYearText relies on that when it
// takes front().
std::vector<Aspect> aspectsOf(const Tally &t) {
    auto b = [](bool v) { return v ? 1 : 0; };
    std::vector<Aspect> out;
    auto add = [&](const char *name, std::vector<std::pair<int, const char *>> factors) {
        // Each factor is +1, -1 or 0. The base of three moves by every nonzero factor, and its
        // label goes to the plus or the minus list. Example: 猪 (亥) clashes with 巳 and has its 驿马
        // there, so 出行运 is 3 + 1 - 1 = 3 stars, with both a 加分 and a 减分 note.
        int stars = 3;
        std::string plus, minus;
        for (auto &[d, what] : factors) {
            if (!d) continue;
            stars += d;
            std::string &to = d > 0 ? plus : minus;
            if (!to.empty()) to += "、";
            to += what;
        }
        std::string why;
        if (!plus.empty()) why += "加分：" + plus + "。";
        if (!minus.empty()) why += "减分：" + minus + "。";
        if (why.empty()) why = "本项没有加减分的关系，保持基准。";
        // The clamp keeps the count in 1..5, as the star rule in composeYearText states, so three
        // or more net adverse factors still show one star.
        out.push_back({name, std::clamp(stars, 1, 5), why});
    };
    add("事业运", {{b(t.six || t.three), "与巳相合"}, {b(t.fam("官杀")), "流年五行为本命之官杀"},
                   {b(t.fam("印")), "流年五行为本命之印"}, {-b(t.clash), "冲太岁"}, {-b(t.punish), "与巳相刑"},
                   {-b(t.same), "值太岁"}});
    add("财运", {{b(t.fam("财")), "流年五行为本命之财"}, {b(t.six), "与巳六合"}, {-b(t.fam("比劫")), "流年五行为本命之比劫"},
                 {-b(t.destr), "与巳相破"}, {-b(t.clash), "冲太岁"}});
    add("婚姻运", {{b(t.six), "与巳六合"}, {b(t.three), "与巳三合"}, {-b(t.clash), "冲太岁"}, {-b(t.harm), "与巳相害"},
                   {-b(t.same), "值太岁"}});
    add("健康运", {{b(t.fam("印")), "流年五行为本命之印"}, {-b(t.fam("官杀")), "流年五行为本命之官杀"},
                   {-b(t.clash), "冲太岁"}, {-b(t.punish), "与巳相刑"}});
    add("桃花运", {{b(t.six), "与巳六合"}, {b(t.fam("食伤")), "流年五行为本命之食伤"}, {-b(t.harm), "与巳相害"},
                   {-b(t.destr), "与巳相破"}});
    add("人际运", {{b(t.three), "与巳三合"}, {b(t.six), "与巳六合"}, {-b(t.harm), "与巳相害"}, {-b(t.punish), "与巳相刑"}});
    add("出行运", {{b(t.horse), "流年逢驿马"}, {b(t.six), "与巳六合"}, {-b(t.clash), "冲太岁"}});
    return out;
}

const char *aspectAdvice(const std::string &aspect, int stars) {
    // Four or five stars take the first text, three the middle one, one or two the cautious one.
    const int level = stars >= 4 ? 0 : stars == 3 ? 1 : 2;
    struct A { const char *name, *text[3]; };
    static const A table[] = {
        {"事业运", {"有助力可借，适合推进计划、争取更大的职责。", "平稳为主，按部就班即可，不宜贸然转换跑道。",
                   "阻力较多，宜稳守本职、少与人争，重要决定多听意见、留有余地。"}},
        {"财运", {"求财有门路，正当经营与理财都可稍积极些。", "收支大体平衡，量入为出，避免冲动消费。",
                 "财来财去，投资借贷宜谨慎，合伙须把账目分清。"}},
        {"婚姻运", {"感情和睦，有喜事之机，宜多陪伴家人。", "感情平淡而稳定，多沟通、少计较。",
                   "易生口角与误会，遇事多体谅，避免把外面的压力带回家。"}},
        {"健康运", {"精力较充沛，保持规律作息即可。", "无大碍，注意劳逸结合、饮食有节。",
                   "宜多留意身体的小信号，定期体检，出行与运动注意安全。"}},
        {"桃花运", {"人缘佳，单身者结识异性的机会较多。", "异性缘平常，真诚相待即可。",
                   "感情上易有波折，宜慢下来看清对方，不宜仓促决定。"}},
        {"人际运", {"易得同道相助，适合合作与团队工作。", "人际关系平稳，维持即可。",
                   "易有是非口舌，言语留有分寸，文书合约仔细核对。"}},
        {"出行运", {"出行、调动、外出发展的机会较多，动中可求。", "出行平常，按计划行事即可。",
                   "外出奔波多而收获少，远行前做好准备，注意交通安全。"}},
    };
    // An aspect name missing from the table gives empty advice, so these names must match the ones
    // in aspectsOf exactly.
    for (const auto &a : table)
        if (aspect == a.name) return a.text[level];
    return "";
}

// Always five symbols: n filled, then the rest hollow.
std::string stars(int n) {
    std::string s;
    for (int i = 0; i < 5; ++i) s += i < n ? "★" : "☆";
    return s;
}

// Two paragraphs ending in CRLF. The first holds the branch relations with 巳 joined by full-width
// semicolons, or a neutral sentence when there are none. The second gives the roles of 癸 water and
// 巳 fire towards the animal's element.
std::string relationParagraph(int branch, const Tally &t) {
    const std::string animal = u(AnimalName(branch)), br = u(BranchName(branch));
    std::string p = "　　属" + animal + "之人年支为" + br + "，与流年地支巳的关系：";
    std::vector<std::string> parts;
    if (t.same)
        parts.push_back("逢巳年为本命年，俗称“值太岁”。传统上认为本命年变动较多，宜守不宜攻，凡事以稳妥为先");
    if (t.clash)
        parts.push_back(br + "与巳为六冲，俗称“冲太岁”。冲主变动，工作、住所、人事都容易出现调整，宜主动规划变化，"
                             "不要被动应付");
    if (t.six)
        parts.push_back(br + "与巳为六合（巳申合化水），合主助力、人缘与合作机会");
    if (t.three)
        parts.push_back(br + "与巳同在巳酉丑三合金局，三合主同气相求，团队合作、贵人相助");
    if (t.punish)
        parts.push_back(br + "与巳在寅巳申“无恩之刑”之中，刑主是非、摩擦与反复，宜谨言慎行");
    if (t.harm)
        parts.push_back(br + "与巳为六害，害主暗中的阻碍与人际误会");
    if (t.destr)
        parts.push_back(br + "与巳为相破，破主计划受阻、事有反复");
    if (t.horse)
        parts.push_back("亥卯未三合之驿马在巳，流年逢驿马，主出行、调动、奔波较多");
    if (parts.empty()) parts.push_back(br + "与巳无合、无冲、无刑、无害、无破，流年关系平和，运势起伏不大");
    for (std::size_t i = 0; i < parts.size(); ++i) p += (i ? "；" : "") + parts[i];
    p += "。\r\n";
    const std::string self = u(ElemName(BranchElem(branch)));
    p += "　　从五行看，" + br + "属" + self + "。流年天干癸属水，对本命" + self + "而言为" + t.famWater + "（" +
         familyMeaning(t.famWater) + "）；流年地支巳属火，对本命" + self + "而言为" + t.famFire + "（" +
         familyMeaning(t.famFire) + "）。\r\n";
    return p;
}

std::string birthYearParagraph(int year, int branch) {
    // Counts stems from 甲 at year 4, so 1984 gives 0 (甲) and 2013 gives 9 (癸). The double modulo
    // keeps the result non-negative.
    const int stem = ((year - 4) % 10 + 10) % 10;
    const std::string st = u(StemName(stem)), br = u(BranchName(branch)), animal = u(AnimalName(branch));
    const Elem se = StemElem(stem);
    // The year stem 癸 is yin water, hence Elem::Water with otherYang false.
    const std::string god = u(TenGodName(se, StemYang(stem), Elem::Water, false));
    const std::string fam = u(TenGodFamily(se, Elem::Water));
    // Nominal age counts the birth year as one: born 1984 gives 30 in 2013.
    const int age = 2013 - year + 1;
    std::string p = "　　" + num(year) + "年（" + st + br + "年）出生的属" + animal + "人，2013年虚岁" + num(age) +
                    "岁。年干" + st + "属" + (StemYang(stem) ? "阳" : "阴") + u(ElemName(se)) + "，流年天干癸水对它而言为" +
                    god + "，" + familyMeaning(fam) + "。";
    const std::string fireFam = u(TenGodFamily(se, Elem::Fire));
    // When fire and water fall in the same family, one stressing sentence replaces the two-part
    // one.
    if (fireFam != fam)
        p += "流年地支巳火对年干而言属" + fireFam + "，" + familyMeaning(fireFam) + "，两者同见，宜兼顾。";
    else
        p += "流年地支巳火对年干而言同属" + fireFam + "，这一方面在本年格外突出。";
    // With 癸 fixed, StemsCombine holds only for 戊 (4) and StemsClash only for 丁 (3), which is why
    // these sentences can name the stems outright.
    if (StemsCombine(stem, kGuiStem)) p += "戊与癸相合，天干有合，主人缘融洽，易得合作与助力。";
    if (StemsClash(stem, kGuiStem)) p += "丁与癸相冲，天干相冲，主想法与环境相左，遇事宜多沟通、少冲动。";
    // The bands up to 18, 19–35, 36–60 and above 60 pick the life-stage sentence. The family adds
    // a clause only in the bands whose ternaries name it.
    if (age <= 18)
        p += "此时正值求学阶段，" + std::string(fam == "印" ? "流年有利学习，" : "") + "宜把心思放在学业与身体上。";
    else if (age <= 35)
        p += "正当创业立身之年，" + std::string(fam == "官杀" ? "职场上责任与机会一同到来，" : fam == "财" ? "求财的机会较多，" : "") +
             "宜踏实积累。";
    else if (age <= 60)
        p += "正当家庭与事业的中坚之年，" + std::string(fam == "比劫" ? "合作中须分清权责，" : fam == "食伤" ? "宜发挥所长，也要防劳累，" : "") +
             "宜稳中求进。";
    else
        p += "年事渐高，宜以颐养身心为要，" + std::string(fam == "官杀" ? "少揽事务，" : "") + "多与家人相聚。";
    return p + "\r\n";
}

// Builds one branch's text in five parts: the birth-year spans, the relation summary, a paragraph
// for each birth year, the seven rated aspects with a summary, and twelve month paragraphs.
std::string composeYearText(int branch) {
    const std::string animal = u(AnimalName(branch));
    const Tally t = tallyOf(branch);
    std::string s = "属" + animal + "人出生年月份\r\n";
    std::vector<int> years;
    // Keeps the years 1920..2009 whose branch, (y - 4) mod 12, equals this one. Example: 鼠 (0)
    // gets 1924, 1936 … 2008.
    for (int y = 1920; y <= 2009; ++y)
        if (((y - 4) % 12 + 12) % 12 == branch) years.push_back(y);
    for (int y : years)
        s += moment(cal::SolarTermTime(y, 1)) + "至" + moment(cal::SolarTermTime(y + 1, 1)) + "\r\n";
    s += "（生肖年以立春交节的时刻为界，时刻为北京时间，由本程序的历法计算。）\r\n\r\n";

    s += "2013年癸巳年属" + animal + "人运程总论\r\n";
    s += "　　以下文字由本程序按干支五行的传统关系推算而成，仅供参考。2013年为癸巳年，天干癸属阴水，地支巳属阴火，"
         "生肖为蛇。\r\n";
    s += relationParagraph(branch, t) + "\r\n";

    s += "各年出生的属" + animal + "人2013年运程\r\n";
    for (int y : years) s += birthYearParagraph(y, branch);
    s += "\r\n";

    const auto aspects = aspectsOf(t);
    s += "2013年属" + animal + "人各项运势\r\n";
    s += "　　星级的算法：以三颗星为基准，上文所列的每一种有利关系加一颗，每一种不利关系减一颗，最少一颗，最多五颗。\r\n";
    int total = 0;
    // front() is always valid because aspectsOf returns seven. The strict comparisons keep the
    // earliest aspect when counts tie.
    const Aspect *best = &aspects.front(), *worst = &aspects.front();
    for (const auto &a : aspects) {
        total += a.stars;
        if (a.stars > best->stars) best = &a;
        if (a.stars < worst->stars) worst = &a;
        s += "2013年生肖" + animal + a.name + "：" + stars(a.stars) + "\r\n";
        s += "　　" + a.why + aspectAdvice(a.name, a.stars) + "\r\n";
    }
    s += "\r\n总结\r\n";
    // total / 7 is integer division, so 22 stars prints 3, which the text follows with 颗多.
    s += "　　综合七项运势，属" + animal + "人2013年共得" + num(total) + "颗星（平均" + num(total / 7) + "颗多）。";
    // When all seven counts are equal, best and worst both stay on the first aspect and the 持平
    // sentence is used instead.
    if (best->stars > worst->stars)
        s += std::string("相对较好的是") + best->name + "，相对需要留意的是" + worst->name + "。";
    else
        s += "各项运势大体持平。";
    // When both kinds are present, adverse relations take precedence over harmonies.
    if (t.clash || t.same || t.punish)
        s += "流年与本命有冲、刑或值太岁，全年宜稳字当头，重要事情多做准备、留有余地。";
    else if (t.six || t.three)
        s += "流年与本命相合，全年可借人和之力，积极而不冒进。";
    else
        s += "流年与本命关系平和，全年按计划稳步前行即可。";
    s += "\r\n\r\n";

    s += "2013年属" + animal + "人每月运程\r\n";
    static const char *const monthNames[12] = {"正月", "二月", "三月", "四月", "五月", "六月",
                                               "七月", "八月", "九月", "十月", "十一月", "十二月"};
    // Month k starts at term 2k - 1 of 2013 for k up to 11; the twelfth month's start is taken
    // from term 23 of 2014.
    auto startOf = [](int k) { return k <= 11 ? cal::SolarTermTime(2013, 2 * k - 1) : cal::SolarTermTime(2014, 23); };
    for (int k = 1; k <= 12; ++k) {
        // Month pillars for a 癸 year: k = 1 gives 甲 (0) with 寅 (2), k = 11 gives 甲子, and k = 12
        // gives 乙丑.
        const int mStem = (k - 1) % 10, mBranch = (k + 1) % 12;
        const cal::DateTime from = startOf(k);
        // The last month ends where term 1 of 2014 begins. Each printed span ends on the day
        // before the next start, via dayBefore.
        const cal::DateTime next = k == 12 ? cal::SolarTermTime(2014, 1) : startOf(k + 1);
        s += "农历" + std::string(monthNames[k - 1]) + "：" + u(StemName(mStem)) + u(BranchName(mBranch)) + "月（阳历：" +
             dayText(from) + "一" + dayText(dayBefore(next)) + "）\r\n";
        std::string p = "　　";
        // net is favourable minus adverse month relations, and its sign picks the closing
        // sentence. Unlike tallyOf, this counts 自刑, because the month branch can equal the
        // animal's branch.
        int net = 0;
        const auto rels = BranchRelations(branch, mBranch);
        const std::string mb = u(BranchName(mBranch)), br = u(BranchName(branch));
        for (auto r : rels) {
            switch (r) {
            case BranchRelation::Same: p += "月支" + mb + "与本命同支，本月如同小本命，心绪易起伏，宜静不宜动。"; --net; break;
            case BranchRelation::SixHarmony: p += "月支" + mb + "与本命" + br + "六合，人缘好，办事易得助力。"; ++net; break;
            case BranchRelation::ThreeHarmony: p += "月支" + mb + "与本命" + br + "三合，同道相助，适合合作。"; ++net; break;
            case BranchRelation::Clash: p += "月支" + mb + "冲本命" + br + "，本月变动多，出行与决策都宜谨慎。"; --net; break;
            case BranchRelation::Harm: p += "月支" + mb + "与本命" + br + "相害，防小人与误会。"; --net; break;
            case BranchRelation::Punishment: p += "月支" + mb + "与本命" + br + "相刑，留意口舌是非与文书差错。"; --net; break;
            case BranchRelation::SelfPunishment: p += "辰午酉亥逢同支为自刑，宜防自寻烦恼、钻牛角尖。"; --net; break;
            case BranchRelation::Destruction: p += "月支" + mb + "与本命" + br + "相破，计划易有反复。"; --net; break;
            }
        }
        if (rels.empty()) p += "月支" + mb + "与本命" + br + "无合冲刑害，本月运势平稳。";
        // The month stem's element is placed in a family relative to the animal's branch element,
        // the same way tallyOf places the year's water and fire.
        const std::string fam = u(TenGodFamily(BranchElem(branch), StemElem(mStem)));
        p += "月干" + u(StemName(mStem)) + "属" + u(ElemName(StemElem(mStem))) + "，对本命为" + fam + "，" +
             familyMeaning(fam) + "。";
        p += net > 0 ? "总体宜把握机会，积极行事。" : net < 0 ? "总体宜守成，重要事情可稍缓。" : "总体平稳，按部就班即可。";
        s += p + "\r\n";
    }
    // The composed text's only GBK conversion; everything above it is UTF-8.
    return gbk::G(s);
}

} // namespace

std::vector<std::string> ZodiacYearItems() {
    std::vector<std::string> out;
    // Item i is built from AnimalName(i), so the list runs in branch order 鼠 … 猪 and its index
    // matches the loop in ZodiacYearTextForItem.
    for (int b = 0; b < 12; ++b) out.push_back(gbk::G("生肖") + AnimalName(b) + gbk::G("的2013年的运程 "));
    return out;
}

std::string ZodiacYearTextForItem(const std::string &item) {
    const auto items = ZodiacYearItems();
    // The item must match exactly, trailing blank included. The list is rebuilt on each call, and
    // the match passes the GBK animal name on.
    for (int i = 0; i < 12; ++i)
        if (item == items[i]) return ZodiacYearText(AnimalName(i));
    return {};
}

std::string ZodiacYearText(const std::string &animal) {
    static std::array<std::string, 12> cache;
    static std::once_flag once;
    // call_once composes all twelve texts on the first call, even when only one is asked for, and
    // concurrent first callers wait instead of composing again. Later calls only compare names and
    // return a copy of the cached string.
    std::call_once(once, [] {
        for (int i = 0; i < 12; ++i) cache[i] = composeYearText(i);
    });
    for (int i = 0; i < 12; ++i)
        if (animal == AnimalName(i)) return cache[i];
    return {};
}

} // namespace zudora::lookups
