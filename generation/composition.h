// Candidate composition: one candidate name per call. The given part is drawn
// from a character pool chosen by sex and mode, the optional fixed character
// is put in place, the full name is scored and stored in 生成名字 unless it
// was produced before. Texts are GBK.
#pragma once
#include <array>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <string_view>
#include <unordered_set>

#include "generation/avoid_list.h"
#include "naming/char_tables.h"
#include "naming/numerology.h"
#include "store/catalogue.h"

namespace zudora {
struct AppState;
}

namespace zudora::generation {

// The four given-name pools (GBK, two bytes per character).
struct CharacterPools {
    std::string malePool, femalePool, starMalePool, starFemalePool;

    // Reads malePool.txt ... starFemalePool.txt (UTF-8, one line each) from a folder or its subfolder pools/.
    static CharacterPools loadFromDir(const std::filesystem::path &dir);
    // The shipped pools under programDataDir(), loaded once.
    static const CharacterPools &standard();

    const std::string &choose(bool boy, bool star) const {
        return star ? (boy ? starMalePool : starFemalePool) : (boy ? malePool : femalePool);
    }
};

// One character of a pool: r drawn uniformly from 1..L-2 (L = byte length),
// raised to the next odd number, and the two bytes at 1-based position r.
// The first and last characters come half as often as the others. A pool of
// one character gives it; an empty pool gives the empty text.
std::string DrawPoolChar(std::string_view pool, std::mt19937 &rng);

// Composition code from the length choice and the sex: 二字 3/1, 三字 4/2,
// 四字 8/7 (boy/girl); any other length 0.
int CompositionCode(std::string_view lengthText, bool boy);

// What composition reads from the profile controls at every call, as the
// controls hold it at that moment.
struct CompositionSettings {
    std::string surnameBox;      // 编辑框姓氏 as typed: exactly two bytes is a single surname
    int code = 0;                // CompositionCode
    bool star = false;           // 取名之星 mode
    bool fixedOn = false;        // 选择框自定义名字
    std::string fixedPosition;   // 组合框名字限定字位数: "2" "3" "4"
    std::string fixedChar;       // 编辑框限定字, used as typed
};

// The given part of a name for these settings: drawn characters and the fixed
// one in their places. `message` is set (and the part left empty) for the
// settings that cannot be honoured.
struct GivenPart {
    std::string text;
    std::string drawn;     // the drawn characters of `text` only (the fixed one left out)
    std::string message;   // GBK, e.g. "设置错误：取两字名时，不指定第三或第四个字是 玉"
};
GivenPart ComposeGivenPart(const CompositionSettings &s, const CharacterPools &pools, std::mt19937 &rng);

// The characters of a given part that the composition rules judge (the avoid
// list, the favourable and unfavourable elements): the drawn ones. The user's
// fixed character is theirs to choose and is used as typed whatever the lists
// say; a drawn character equal to it is still judged.
inline std::string_view JudgedCharacters(const GivenPart &given) { return given.drawn; }

// The favourable elements of the child's birth chart (按喜用神选字): drawn
// given names whose characters all carry a favourable element are preferred
// (up to `tries` draws a round), and a name holding a character of an
// unfavourable element is never kept. Element order 金 木 水 火 土.
struct ElementPreference {
    std::array<bool, 5> favourable{};
    std::array<bool, 5> unfavourable{};
    int tries = 12;
};

// True when every character of `given` (GBK) carries one of the ticked elements.
bool AllOfElements(const std::array<bool, 5> &elements, std::string_view given,
                   const naming::CharTables &tables = naming::CharTables::standard());

// What composition works on besides the settings.
struct CompositionContext {
    std::string &currentSurname;
    std::unordered_set<std::string> &producedNames;
    store::NameList &names;   // where a kept name goes
    const naming::ThreeTalentTable &talents;
    const CharacterPools &pools = CharacterPools::standard();
    const naming::CharTables &tables = naming::CharTables::standard();
    // Characters never wanted in a given name: a candidate whose drawn
    // characters hold one is not stored. The user's fixed character is used
    // as typed even when the list holds it. None when null.
    const AvoidList *avoid = nullptr;
    // Element preference of the birth chart; none when null.
    const ElementPreference *elements = nullptr;
};

struct Candidate {
    std::string fullName;      // surname + given part, blanks removed
    std::string message;       // the settings conflict, if any (not shown here)
    std::string avoidNotice;   // the fixed character is on the avoid list and was used anyway
    bool isNew = false;        // not produced before: a row was attempted
    bool stored = false;       // the row went into 生成名字
    store::NameRecord record;
};

// Composes one candidate and, when it is new, has a given part and its drawn
// characters are free of avoided ones, scores and stores it. An empty given
// part (settings the table cannot honour) is never stored: `message` then
// says why. The surname is currentSurname, or the surname box when
// that is empty; currentSurname is then set to it with blanks removed. A
// failed insert is not reported.
Candidate ComposeCandidate(CompositionContext &ctx, const CompositionSettings &s, std::mt19937 &rng);

// "设置错误：按当前的名字字数和限定字设置取不出名字" (GBK): the settings leave no
// given part and the table has no message of its own for them.
const std::string &EmptyGivenPartMessage();

// "限定字“X”在避用字表中，已按您的设定照用" (GBK).
std::string FixedCharAvoidedNotice(std::string_view fixedChar);

// The attribute texts of a full name as stored in 生成名字.
store::NameRecord BuildNameRecord(std::string_view fullName, std::string_view surname, int score,
                                  const naming::CharTables &t = naming::CharTables::standard());

} // namespace zudora::generation
