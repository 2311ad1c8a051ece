/*
 * Computes the five grids of a full name from per-character Kangxi stroke counts, grades each grid
 * number against the 81-number luck lists, and turns those grades into a score. unitsOf splits the
 * name without allocating, K looks up the strokes, and ComputeFiveGrids combines them according to
 * name length and surname width. ScoreValue subtracts the talent penalty and the per-grid
 * penalties from 100. The luck table is built once on first use. ThreeTalentTable holds SC's
 * grades with a penalty precomputed for every triple of element codes, and forDb shares one table
 * per database file behind a single mutex.
 */
#include "naming/numerology.h"

#include <mutex>

#include "base/gbk.h"
#include "store/sqlite.h"

namespace zudora::naming {
namespace {

// Up to five characters of a text, blanks skipped, split as SplitCharacters
// does (a byte below 123 is one character), without allocating.
struct Units {
    std::string_view u[5];
    // Every non-blank character is counted, even past five, so ComputeFiveGrids can reject a long
    // name by n while only the first five views are kept.
    int n = 0;          // number of characters (may exceed 5; only 5 kept)
};

Units unitsOf(std::string_view s) {
    Units r;
    for (std::size_t p = 0; p < s.size();) {
        unsigned char b = static_cast<unsigned char>(s[p]);
        // A byte of 123 or more opens a two-byte unit; at the last byte of the text the width
        // drops to 1 so that p lands exactly on the end.
        std::size_t w = b < 123 ? 1 : std::min<std::size_t>(2, s.size() - p);
        // Only a one-byte blank is skipped; a two-byte unit is kept whatever its bytes are.
        if (!(w == 1 && b == ' ')) {
            if (r.n < 5) r.u[r.n] = s.substr(p, w);
            ++r.n;
        }
        p += w;
    }
    return r;
}

int K(std::string_view unit, const CharTables &t) {
    // A two-byte unit with a high lead byte is looked up by its code, with the lead byte in the
    // high eight bits: bytes 0xC1 0xD6 give 0xC1D6. Any other unit goes through the text lookup.
    if (unit.size() == 2 && static_cast<unsigned char>(unit[0]) >= 0x80)
        return t.kangxiByCode((static_cast<unsigned char>(unit[0]) << 8) | static_cast<unsigned char>(unit[1]));
    return t.kangxi(unit);
}

// The luck lists as the program keeps them; the last list holding a number
// gives its grade.
struct LuckTable {
    // Indexed by the grid number itself, so slot 0 stays None, and any number in no list also
    // stays None.
    std::array<LuckGrade, 82> grade{};
    LuckTable() {
        const std::pair<LuckGrade, const char *> lists[] = {
            {LuckGrade::GreatLuck, "1，3，5，11，13，15，16，18，21，23，24，25，31，32，33，35，37，39，41，45，47，48，52，55，57，61，63，65，67，81"},
            {LuckGrade::HalfLuck, "6，17，26，27，29，30，38，49，51，55，58，71，72，75，77"},
            {LuckGrade::Luck, "07，08"},
            {LuckGrade::Bad, "04，09，10，12，14，19，20，22，28，36，40，42，43，44，46，50，53，54，56，59，60，62，64，66，68，69，70，73，74，76，78，79，80"},
            {LuckGrade::GreatBad, "02，34"},
        };
        // The lists are split at the same full-width comma literal they are written with, so the
        // whole byte length of that comma is skipped, not one byte.
        const std::string_view comma = "，";
        for (const auto &[g, text] : lists) {
            std::string_view s(text);
            while (!s.empty()) {
                std::size_t c = s.find(comma);
                std::string_view item = s.substr(0, c);
                int v = 0;
                // Digits are accumulated without a check, so a leading zero does no harm: "07"
                // gives 7.
                for (char ch : item) v = v * 10 + (ch - '0');
                // A later list overwrites an earlier one: 55 appears in both the 大吉 list and the
                // 半吉 list and ends as 半吉.
                if (v >= 1 && v <= 81) grade[v] = g;
                s = c == std::string_view::npos ? std::string_view() : s.substr(c + comma.size());
            }
        }
    }
};

const LuckTable &luckTable() {
    // Built on first use; the function-local static is initialized once even when several threads
    // call at the same time.
    static const LuckTable t;
    return t;
}

// Penalties by grade: 人格, 地格, 总格, 外格.
constexpr int kPenalty[6][4] = {
    {0, 0, 0, 0},     // no grade
    {0, 0, 0, 0},     // 大吉
    {0, 0, 0, 0},     // 吉
    {1, 1, 1, 1},     // 半吉
    {6, 5, 11, 3},    // 凶
    {9, 9, 13, 7},    // 大凶
};

int gradePenalties(LuckGrade ren, LuckGrade di, LuckGrade zong, LuckGrade wai) {
    // Rows are indexed by the LuckGrade value, and the columns are fixed in 人格, 地格, 总格, 外格 order.
    // In the worst case four 大凶 grids cost 9+9+13+7 = 38, which together with a talent penalty of
    // 8 gives the lowest score, 54.
    return kPenalty[static_cast<int>(ren)][0] + kPenalty[static_cast<int>(di)][1] +
           kPenalty[static_cast<int>(zong)][2] + kPenalty[static_cast<int>(wai)][3];
}

} // namespace

FiveGrids ComputeFiveGrids(std::string_view fullName, std::string_view surname, const CharTables &t) {
    Units name = unitsOf(fullName);
    FiveGrids g;
    // A name of one character, or of five or more, gives invalid grids with every number left at
    // 0.
    if (name.n < 2 || name.n > 4) return g;
    int k[4] = {};
    // At most four units are read here, and all of them are among the five that unitsOf keeps.
    for (int i = 0; i < name.n; ++i) k[i] = K(name.u[i], t);
    // An empty surname has n 0 and so counts as double.
    bool single = unitsOf(surname).n == 1;
    g.valid = true;
    if (name.n == 2) {
        // Two characters ignore the surname width. The braces follow the member order valid, tian,
        // ren, di, wai, zong: strokes 7 and 12 give tian 8, ren 19, di 13, wai 2, zong 19.
        g = {true, k[0] + 1, k[0] + k[1], k[1] + 1, 2, k[0] + k[1]};
    } else if (name.n == 3 && single) {
        // Single surname with two given characters: strokes 11, 6, 8 give tian 12, ren 17, di 14,
        // zong 25, wai 25-17+1 = 9.
        g.tian = k[0] + 1; g.ren = k[0] + k[1]; g.di = k[1] + k[2];
        g.zong = k[0] + k[1] + k[2]; g.wai = g.zong - g.ren + 1;
    } else if (name.n == 3) {
        // Double surname with one given character: tian sums the two surname characters, and di is
        // the given character's strokes plus 1.
        g.tian = k[0] + k[1]; g.ren = k[1] + k[2]; g.di = k[2] + 1;
        g.zong = k[0] + k[1] + k[2]; g.wai = g.zong - g.ren + 1;
    } else if (single) {
        // Single surname with three given characters: di sums all three given characters, k[1]
        // included.
        g.tian = k[0] + 1; g.ren = k[0] + k[1]; g.di = k[1] + k[2] + k[3];
        g.zong = k[0] + k[1] + k[2] + k[3]; g.wai = g.zong - g.ren + 1;
    } else {
        g.tian = k[0] + k[1]; g.ren = k[1] + k[2]; g.di = k[2] + k[3];
        // A two-character surname with two given characters is the only case whose 外格 gets no +1.
        g.zong = k[0] + k[1] + k[2] + k[3]; g.wai = g.zong - g.ren;
    }
    return g;
}

std::string GridNumberText(const FiveGrids &g, int value) { return g.valid ? std::to_string(value) : std::string(); }

std::string FiveGridText(const FiveGrids &g) {
    if (!g.valid) return ",,,,";
    return std::to_string(g.tian) + ',' + std::to_string(g.ren) + ',' + std::to_string(g.di) + ',' +
           std::to_string(g.wai) + ',' + std::to_string(g.zong);
}

// Numbers outside 1..81, zero and negatives included, give None without reading the table.
LuckGrade LuckGradeCodeOf(int n) { return n >= 1 && n <= 81 ? luckTable().grade[n] : LuckGrade::None; }

const std::string &LuckGradeName(LuckGrade g) {
    static const std::array<std::string, 6> names = {std::string(), gbk::G("大吉"), gbk::G("吉"),
                                                     gbk::G("半吉"), gbk::G("凶"), gbk::G("大凶")};
    // Indexed by the enum value, so None gives the empty text.
    return names[static_cast<std::size_t>(g)];
}

int TalentNumber(int n) {
    // Up to 10 a number is its own talent number, 0 and negatives included; beyond that 25 gives
    // 5, 30 gives 10 and 81 gives 1.
    if (n <= 10) return n;
    int d = n % 10;
    return d == 0 ? 10 : d;
}

std::string ThreeTalents(const FiveGrids &g) {
    if (!g.valid) return {};
    return ElementOfNumber(TalentNumber(g.tian)) + ElementOfNumber(TalentNumber(g.ren)) +
           ElementOfNumber(TalentNumber(g.di));
}

int TalentPenalty(std::string_view grade) {
    // The GBK forms are converted once and kept for later calls.
    static const std::string ping = gbk::G("平"), xiong = gbk::G("凶");
    if (grade == ping) return 2;
    if (grade == xiong) return 8;
    return 0;   // 吉 and anything else
}

int ScoreFromGrades(std::string_view talentGrade, LuckGrade ren, LuckGrade di, LuckGrade zong, LuckGrade wai) {
    return 100 - (TalentPenalty(talentGrade) + gradePenalties(ren, di, zong, wai));
}

// ---- three-talent table ----

std::shared_ptr<const ThreeTalentTable> ThreeTalentTable::fromRows(const std::vector<store::ScRow> &rows) {
    std::vector<std::pair<std::string, std::string>> grades;
    grades.reserve(rows.size());
    for (const auto &r : rows) grades.emplace_back(r.title, r.jx);
    return fromGrades(std::move(grades));
}

std::shared_ptr<const ThreeTalentTable> ThreeTalentTable::fromGrades(std::vector<std::pair<std::string, std::string>> grades) {
    auto t = std::make_shared<ThreeTalentTable>();
    t->grades_.reserve(grades.size());
    // try_emplace keeps the first row of a title when later rows share it.
    for (auto &[title, jx] : grades) t->grades_.try_emplace(std::move(title), std::move(jx));
    // Each triple of element codes 0..5 gets its penalty here, so ScoreValue builds no text and
    // does no map lookup; a triple whose title has no row costs 0.
    for (int a = 0; a < 6; ++a)
        for (int b = 0; b < 6; ++b)
            for (int c = 0; c < 6; ++c) {
                std::string title = ElementName(static_cast<FiveElement>(a)) + ElementName(static_cast<FiveElement>(b)) +
                                    ElementName(static_cast<FiveElement>(c));
                const std::string *jx = t->grade(title);
                t->penalty_[a][b][c] = jx ? TalentPenalty(*jx) : 0;
            }
    return t;
}

std::shared_ptr<const ThreeTalentTable> ThreeTalentTable::load(store::MainDb &db) {
    return fromGrades(db.threeTalentGrades());
}

std::shared_ptr<const ThreeTalentTable> ThreeTalentTable::forDb(store::MainDb &db) {
    static std::mutex m;
    static std::unordered_map<std::string, std::shared_ptr<const ThreeTalentTable>> cache;
    // The key is the database file path, so every connection to the same file shares one table.
    const std::string key = db.connection().file().string();
    if (key.empty()) return load(db);   // a database without a file is not cached
    // The lock is held across the load, so a first use of one file makes other callers wait, and
    // each file is loaded only once.
    std::lock_guard lock(m);
    auto &slot = cache[key];
    if (!slot) slot = load(db);
    return slot;
}

const std::string *ThreeTalentTable::grade(std::string_view title) const {
    auto it = grades_.find(std::string(title));
    return it == grades_.end() ? nullptr : &it->second;
}

store::ScRow LookupThreeTalents(const std::string &combination, store::MainDb &db) {
    if (auto r = db.threeTalents(combination)) return *r;
    return {};
}

// ---- score ----

int ScoreValue(std::string_view fullName, std::string_view surname, const ThreeTalentTable &talents,
               const CharTables &t) {
    FiveGrids g = ComputeFiveGrids(fullName, surname, t);
    if (!g.valid) {
        // Five empty grids: no grades, and the empty combination has no row.
        const std::string *jx = talents.grade("");
        // With every grade None the grid penalties are all 0, so the score is 100 minus only the
        // penalty of whatever grade a row with the empty title carries.
        return ScoreFromGrades(jx ? std::string_view(*jx) : std::string_view(), LuckGrade::None, LuckGrade::None,
                               LuckGrade::None, LuckGrade::None);
    }
    // Equals ScoreFromGrades with the talent grade, except that T comes from the precomputed table
    // by element code rather than from a title lookup.
    int T = talents.penalty(ElementCodeOfNumber(TalentNumber(g.tian)), ElementCodeOfNumber(TalentNumber(g.ren)),
                            ElementCodeOfNumber(TalentNumber(g.di)));
    return 100 - (T + gradePenalties(LuckGradeCodeOf(g.ren), LuckGradeCodeOf(g.di), LuckGradeCodeOf(g.zong),
                                     LuckGradeCodeOf(g.wai)));
}

std::string ScoreName(std::string_view fullName, std::string_view surname, store::MainDb &db) {
    // The table comes from forDb, so repeated scoring against one database file reads SC only
    // once.
    return std::to_string(ScoreValue(fullName, surname, *ThreeTalentTable::forDb(db)));
}

} // namespace zudora::naming
