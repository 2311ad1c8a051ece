#include "calendar/favourable.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "base/gbk.h"

namespace zudora::cal {

namespace {

constexpr const char *kElements[5] = {"金", "木", "水", "火", "土"};
constexpr const char *kStems[10] = {"甲", "乙", "丙", "丁", "戊", "己", "庚", "辛", "壬", "癸"};
constexpr const char *kBranches[12] = {"子", "丑", "寅", "卯", "辰", "巳", "午", "未", "申", "酉", "戌", "亥"};
constexpr int kStemElement[10] = {1, 1, 3, 3, 4, 4, 0, 0, 2, 2};

// The five phases' cycles, by element index: what each produces, what produces
// it, what it controls and what controls it.
constexpr int kProduces[5] = {2, 3, 1, 4, 0};     // 金生水 木生火 水生木 火生土 土生金
constexpr int kProducedBy[5] = {4, 2, 0, 1, 3};
constexpr int kControls[5] = {1, 4, 3, 0, 2};     // 金克木 木克土 水克火 火克金 土克水
constexpr int kControlledBy[5] = {3, 0, 4, 2, 1};

// 地支藏干: the stems hidden in each branch, main (本气) first, then middle
// (中气) and residual (余气).
constexpr int kHidden[12][3] = {
    {9, -1, -1}, // 子: 癸
    {5, 9, 7},   // 丑: 己 癸 辛
    {0, 2, 4},   // 寅: 甲 丙 戊
    {1, -1, -1}, // 卯: 乙
    {4, 1, 9},   // 辰: 戊 乙 癸
    {2, 4, 6},   // 巳: 丙 戊 庚
    {3, 5, -1},  // 午: 丁 己
    {5, 3, 1},   // 未: 己 丁 乙
    {6, 8, 4},   // 申: 庚 壬 戊
    {7, -1, -1}, // 酉: 辛
    {4, 7, 3},   // 戌: 戊 辛 丁
    {8, 0, -1},  // 亥: 壬 甲
};
// A branch's weight split among its hidden stems, by how many it holds.
constexpr double kSplit[4][3] = {{0, 0, 0}, {1.0, 0, 0}, {0.7, 0.3, 0}, {0.6, 0.3, 0.1}};
// 月令: the month branch weighs twice any other branch.
constexpr double kMonthBranchWeight = 2.0;
// The season (element ruling the month) of each branch: 寅卯 木, 巳午 火,
// 申酉 金, 亥子 水, and 土 for the four 季月 辰未戌丑.
constexpr int kSeason[12] = {2, 4, 1, 1, 4, 3, 3, 4, 0, 0, 4, 2};
// Verdict bounds on the support share (per cent).
constexpr int kStrongFrom = 55, kWeakTo = 45;
// 调候: a winter chart (亥子丑) with less 火 than this, or a summer chart
// (巳午未) with less 水, takes that element as its climate correction.
constexpr double kClimateShortOf = 1.5;

std::string G(const std::string &utf8) { return gbk::G(utf8); }

std::string fixed1(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.1f", v);
    return buf;
}

} // namespace

std::string StemName(int stem) { return stem >= 0 && stem < 10 ? G(kStems[stem]) : std::string(); }

std::string StrengthName(Strength s) {
    switch (s) {
    case Strength::Strong: return G("身强");
    case Strength::Weak: return G("身弱");
    case Strength::Balanced: break;
    }
    return G("中和");
}

FavourableAnalysis AnalyseFavourable(const std::array<int, 4> &pillars) {
    FavourableAnalysis a;
    for (int p : pillars)
        if (p < 1 || p > 60) {
            a.dayElement = -1;
            return a;
        }
    int stem[4], branch[4];
    for (int i = 0; i < 4; ++i) {
        stem[i] = (pillars[i] - 1) % 10;
        branch[i] = (pillars[i] - 1) % 12;
    }
    a.dayStem = stem[2];
    const int D = kStemElement[a.dayStem];
    a.dayElement = D;
    const int R = kProducedBy[D], O = kProduces[D], W = kControls[D], K = kControlledBy[D];
    const auto supports = [&](int e) { return e == D || e == R; };

    // Weighted counts: every stem 1, every branch 1 (the month branch 2)
    // shared among its hidden stems.
    std::array<double, 5> others{};   // the same without the day stem itself
    std::string helpers;              // 得生/得助 stems
    for (int i = 0; i < 4; ++i) {
        const int e = kStemElement[stem[i]];
        a.weighted[e] += 1.0;
        if (i == 2) continue;
        others[e] += 1.0;
        if (supports(e)) helpers += G(kStems[stem[i]]) + G(e == D ? "（助）" : "（生）");
    }
    std::string roots;                // 得地 branches
    for (int i = 0; i < 4; ++i) {
        const int *h = kHidden[branch[i]];
        const int n = h[2] >= 0 ? 3 : h[1] >= 0 ? 2 : 1;
        const double w = i == 1 ? kMonthBranchWeight : 1.0;
        bool rooted = false;
        for (int k = 0; k < n; ++k) {
            const HiddenStem hs{h[k], kSplit[n][k] * w};
            a.hidden[i].push_back(hs);
            const int e = kStemElement[hs.stem];
            a.weighted[e] += hs.weight;
            others[e] += hs.weight;
            rooted = rooted || e == D || e == R;
        }
        if (rooted) roots += (roots.empty() ? "" : G("、")) + G(kBranches[branch[i]]);
    }

    // 得令: the day element's state in the month's season.
    const int S = kSeason[branch[1]];
    double supportBonus = 0, oppositionBonus = 0;
    if (D == S) a.season = G("旺"), supportBonus = 1.0;
    else if (kProduces[S] == D) a.season = G("相"), supportBonus = 0.5;
    else if (kProduces[D] == S) a.season = G("休");
    else if (kControls[D] == S) a.season = G("囚"), oppositionBonus = 0.5;
    else a.season = G("死"), oppositionBonus = 1.0;

    for (int e = 0; e < 5; ++e) (supports(e) ? a.support : a.opposition) += others[e];
    a.support += supportBonus;
    a.opposition += oppositionBonus;
    a.score = static_cast<int>(std::lround(100.0 * a.support / (a.support + a.opposition)));
    a.strength = a.score >= kStrongFrom ? Strength::Strong : a.score <= kWeakTo ? Strength::Weak : Strength::Balanced;

    const std::string dm = G(kStems[a.dayStem]) + G(kElements[D]);
    a.reasons.push_back(G("日主") + dm + G("，生于") + G(kBranches[branch[1]]) + G("月（") + G(kElements[S]) +
                        G("当令），日主处") + a.season + G("地，") +
                        (supportBonus > 0 ? G("得令") : G("失令")) + G("。"));
    a.reasons.push_back(roots.empty() ? G("四支藏干中没有") + G(kElements[D]) + G("、") + G(kElements[R]) +
                                            G("，不得地。")
                                      : G("得地：地支") + roots + G("藏干中有") + G(kElements[D]) + G("或") +
                                            G(kElements[R]) + G("为根。"));
    a.reasons.push_back(helpers.empty() ? G("年、月、时干中没有生助日主的") + G(kElements[R]) + G("、") +
                                              G(kElements[D]) + G("。")
                                        : G("得生得助：天干") + helpers + G("。"));
    a.reasons.push_back(G("同类（") + G(kElements[D]) + G(kElements[R]) + G("）") + fixed1(a.support) +
                        G("，异类（") + G(kElements[O]) + G(kElements[W]) + G(kElements[K]) + G("）") +
                        fixed1(a.opposition) + G("，日主得分") + std::to_string(a.score) + G("，") +
                        StrengthName(a.strength) + G("。"));

    // 用神 and 喜神, 忌神.
    switch (a.strength) {
    case Strength::Strong:
        if (others[D] >= others[R]) a.useElement = K, a.joyElement = W;   // 比劫重：官杀制之，财生官杀
        else a.useElement = W, a.joyElement = O;                          // 印重：财破印，食伤生财
        a.unfavourable = {R, D};
        break;
    case Strength::Weak:
        if (others[W] > others[O] && others[W] > others[K]) {
            a.useElement = D, a.joyElement = R;                           // 财重：比劫分财
            a.unfavourable = {K, W};
        } else {
            a.useElement = R, a.joyElement = D;                           // 食伤或官杀重：印生身
            a.unfavourable = {W, O};
        }
        break;
    case Strength::Balanced: {
        // Balanced: the scarcest element is wanted, the most plentiful not.
        int low = 0, high = 0;
        for (int e = 1; e < 5; ++e) {
            if (a.weighted[e] < a.weighted[low]) low = e;
            if (a.weighted[e] > a.weighted[high]) high = e;
        }
        a.useElement = low;
        a.joyElement = kProducedBy[low] != high ? kProducedBy[low] : -1;
        if (high != low) a.unfavourable = {high};
        break;
    }
    }
    a.favourable.push_back(a.useElement);
    if (a.joyElement >= 0) a.favourable.push_back(a.joyElement);

    // 调候: a cold winter chart wants 火, a hot summer chart 水, whatever
    // the day master's strength.
    const int mb = branch[1];
    const bool winter = mb == 11 || mb == 0 || mb == 1, summer = mb == 5 || mb == 6 || mb == 7;
    if (winter && a.weighted[3] < kClimateShortOf) a.climateElement = 3;
    if (summer && a.weighted[2] < kClimateShortOf) a.climateElement = 2;
    if (a.climateElement >= 0) {
        const int c = a.climateElement;
        a.unfavourable.erase(std::remove(a.unfavourable.begin(), a.unfavourable.end(), c), a.unfavourable.end());
        if (std::find(a.favourable.begin(), a.favourable.end(), c) == a.favourable.end()) a.favourable.push_back(c);
        a.reasons.push_back(G(winter ? "调候：生于冬月，八字寒冷而火不足，以火暖局，火列为喜用。"
                                     : "调候：生于夏月，八字燥热而水不足，以水润局，水列为喜用。"));
    }
    return a;
}

std::string FavourableReport(const FavourableAnalysis &a) {
    if (a.dayElement < 0) return {};
    static constexpr const char *kPillar[4] = {"年支", "月支", "日支", "时支"};
    std::string out = G("\r\n地支藏干：");
    for (int i = 0; i < 4; ++i) {
        out += G(kPillar[i]);
        for (const auto &h : a.hidden[i]) out += G(kStems[h.stem]);
        out += i < 3 ? G("，") : "\r\n";
    }
    out += G("五行力量（含藏干）：");
    for (int e = 0; e < 5; ++e) out += G(kElements[e]) + fixed1(a.weighted[e]) + (e < 4 ? " " : "\r\n");
    out += G("日主强弱：") + StrengthName(a.strength) + G("（得分") + std::to_string(a.score) + G("）") + "\r\n";
    for (const auto &r : a.reasons) out += "  " + r + "\r\n";
    std::string fav, unfav;
    for (int e : a.favourable) fav += " " + G(kElements[e]);
    for (int e : a.unfavourable) unfav += " " + G(kElements[e]);
    out += G("喜用神：") + fav + G("（用神") + G(kElements[a.useElement]) +
           (a.joyElement >= 0 ? G("，喜神") + G(kElements[a.joyElement]) : std::string()) + G("）") + "\r\n";
    out += G("忌神：") + (unfav.empty() ? G(" 无") : unfav) + "\r\n";
    return out;
}

} // namespace zudora::cal
