// How a name sounds: syllable parts, tone and repeat warnings, homophones
// against the shipped lexicon and the unfortunate-word list.
#include <gtest/gtest.h>

#include <algorithm>

#include "base/gbk.h"
#include "naming/sound.h"

using namespace zudora;
using namespace zudora::naming;
using gbk::G;

namespace {

std::string U(const std::string &g) { return gbk::toUtf8(g); }

std::string joined(const std::vector<std::string> &v) {
    std::string s;
    for (const auto &x : v) s += U(x) + "|";
    return s;
}

const HomophoneMatch *findWord(const SoundAnalysis &a, const char *word) {
    for (const HomophoneMatch &m : a.homophones)
        if (U(m.word->word) == word) return &m;
    return nullptr;
}

} // namespace

TEST(Sound, SyllableParts) {
    struct Case { const char *reading, *plain; int tone; const char *initial, *final; };
    const Case cases[] = {
        {"zhāng", "zhang", 1, "zh", "ang"}, {"lǜ", "lv", 4, "l", "v"},     {"yuè", "yue", 4, "", "ve"},
        {"jú", "ju", 2, "j", "v"},          {"liù", "liu", 4, "l", "iou"}, {"wěi", "wei", 3, "", "uei"},
        {"zi", "zi", 5, "z", "-i"},         {"ńg", "ng", 2, "", "ng"},     {"ài", "ai", 4, "", "ai"},
        {"yī", "yi", 1, "", "i"},          {"x1", "", 0, "", ""},
    };
    for (const Case &c : cases) {
        SyllableSound s = ParseSyllable(G(c.reading));
        EXPECT_EQ(s.plain, c.plain) << c.reading;
        EXPECT_EQ(s.tone, c.tone) << c.reading;
        EXPECT_EQ(s.initial, c.initial) << c.reading;
        EXPECT_EQ(s.final, c.final) << c.reading;
    }
}

TEST(Sound, MarkedPinyin) {
    const std::pair<const char *, const char *> cases[] = {
        {"du4 zi5 teng2", "dù zi téng"}, {"lv4", "lǜ"}, {"nu:3", "nǚ"}, {"gou3", "gǒu"},
        {"gui4", "guì"}, {"liu2", "liú"}, {"xue2", "xué"}};
    for (auto [numbered, marked] : cases) EXPECT_EQ(U(MarkedPinyin(numbered)), marked) << numbered;
}

// The well-known cases and the warnings, one row each: name, surname, a word expected among
// the homophones ("" for none), whether it is audibly unfortunate, exact, and a text
// expected among the warnings ("" for none).
TEST(Sound, NamesTable) {
    struct Case { const char *name, *surname, *word; bool audible, exact; const char *warning; };
    const Case cases[] = {
        {"杜子腾", "杜", "肚子疼", true, false, "肚子疼"},     // a phrase the lexicon lacks; zǐ against zi
        {"杨伟", "杨", "阳痿", true, true, "阳痿"},
        {"范统", "范", "饭桶", true, true, "fathead"},         // the meaning names the unfortunate sense
        {"李丽莉", "李", "", false, false, "声母都是 l"},
        {"李晓雨", "李", "", false, false, "都读第三声"},       // three third tones
        {"李晓雨", "李", "", false, false, "“晓”“雨”连读都是第三声"},
        {"张展", "张", "", false, false, "双声，都是 zh"},
        {"曾宗", "曾", "", false, false, "双声，都是 z"},        // 曾 as a surname: zēng, not céng
        {"王芳芳", "王", "", false, false, ""},                  // a doubled character repeats on purpose
    };
    for (const Case &c : cases) {
        SoundAnalysis a = AnalyseSound(G(c.name), G(c.surname));
        if (*c.word) {
            const HomophoneMatch *m = findWord(a, c.word);
            ASSERT_NE(m, nullptr) << c.name << " " << c.word;
            EXPECT_EQ(m->audible(), c.audible) << c.name;
            EXPECT_EQ(m->exact, c.exact) << c.name;
            EXPECT_TRUE(m->unfortunate) << c.name;
        }
        EXPECT_EQ(a.hasUnfortunate(), c.audible) << c.name;
        const std::string w = joined(a.warnings());
        if (*c.warning) EXPECT_NE(w.find(c.warning), std::string::npos) << c.name << ": " << w;
        else EXPECT_EQ(w, "") << c.name;
    }
}

TEST(Sound, SurnameReadAsSurname) {
    SoundAnalysis a = AnalyseSound(G("曾子涵"), G("曾"));
    EXPECT_EQ(U(a.syllables[0].text), "zēng");
    EXPECT_EQ(a.tonePattern, "1-3-2");
    // Not read as a surname when the name does not begin with it: the first reading.
    EXPECT_EQ(U(AnalyseSound(G("曾子涵"), G("王")).syllables[0].text), "céng");
}

TEST(Sound, OrdinaryWordsAreQuiet) {
    SoundAnalysis a = AnalyseSound(G("王浩然"), G("王"));
    EXPECT_FALSE(a.hasUnfortunate());
    EXPECT_TRUE(std::none_of(a.homophones.begin(), a.homophones.end(), [](const auto &m) { return m.unfortunate; }));
    const HomophoneMatch *m = findWord(a, "浩然");
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->first, 1);
    EXPECT_EQ(m->last, 3);
    EXPECT_TRUE(m->exact);
    EXPECT_TRUE(a.homophoneWarnings.empty());
}

// A two-syllable unfortunate word heard with other tones is reported but not held against
// the name; over three syllables the tones do not save it.
TEST(Sound, TonesDecideShortMatches) {
    const auto gbkLex = Lexicon::build(*gbk::fromUtf8("word\tpinyin\tmeaning\n"),
                                       *gbk::fromUtf8("word\tpinyin\tkind\tmeaning\tsource\n"
                                                      "饭桶\tfan4 tong3\t骂人\tfathead\tt\n"
                                                      "肚子疼\tdu4 zi5 teng2\t病痛\tbellyache\tt\n"));
    EXPECT_EQ(gbkLex->unfortunateCount(), 2u);
    struct Case { const char *name; bool found, audible; };
    const Case cases[] = {{"范统", true, true}, {"樊通", true, false}, {"杜紫藤", true, true}, {"杜子", false, false}};
    for (const Case &c : cases) {
        SoundAnalysis a = AnalyseSound(G(c.name), G(c.name).substr(0, 2), *gbkLex);
        EXPECT_EQ(!a.homophones.empty(), c.found) << c.name;
        EXPECT_EQ(a.hasUnfortunate(), c.audible) << c.name;
    }
}

TEST(Sound, ShippedListsLoad) {
    const Lexicon &lex = Lexicon::standard();
    EXPECT_GT(lex.size(), 80000u);
    EXPECT_GT(lex.unfortunateCount(), 1500u);
    EXPECT_TRUE(HasUnfortunateHomophone(G("杜子腾"), G("杜")));
    EXPECT_FALSE(HasUnfortunateHomophone(G("王浩然"), G("王")));
    // A blank inside the name, and a compound surname read as one.
    EXPECT_TRUE(HasUnfortunateHomophone(G("范 统"), G("范")));
    EXPECT_FALSE(HasUnfortunateHomophone(G("尉迟浩然"), G("尉迟")));
    EXPECT_FALSE(HasUnfortunateHomophone("", ""));
}
