/*
 * Builds the birth-chart report from four date texts. It parses them as plain numbers, checks the
 * date-time, converts it with SolarToLunar, then derives names, element pairs, element counts and
 * zodiac advice from the pillar indexes of FourPillarIndexes. Every helper splits a sexagenary
 * index the same way: stem is (index−1)%10, branch is (index−1)%12. Bad or out-of-range input
 * returns early with ok false and lacking set.
 */
#include "calendar/birth_chart.h"

#include "base/gbk.h"
#include "calendar/calendar.h"

#include <charconv>

namespace zudora::cal {
namespace {

constexpr const char *kElements[5] = {"金", "木", "水", "火", "土"};
// Element of each stem (甲…癸) and branch (子…亥), as indexes into kElements.
constexpr int kStemElement[10] = {1, 1, 3, 3, 4, 4, 0, 0, 2, 2};
constexpr int kBranchElement[12] = {2, 4, 1, 1, 4, 3, 3, 4, 0, 0, 4, 2};

struct ZodiacBody {
    const char *animal;
    const char *good;
    const char *bad;
};
// Radical advice by branch 子…亥.
constexpr ZodiacBody kZodiac[12] = {
    {"鼠", "宀、米、豆、鱼、艹、金、玉、人、木、月、田、钅",
     "山、刀、力、弓、土、穴、心、石、皮、氵、马、酉、才、火、车"},
    {"牛", "水、艹、豆、米、金、玉、宀、人、木、氵、钅", "月、火、田、车、马、石、血、纟、刀、几"},
    {"虎", "山、玉、金、木、示、水、月、犭、马、氵、钅",
     "日、火、田、口、几、纟、石、刀、血、弓、父、足"},
    {"兔", "月、艹、山、田、人、禾、木、宀、金、白、玉、豆、钅", "马、车、石、刀、力、皮、水、川"},
    {"龙", "水、金、玉、白、赤、月、鱼、酉、人、氵、钅",
     "土、田、木、禾、示、心、日、石、艹、力、刀、纟、犭、火"},
    {"蛇", "艹、虫、豆、鱼、酉、木、田、山、金、玉、月、土、钅",
     "小、石、刀、血、弓、火、人、犭、父、纟"},
    {"马", "艹、金、玉、木、禾、虫、米、人、月、土、才、钅",
     "田、日、火、水、车、石、力、刀、酉、马"},
    {"羊", "金、白、玉、月、田、豆、米、马、禾、木、人、艹、鱼", "小、犭、纟、车、山、水、日、火"},
    {"猴", "木、禾、金、玉、豆、米、田、山、月、水、人、氵", "火、石、口、冖、纟、刀、力、皮、犭"},
    {"鸡", "米、豆、虫、木、禾、玉、月、宀、山、艹、金、钅",
     "石、犭、刀、力、日、酉、血、弓、才、乡、车、马"},
    {"狗", "鱼、豆、米、宀、马、金、玉、艹、田、木、月、禾、水、人、氵、钅",
     "火、石、纟、山、才、日、酉、车、刀、父、言"},
    {"猪", "豆、米、鱼、水、金、玉、月、木、人、山、土、艹、氵", "纟、石、刀、力、血、弓、几、皮、父"},
};

// A whole non-negative number written in ASCII digits only.
bool parseNumber(const std::string &s, int &out) {
    // Nine digits at most keeps any accepted value inside a 32-bit int; the end-pointer check
    // rejects trailing text such as "12a", and out >= 0 rejects a signed negative.
    if (s.empty() || s.size() > 9) return false;
    const auto r = std::from_chars(s.data(), s.data() + s.size(), out);
    return r.ec == std::errc() && r.ptr == s.data() + s.size() && out >= 0;
}

std::string replaceAll(std::string s, const std::string &from, const std::string &to) {
    // Resuming after the inserted text keeps a replacement that itself contains `from` from being
    // rescanned.
    for (std::size_t p = 0; (p = s.find(from, p)) != std::string::npos; p += to.size())
        s.replace(p, from.size(), to);
    return s;
}

} // namespace

std::string ElementName(Element e) { return gbk::G(kElements[static_cast<int>(e)]); }

std::string ElementPair(int index) {
    // Example: index 60 gives stem 59%10=9 (癸 → 2, 水) and branch 59%12=11 (亥 → 2, 水), so "水,水,".
    if (index < 1 || index > 60) return {};
    return gbk::G(std::string(kElements[kStemElement[(index - 1) % 10]]) + "," +
                  kElements[kBranchElement[(index - 1) % 12]] + ",");
}

std::string ZodiacNamingText(int index) {
    if (index < 1 || index > 60) return {};
    // Advice follows the branch alone, e.g. index 37 → 36%12=0 → 鼠.
    const ZodiacBody &z = kZodiac[(index - 1) % 12];
    return SexagenaryName(index) +
           gbk::G(std::string("年，属相(生肖)：") + z.animal + "<br>" + z.animal +
                  "年出生的人取名偏旁部首：<br>宜：" + z.good + "等部首为吉<br>忌：" + z.bad +
                  "等部首");
}

BirthChartReport BuildBirthChart(const std::string &year, const std::string &month,
                                 const std::string &day, const std::string &hour) {
    BirthChartReport r;
    r.completeText = gbk::G("   五行什么都不缺");
    // The raw texts are echoed before validation, so the date line appears even when charting
    // fails.
    r.analysis = "\r\n" + gbk::G("公历日期:") + year + gbk::G("年") + month + gbk::G("月") + day +
                 gbk::G("日 ") + hour + gbk::G("时\r\n");

    int y = 0, m = 0, d = 0, h = 0;
    const bool numbers = parseNumber(year, y) && parseNumber(month, m) && parseNumber(day, d) &&
                         parseNumber(hour, h);
    // Minute and second are fixed at zero; only the hour reaches the pillars.
    const DateTime birth{y, m, d, h, 0, 0};
    if (!numbers || !IsValidDateTime(birth)) {
        r.analysis += gbk::G("出生日期或时辰无效，无法排出八字。\r\n");
        r.lacking = true;
        r.lackingText = gbk::G("出生日期无效，无法分析五行");
        return r;
    }
    LunarDate lunar;
    // Fails for valid dates outside the lunar tables' range, which IsValidDateTime alone does not
    // catch.
    if (!SolarToLunar(birth, lunar)) {
        r.analysis += gbk::G("出生日期超出历法范围（1901年2月19日至2048年12月31日），无法排出八字。\r\n");
        r.lacking = true;
        r.lackingText = gbk::G("出生日期超出范围，无法分析五行");
        return r;
    }
    // Both checks above passed, so every index is 1..60 and the table lookups below stay in
    // bounds.
    const auto idx = FourPillarIndexes(birth);
    r.ok = true;
    for (int i = 0; i < 4; ++i) r.pillars[i] = SexagenaryName(idx[i]);

    r.analysis += gbk::G("农历日期:") + std::to_string(lunar.year) + gbk::G("年") +
                  std::to_string(lunar.month) + gbk::G("月") + std::to_string(lunar.day) +
                  gbk::G("日 ") + hour + gbk::G("时\r\n\r\n");
    r.analysis += gbk::G("八字四柱:") + r.pillars[0] + " " + r.pillars[1] + " " + r.pillars[2] +
                  " " + r.pillars[3] + "\r\n";
    std::string elements;
    for (int i = 0; i < 4; ++i) elements += ElementPair(idx[i]);
    r.analysis += gbk::G("八字五行:") + elements;
    // idx[0] is the year pillar, so the advice follows the year's branch.
    r.zodiacAdvice = "\r\n" + replaceAll(ZodiacNamingText(idx[0]), "<br>", "\r\n");

    // Count the eight elements (stem and branch of each pillar).
    for (int i = 0; i < 4; ++i) {
        // Each pillar adds one stem and one branch element, so the five counts sum to 8.
        ++r.counts[kStemElement[(idx[i] - 1) % 10]];
        ++r.counts[kBranchElement[(idx[i] - 1) % 12]];
    }
    r.countRows.push_back("--------");
    std::string missing;
    for (int e = 0; e < 5; ++e) {
        r.countRows.push_back(gbk::G(std::string("【") + kElements[e] + "】") +
                              std::to_string(r.counts[e]));
        if (r.counts[e] == 0) {
            missing += " " + gbk::G(kElements[e]);
            r.lacking = true;
            // Row 0 is the dash line, hence e+1; a later lacking element overwrites an earlier
            // one.
            r.selectedRow = e + 1;
        }
    }
    r.countRows.push_back("--------");
    r.lackingText = gbk::G("五行缺：") + missing;
    r.favourable = AnalyseFavourable({idx[0], idx[1], idx[2], idx[3]});
    r.favourableText = FavourableReport(r.favourable);
    return r;
}

} // namespace zudora::cal
