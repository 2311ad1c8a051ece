// The day master's strength and the favourable elements (喜用神) of a birth
// chart, by the weighing rules written out in docs/DESIGN.md ("The favourable
// element"): the day stem's element is weighed for the season of the month
// branch (得令), its roots in the hidden stems of the four branches (得地) and
// the stems that produce or match it (得生/得助), against what drains,
// controls and is controlled by it. Element indexes follow the report's order:
// 0 金, 1 木, 2 水, 3 火, 4 土. Texts are GBK.
#pragma once
#include <array>
#include <string>
#include <vector>

namespace zudora::cal {

struct HiddenStem {
    int stem = 0;          // 0..9, 甲..癸
    double weight = 0;     // share of its branch: main, middle, residual
};

enum class Strength { Strong, Weak, Balanced };

struct FavourableAnalysis {
    int dayStem = 0;                                   // 0..9
    int dayElement = 0;                                // element of the day stem
    std::array<std::vector<HiddenStem>, 4> hidden;     // year, month, day, hour branch
    std::array<double, 5> weighted{};                  // weighted element counts (stems and hidden stems)
    std::string season;                                // 旺 相 休 囚 死 of the day element in the month
    double support = 0, opposition = 0;                // the two parties' weights, season included
    int score = 0;                                     // 0..100: support's share
    Strength strength = Strength::Balanced;
    std::vector<std::string> reasons;                  // a few lines: how the verdict came about
    int useElement = -1;                               // 用神
    int joyElement = -1;                               // 喜神
    int climateElement = -1;                           // 调候: 火 for a cold winter chart, 水 for a hot summer one, else -1
    std::vector<int> favourable;                       // 用神, 喜神, then 调候 where it adds one
    std::vector<int> unfavourable;                     // 忌神 (never drawn for a name)
};

// The analysis of the four pillars (sexagenary indexes 1..60: year, month,
// day, hour). Indexes outside 1..60 give an empty analysis (dayElement -1).
FavourableAnalysis AnalyseFavourable(const std::array<int, 4> &pillars);

// 身强 / 身弱 / 中和.
std::string StrengthName(Strength s);

// The few report lines that follow the five-element report: hidden stems of
// each branch, weighted counts, the verdict with its reasons, and the
// favourable and unfavourable elements (lines end in "\r\n").
std::string FavourableReport(const FavourableAnalysis &a);

// The 天干 character of a stem 0..9.
std::string StemName(int stem);

} // namespace zudora::cal
