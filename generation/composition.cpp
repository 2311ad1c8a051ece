/*
 * Composes one candidate name per call: CharacterPools::standard loads the four pools once,
 * ComposeGivenPart turns the composition code and the fixed-character settings into a pattern of
 * drawn and fixed characters, and ComposeCandidate filters the part by element preference, avoid
 * list and earlier output before scoring and storing it. The context's currentSurname and
 * producedNames persist across calls.
 */
#include "generation/composition.h"

#include <mutex>

#include "base/gbk.h"
#include "base/paths.h"
#include "base/tsv.h"

namespace zudora::generation {
namespace {

// Trailing line-break and space bytes are stripped so they cannot become pool bytes and break the
// two-byte steps DrawPoolChar relies on; an unreadable file gives an empty pool.
std::string readPool(const std::filesystem::path &file) {
    auto text = tsv::readFile(file);
    if (!text) return {};
    std::string line = *text;
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r' || line.back() == ' ')) line.pop_back();
    return gbk::G(line);
}

} // namespace

CharacterPools CharacterPools::loadFromDir(const std::filesystem::path &folder) {
    // The build stages the pools in data/pools; a folder holding them directly serves too.
    const std::filesystem::path dir = std::filesystem::exists(folder / "pools") ? folder / "pools" : folder;
    return {readPool(dir / "malePool.txt"), readPool(dir / "femalePool.txt"), readPool(dir / "starMalePool.txt"),
            readPool(dir / "starFemalePool.txt")};
}

// std::call_once makes the first caller load the pools and every later caller share the same
// object.
const CharacterPools &CharacterPools::standard() {
    static std::once_flag once;
    static CharacterPools pools;
    std::call_once(once, [] { pools = loadFromDir(programDataDir()); });
    return pools;
}

std::string DrawPoolChar(std::string_view pool, std::mt19937 &rng) {
    const std::size_t L = pool.size();
    if (L < 4) return std::string(pool.substr(0, 2));
    std::uniform_int_distribution<std::size_t> dist(1, L - 2);
    std::size_t r = dist(rng);
    // Forcing r odd makes r-1 even, so the cut always starts on a character boundary. With L = 8:
    // r=1 gives bytes 0–1, r=2 or 3 gives bytes 2–3, r=4 or 5 gives bytes 4–5, and r=6 gives bytes
    // 6–7.
    if (r % 2 == 0) ++r;
    return std::string(pool.substr(r - 1, 2));
}

int CompositionCode(std::string_view lengthText, bool boy) {
    static const std::string two = gbk::G("二字"), three = gbk::G("三字"), four = gbk::G("四字");
    if (lengthText == three) return boy ? 4 : 2;
    if (lengthText == two) return boy ? 3 : 1;
    if (lengthText == four) return boy ? 8 : 7;
    return 0;
}

GivenPart ComposeGivenPart(const CompositionSettings &s, const CharacterPools &pools, std::mt19937 &rng) {
    static const std::string twoMsg = gbk::G("设置错误：取两字名时，不指定第三或第四个字是 ");
    static const std::string threeMsg = gbk::G("设置错误：取三字名时，不指定第三或第四个字是 ");
    static const std::string fourMsg = gbk::G("设置错误：复姓时不能限定名字的第二个字为： ");

    int length = 0;   // characters of the full name
    bool boy = false;
    // Any code but these six returns an empty part with no message, which ComposeCandidate then
    // reports with EmptyGivenPartMessage.
    switch (s.code) {
    case 1: length = 2; break;
    case 3: length = 2; boy = true; break;
    case 2: length = 3; break;
    case 4: length = 3; boy = true; break;
    case 7: length = 4; break;
    case 8: length = 4; boy = true; break;
    default: return {};
    }
    const std::string &pool = pools.choose(boy, s.star);
    // Two bytes is one character: a single surname leaves one more given character than a compound
    // one, e.g. GG rather than G for a three-character name.
    const bool single = s.surnameBox.size() == 2;
    const std::string &F = s.fixedChar;
    const std::string &pos = s.fixedPosition;

    // Pattern of the given part: 'G' a drawn character, 'F' the fixed one.
    std::string pattern;
    const std::string *message = nullptr;
    if (length == 2) {
        if (!s.fixedOn) pattern = "G";
        else if (pos == "2") pattern = "F";
        else message = &twoMsg;
    } else if (length == 3) {
        if (!s.fixedOn) pattern = single ? "GG" : "G";
        else if (pos == "2") { if (single) pattern = "FG"; else message = &threeMsg; }
        else pattern = single ? "GF" : "F";
    } else {
        // Example: four characters, a single surname and position "3" give GFG; a position outside
        // 2–4 leaves the pattern, and so the part, empty.
        if (!s.fixedOn) pattern = single ? "GGG" : "GG";
        else if (pos == "2") { if (single) pattern = "FGG"; else message = &fourMsg; }
        else if (pos == "3") pattern = single ? "GFG" : "FG";
        else if (pos == "4") pattern = single ? "GGF" : "GF";
    }
    GivenPart out;
    if (message) {
        out.message = *message + F;
        return out;
    }
    for (char c : pattern) {
        if (c == 'F') {
            out.text += F;
            continue;
        }
        std::string g = DrawPoolChar(pool, rng);
        // Only drawn characters enter drawn, so the fixed one escapes the element and avoid
        // checks.
        out.drawn += g;
        out.text += g;
    }
    return out;
}

const std::string &EmptyGivenPartMessage() {
    static const std::string m = gbk::G("设置错误：按当前的名字字数和限定字设置取不出名字");
    return m;
}

std::string FixedCharAvoidedNotice(std::string_view fixedChar) {
    return gbk::G("限定字“") + std::string(fixedChar) + gbk::G("”在避用字表中，已按您的设定照用");
}

store::NameRecord BuildNameRecord(std::string_view fullName, std::string_view surname, int score,
                                  const naming::CharTables &t) {
    store::NameRecord r;
    r.name = std::string(fullName);
    r.pinyin = naming::PinyinText(fullName, surname, t);
    r.elements = naming::ElementText(fullName, t);
    r.strokes = naming::StrokeText(fullName, t);
    r.kangxi = naming::KangxiStrokeText(fullName, t);
    r.grids = naming::FiveGridText(naming::ComputeFiveGrids(fullName, surname, t));
    r.score = score;
    return r;
}

namespace {
// -1: a character of an unfavourable element; 1: every character favourable; 0
// otherwise. Only the judged characters count (JudgedCharacters).
int elementFit(const ElementPreference &p, const GivenPart &given, const naming::CharTables &tables) {
    const std::string_view judged = JudgedCharacters(given);
    bool allFavourable = true;
    // An unfavourable element returns -1 at once; a character without an element in 1..5 rules out
    // the 1. An empty judged text, as when every character is fixed, gives 1.
    for (std::size_t i = 0; i + 1 < judged.size(); i += 2) {
        const auto e = static_cast<int>(tables.elementCode(judged.substr(i, 2)));
        if (e >= 1 && e <= 5 && p.unfavourable[e - 1]) return -1;
        allFavourable = allFavourable && e >= 1 && e <= 5 && p.favourable[e - 1];
    }
    return allFavourable ? 1 : 0;
}
} // namespace

bool AllOfElements(const std::array<bool, 5> &elements, std::string_view given, const naming::CharTables &tables) {
    if (given.size() < 2) return false;
    for (std::size_t i = 0; i + 1 < given.size(); i += 2) {
        const auto e = static_cast<int>(tables.elementCode(given.substr(i, 2)));
        if (e < 1 || e > 5 || !elements[e - 1]) return false;
    }
    return true;
}

Candidate ComposeCandidate(CompositionContext &ctx, const CompositionSettings &s, std::mt19937 &rng) {
    Candidate c;
    GivenPart given = ComposeGivenPart(s, ctx.pools, rng);
    if (ctx.elements && given.message.empty()) {
        // Draw again while the given name is not all favourable, a few times.
        for (int t = 1; t < ctx.elements->tries && elementFit(*ctx.elements, given, ctx.tables) < 1; ++t)
            given = ComposeGivenPart(s, ctx.pools, rng);
        // An unfavourable last part yields an empty candidate: no name, message or record.
        if (elementFit(*ctx.elements, given, ctx.tables) < 0) return c;
    }
    c.message = std::move(given.message);

    const std::string surname = ctx.currentSurname.empty() ? s.surnameBox : ctx.currentSurname;
    c.fullName = gbk::withoutBlanks(surname + given.text);
    // A non-empty currentSurname wins over the box, so box edits during a run are ignored. It is
    // set before the checks below, so dropped candidates set it too.
    ctx.currentSurname = gbk::withoutBlanks(surname);

    // A bare surname is no name: nothing is stored, and the conflict is said.
    if (gbk::withoutBlanks(given.text).empty()) {
        if (c.message.empty()) c.message = EmptyGivenPartMessage();
        return c;
    }
    // The avoid list judges the drawn characters; the fixed one is the
    // user's own choice, used as typed, and that is said.
    if (ctx.avoid) {
        const std::string fixed = gbk::withoutBlanks(s.fixedChar);
        // A text longer than drawn means the fixed character was placed. The notice stands even if
        // the drawn characters are then rejected.
        if (s.fixedOn && !fixed.empty() && given.text.size() > given.drawn.size() && ctx.avoid->holdsAny(fixed))
            c.avoidNotice = FixedCharAvoidedNotice(fixed);
        if (ctx.avoid->holdsAny(JudgedCharacters(given))) return c;
    }
    // Only a name that is kept is scored.
    if (!ctx.producedNames.insert(c.fullName).second) return c;
    c.isNew = true;
    const int score = naming::ScoreValue(c.fullName, ctx.currentSurname, ctx.talents, ctx.tables);
    c.record = BuildNameRecord(c.fullName, ctx.currentSurname, score, ctx.tables);
    c.stored = ctx.names.insertName(c.record);
    return c;
}

} // namespace zudora::generation
