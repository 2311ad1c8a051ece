// Five-grid numerology: the five grids of a full name from Kangxi stroke
// counts, the 81-number luck grades, the three talents and the score (54..100).
// Texts are GBK. Nothing here reports errors: unknown characters count 0
// strokes, numbers outside 1..81 have no grade and cost nothing.
#pragma once
#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "naming/char_tables.h"
#include "store/catalogue.h"

namespace zudora::naming {

// 天格 人格 地格 外格 总格. `valid` is false for a full name that is not two to
// four characters long; its grids then read as five empty texts.
struct FiveGrids {
    bool valid = false;
    int tian = 0, ren = 0, di = 0, wai = 0, zong = 0;
    bool operator==(const FiveGrids &) const = default;
};

// Grids of a full name (surname first) for the given surname. Blanks are
// removed from both; a surname of exactly one character is single, any other
// text (also the empty one) double.
FiveGrids ComputeFiveGrids(std::string_view fullName, std::string_view surname,
                           const CharTables &t = CharTables::standard());

// "5,25,41,21,45"; ",,,," for invalid grids.
std::string FiveGridText(const FiveGrids &g);
// One grid as its text: the decimal number, or empty for invalid grids.
std::string GridNumberText(const FiveGrids &g, int value);

enum class LuckGrade : std::uint8_t { None = 0, GreatLuck, Luck, HalfLuck, Bad, GreatBad };

// Grade of a grid number (55 is 半吉; outside 1..81 no grade).
LuckGrade LuckGradeCodeOf(int n);
// 大吉 吉 半吉 凶 大凶 or the empty text.
const std::string &LuckGradeName(LuckGrade g);
inline std::string LuckGradeOf(int n) { return LuckGradeName(LuckGradeCodeOf(n)); }

// Talent number: n itself up to 10, else the last digit with 0 read as 10.
int TalentNumber(int n);

// Elements of the talent numbers of 天格, 人格, 地格 concatenated ("土土木");
// empty for invalid grids.
std::string ThreeTalents(const FiveGrids &g);

// The grades of the three-talent rows of SC (125), held in memory: all a
// score reads of them. Answers as the table does: a title that several rows
// share gives the first row.
class ThreeTalentTable {
public:
    // Reads the title and grade of every row of SC once.
    static std::shared_ptr<const ThreeTalentTable> load(store::MainDb &db);
    // The table of this database file, loaded on first use and shared by all
    // connections to the same file (thread-safe).
    static std::shared_ptr<const ThreeTalentTable> forDb(store::MainDb &db);
    // From rows given directly (tests).
    static std::shared_ptr<const ThreeTalentTable> fromRows(const std::vector<store::ScRow> &rows);
    // From (title, grade) pairs in the table's row order, as MainDb::threeTalentGrades gives them.
    static std::shared_ptr<const ThreeTalentTable> fromGrades(std::vector<std::pair<std::string, std::string>> grades);

    // The grade (jx) of the first row titled `title`; nullptr when none is.
    const std::string *grade(std::string_view title) const;
    // The score penalty T of the combination of three talent elements.
    int penalty(FiveElement tian, FiveElement ren, FiveElement di) const {
        return penalty_[static_cast<int>(tian)][static_cast<int>(ren)][static_cast<int>(di)];
    }

private:
    std::unordered_map<std::string, std::string> grades_;
    int penalty_[6][6][6] = {};
};

// The SC row of a combination straight from the database; every text empty
// when there is no row.
store::ScRow LookupThreeTalents(const std::string &combination, store::MainDb &db);

// T from a three-talent grade text: 吉 0, 平 2, 凶 8, anything else 0.
int TalentPenalty(std::string_view grade);

// 100 - (T + penalties of 人格, 地格, 总格, 外格).
int ScoreFromGrades(std::string_view talentGrade, LuckGrade ren, LuckGrade di, LuckGrade zong, LuckGrade wai);

// The score of a full name as an integer (fast path for generation and lists).
int ScoreValue(std::string_view fullName, std::string_view surname, const ThreeTalentTable &talents,
               const CharTables &t = CharTables::standard());

// The score as decimal text ("92"), grades of SC from the database (through
// its shared in-memory table).
std::string ScoreName(std::string_view fullName, std::string_view surname, store::MainDb &db);

} // namespace zudora::naming
