// Purple-star (紫微斗数) destiny chart: the twelve palaces of a birth moment
// with their stems, names and decade ranges, up to 62 stars with their
// transformation marks and grades, the three twelve-name cycles and the
// header values. Every table the placement uses is read once from the
// program's data folder (ziwei_*.tsv). Texts are GBK byte strings.
#pragma once
#include <array>
#include <string>
#include <vector>

namespace zudora::cal {

struct PurpleStarRequest {
  int year = 0, month = 0, day = 0, hour = 0, minute = 0;
  bool isFemale = false;
  int chartDetail = 0; // 0 极简盘 (stars 1-26), 1 简盘 (1-31), 2 常见盘 (1-62), 3 完整盘 (+ 博士/岁前)
  int starDetail = 0;  // 0 none, 1 长生 cycle + void branches, 2 + grades of 1-14, 3 + grades of 15-26
};

inline constexpr int kPurpleStarCount = 62;
inline constexpr int kPalaceSlots = 10;

struct ChartPalace {
  int stem = 0;          // 1..10 (甲..癸)
  std::string name;      // three characters, e.g. "父母宫", "命  宫" or "财◆身"
  std::string decade;    // exactly seven single-byte positions, e.g. "4-13   "
  // Star entries in star-number order: name, transformation mark, grade.
  // Unfilled slots hold two spaces.
  std::array<std::string, kPalaceSlots> starSlots;
  // Stars beyond the tenth of a crowded palace, in star-number order.
  std::vector<std::string> overflow;
  std::string changsheng = "  ", boshi = "  ", suiqian = "  ";
};

enum class PurpleStarStatus { Ok, BadDetail, InvalidDate, OutOfRange, DataMissing };

struct PurpleStarChart {
  PurpleStarStatus status = PurpleStarStatus::Ok;
  std::string error; // GBK message when status != Ok

  std::array<ChartPalace, 12> palaces; // index = branch - 1 (子 = 0)

  // Header values.
  int year = 0, month = 0, day = 0, hour = 0, minute = 0;
  std::array<int, 4> pillars{};  // sexagenary indexes of year, month, day, hour
  int lunarYear = 0, lunarMonth = 0, lunarDay = 0;
  bool leap = false;
  int yearStem = 0, yearBranch = 0, hourBranch = 0; // 1-based
  std::string sexLabel;    // 阳男 阴男 阳女 阴女
  std::string bureauText;  // e.g. 木三局(桑柘木)
  int bureau = 0;          // 2..6
  std::string lifeLord, bodyLord;
  int lifePalace = 0, bodyPalace = 0; // branches 1..12
  bool forward = true;
  int voidMain = 0, voidSide = 0;     // 正空, 傍空 branches; 0 when not computed
  std::array<int, kPurpleStarCount + 1> starPalace{}; // branch of star n, 0 = not placed

  bool ok() const { return status == PurpleStarStatus::Ok; }
};

// Builds the chart of a Gregorian moment. A date that does not exist, a
// moment outside 1901-02-19..2048-12-31 or a detail outside 0..3 is refused
// with a status and a GBK message; nothing else is filled then.
PurpleStarChart BuildPurpleStarChart(const PurpleStarRequest &req);

// The same from lunar values (a leap month counts as the month of its number);
// the Gregorian header fields and pillars are left 0. Used where the lunar
// date is already known.
PurpleStarChart BuildPurpleStarChartLunar(int lunarYear, int lunarMonth, int lunarDay,
                                          int hourBranch, bool isFemale, int chartDetail,
                                          int starDetail);

// GBK name of star 1..62 (empty outside).
std::string PurpleStarName(int star);
namespace purple {
// GBK names of stem 1..10 and branch 1..12 (empty outside).
std::string StemName(int stem);
std::string BranchName(int branch);
} // namespace purple

// All entries of a palace, slots first then overflow, without empty slots.
std::vector<std::string> PalaceStars(const ChartPalace &p);

} // namespace zudora::cal
