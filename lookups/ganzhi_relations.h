// The documented relations between earthly branches (zodiac animals) and
// between the five elements, as the traditional almanac lists them: 六合,
// 三合, 六冲, 六害, 相刑 (with 自刑), 相破; 相生 and 相克, and the ten
// roles (十神) a stem plays towards another. Branches are 0..11 from 子 (鼠),
// stems 0..9 from 甲. Texts are GBK.
#pragma once
#include <string>
#include <vector>

namespace zudora::lookups::ganzhi {

enum class Elem { Wood = 0, Fire, Earth, Metal, Water };   // generating order

std::string ElemName(Elem e);              // 木 火 土 金 水
Elem BranchElem(int branch);
Elem StemElem(int stem);
bool StemYang(int stem);                   // 甲丙戊庚壬
std::string BranchName(int branch);        // 子 …
std::string StemName(int stem);            // 甲 …
std::string AnimalName(int branch);        // 鼠 …
int BranchOfAnimal(const std::string &gbkAnimal);   // -1 when not an animal (also accepts the branch)

bool Generates(Elem a, Elem b);            // a 生 b
bool Controls(Elem a, Elem b);             // a 克 b

enum class BranchRelation { Same, SixHarmony, ThreeHarmony, Clash, Harm, Punishment, SelfPunishment, Destruction };

// Every relation that holds between two branches, in the order listed in the
// enum (a pair may have several: 巳申 are 六合, 相刑 and 相破).
std::vector<BranchRelation> BranchRelations(int a, int b);
std::string RelationName(BranchRelation r);   // 同 六合 三合 六冲 六害 相刑 自刑 相破

// The element the three-harmony frame of a branch forms (申子辰 水, 亥卯未 木,
// 寅午戌 火, 巳酉丑 金).
Elem ThreeHarmonyElem(int branch);

// The role (十神) of `other` towards `self` by elements and polarity:
// 比肩 劫财 食神 伤官 偏财 正财 七杀 正官 偏印 正印.
std::string TenGodName(Elem self, bool selfYang, Elem other, bool otherYang);
// Its family: 比劫 食伤 财 官杀 印.
std::string TenGodFamily(Elem self, Elem other);

// Stem combination (甲己 乙庚 丙辛 丁壬 戊癸) and stem clash (甲庚 乙辛 丙壬 丁癸).
bool StemsCombine(int a, int b);
bool StemsClash(int a, int b);

} // namespace zudora::lookups::ganzhi
