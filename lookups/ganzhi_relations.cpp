#include "lookups/ganzhi_relations.h"

#include <algorithm>
#include <cstdlib>

#include "base/gbk.h"
#include "calendar/birth_chart.h"
#include "calendar/calendar.h"
#include "calendar/purple_star.h"

namespace zudora::lookups::ganzhi {
namespace {

// The names come from the calendar, which numbers stems and branches from 1.
const Elem kBranchElem[12] = {Elem::Water, Elem::Earth, Elem::Wood,  Elem::Wood,  Elem::Earth, Elem::Fire,
                              Elem::Fire,  Elem::Earth, Elem::Metal, Elem::Metal, Elem::Earth, Elem::Water};

int mod12(int v) { return ((v % 12) + 12) % 12; }

bool pairIs(int a, int b, int x, int y) { return (a == x && b == y) || (a == y && b == x); }

} // namespace

std::string ElemName(Elem e) {
    // The calendar lists the elements as 金 木 水 火 土.
    static constexpr cal::Element inCalendar[5] = {cal::Element::Wood, cal::Element::Fire, cal::Element::Earth,
                                                   cal::Element::Metal, cal::Element::Water};
    return cal::ElementName(inCalendar[static_cast<int>(e)]);
}
Elem BranchElem(int branch) { return kBranchElem[mod12(branch)]; }
Elem StemElem(int stem) { return static_cast<Elem>(((stem % 10 + 10) % 10) / 2); }
bool StemYang(int stem) { return (stem % 10 + 10) % 10 % 2 == 0; }
std::string BranchName(int branch) { return cal::purple::BranchName(mod12(branch) + 1); }
std::string StemName(int stem) { return cal::purple::StemName((stem % 10 + 10) % 10 + 1); }
std::string AnimalName(int branch) { return cal::ZodiacAnimal(mod12(branch) + 1); }

int BranchOfAnimal(const std::string &gbkAnimal) {
    for (int i = 0; i < 12; ++i)
        if (gbkAnimal == AnimalName(i) || gbkAnimal == BranchName(i)) return i;
    return -1;
}

bool Generates(Elem a, Elem b) { return (static_cast<int>(a) + 1) % 5 == static_cast<int>(b); }
bool Controls(Elem a, Elem b) { return (static_cast<int>(a) + 2) % 5 == static_cast<int>(b); }

Elem ThreeHarmonyElem(int branch) {
    switch (mod12(branch) % 4) {
    case 0: return Elem::Water;   // 申子辰
    case 1: return Elem::Metal;   // 巳酉丑
    case 2: return Elem::Fire;    // 寅午戌
    default: return Elem::Wood;   // 亥卯未
    }
}

std::vector<BranchRelation> BranchRelations(int a, int b) {
    a = mod12(a);
    b = mod12(b);
    std::vector<BranchRelation> out;
    if (a == b) out.push_back(BranchRelation::Same);
    // 六合: 子丑 寅亥 卯戌 辰酉 巳申 午未 — the branches whose indexes sum to 1 or 13.
    if (mod12(a + b) == 1) out.push_back(BranchRelation::SixHarmony);
    // 三合: same frame, four apart.
    if (a != b && mod12(a - b) % 4 == 0) out.push_back(BranchRelation::ThreeHarmony);
    if (mod12(a - b) == 6) out.push_back(BranchRelation::Clash);
    // 六害: 子未 丑午 寅巳 卯辰 申亥 酉戌 — indexes summing to 7 (mod 12).
    if (mod12(a + b) == 7) out.push_back(BranchRelation::Harm);
    // 相刑: 寅巳申 (无恩之刑), 丑戌未 (恃势之刑), 子卯 (无礼之刑).
    const bool punish = (a != b) && ((pairIs(a, b, 2, 5) || pairIs(a, b, 5, 8) || pairIs(a, b, 2, 8)) ||
                                     (pairIs(a, b, 1, 10) || pairIs(a, b, 10, 7) || pairIs(a, b, 1, 7)) ||
                                     pairIs(a, b, 0, 3));
    if (punish) out.push_back(BranchRelation::Punishment);
    // 自刑: 辰午酉亥.
    if (a == b && (a == 4 || a == 6 || a == 9 || a == 11)) out.push_back(BranchRelation::SelfPunishment);
    // 相破: 子酉 丑辰 寅亥 卯午 巳申 未戌.
    if (pairIs(a, b, 0, 9) || pairIs(a, b, 1, 4) || pairIs(a, b, 2, 11) || pairIs(a, b, 3, 6) ||
        pairIs(a, b, 5, 8) || pairIs(a, b, 7, 10))
        out.push_back(BranchRelation::Destruction);
    return out;
}

std::string RelationName(BranchRelation r) {
    static const char *const names[] = {"同", "六合", "三合", "六冲", "六害", "相刑", "自刑", "相破"};
    return gbk::G(names[static_cast<int>(r)]);
}

std::string TenGodFamily(Elem self, Elem other) {
    if (self == other) return gbk::G("比劫");
    if (Generates(self, other)) return gbk::G("食伤");
    if (Controls(self, other)) return gbk::G("财");
    if (Controls(other, self)) return gbk::G("官杀");
    return gbk::G("印");
}

std::string TenGodName(Elem self, bool selfYang, Elem other, bool otherYang) {
    const bool same = selfYang == otherYang;
    if (self == other) return gbk::G(same ? "比肩" : "劫财");
    if (Generates(self, other)) return gbk::G(same ? "食神" : "伤官");
    if (Controls(self, other)) return gbk::G(same ? "偏财" : "正财");
    if (Controls(other, self)) return gbk::G(same ? "七杀" : "正官");
    return gbk::G(same ? "偏印" : "正印");
}

bool StemsCombine(int a, int b) { return (a % 10 + 10) % 10 % 5 == (b % 10 + 10) % 10 % 5 && a % 10 != b % 10; }
bool StemsClash(int a, int b) {
    a = (a % 10 + 10) % 10;
    b = (b % 10 + 10) % 10;
    // 甲庚 乙辛 丙壬 丁癸: six apart, 戊 and 己 take no part.
    return std::abs(a - b) == 6 && std::min(a, b) <= 3;
}

} // namespace zudora::lookups::ganzhi
