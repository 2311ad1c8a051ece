// What a character means and how a name is read: the shipped meanings files, their reader,
// and the readings of given names and surnames.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "base/gbk.h"
#include "base/paths.h"
#include "generation/avoid_list.h"
#include "naming/char_tables.h"
#include "naming/meanings.h"
#include "naming/name_readings.h"

using namespace zudora;
using namespace zudora::naming;
using gbk::G;

namespace {

std::string U(const std::string &g) { return gbk::toUtf8(g); }

std::string poolText() {
    std::string all;
    for (const char *name : {"malePool.txt", "femalePool.txt", "starMalePool.txt", "starFemalePool.txt"}) {
        std::ifstream f(std::filesystem::path(ZUDORA_SOURCE_DIR) / "data/pools" / name, std::ios::binary);
        std::stringstream ss;
        ss << f.rdbuf();
        all += ss.str();
    }
    return all;
}

TEST(Meanings, EveryPoolCharacterHasAMeaningAndAWish) {
    const CharMeanings &m = CharMeanings::standard();
    std::size_t checked = 0;
    std::string missing;
    for (const std::string &c : gbk::chars(*gbk::fromUtf8(poolText()))) {
        if (c.size() != 2) continue;   // line ends
        const CharMeaning *row = m.find(c);
        if (!row || row->meaning.empty() || row->yuyi.empty()) missing += U(c);
        ++checked;
    }
    EXPECT_GT(checked, 1000u);   // the four pools, repeats included
    EXPECT_EQ(missing, "");
}

TEST(Meanings, TheDefaultAvoidListIsMarkedUnsuitable) {
    // The characters a parent is steered away from by default say so in their meaning too.
    const std::string avoid = generation::AvoidList::defaults().text();
    for (const std::string &c : gbk::chars(avoid)) {
        const CharMeaning *row = CharMeanings::standard().find(c);
        ASSERT_NE(row, nullptr) << U(c);
        EXPECT_TRUE(row->unsuitable) << U(c);
    }
    EXPECT_FALSE(CharMeanings::standard().find(G("明"))->unsuitable);
}

TEST(Meanings, ReaderSkipsCommentsAndBadRowsAndTheFirstFileWins) {
    // Lookups before the whole index is built search the texts; both ways agree.
    for (bool indexFirst : {true, false}) {
        auto m = CharMeanings::build({
            "# comment\nchar\tmeaning\tyuyi\tunsuitable\n明\t亮；明白\t光明、聪明\t\n苛\t过于严厉\t严谨、认真\t1\r\n",
            "明\t另一个释义\t\t\n海\t大海\t\t\n明白\t两个字\t\t\n😀\t无\t\t\nx\t字母\t\t\n林\t\t\t\n林\t树林\t\t\n",
        });
        if (indexFirst) EXPECT_EQ(m->size(), 4u);
        EXPECT_EQ(U(m->find(G("明"))->meaning), "亮；明白") << indexFirst;
        EXPECT_EQ(U(m->find(G("明"))->yuyi), "光明、聪明");
        EXPECT_TRUE(m->find(G("苛"))->unsuitable);   // a CRLF line end does not hide the flag
        EXPECT_EQ(U(m->find(G("海"))->yuyi), "");     // a wish is optional outside the pools
        EXPECT_EQ(U(m->find(G("林"))->meaning), "树林");   // a row with an empty meaning is passed over
        for (const char *absent : {"明白", "x", "白"}) EXPECT_EQ(m->find(G(absent)), nullptr) << absent;
        EXPECT_EQ(m->size(), 4u);
    }
}

TEST(Meanings, SensesSplitAtCharacterBoundaries) {
    // 埃 is B0 A3 and 击 is BB F7: a byte search for "；" (A3 BB) would cut between them.
    ASSERT_EQ(G("埃"), "\xB0\xA3");
    struct Case { const char *meaning; std::vector<std::string> senses; } cases[] = {
        {"亮；明白；视觉灵敏", {"亮", "明白", "视觉灵敏"}},
        {"尘埃击打", {"尘埃击打"}},
        {"；一；；二；", {"一", "二"}},
        {"", {}},
    };
    for (const Case &c : cases) {
        std::vector<std::string> got;
        for (const std::string &s : MeaningSenses(G(c.meaning))) got.push_back(U(s));
        EXPECT_EQ(got, c.senses) << c.meaning;
    }
}

TEST(NameReadings, FullNamesAreReadAsNames) {
    struct Case { const char *name; std::size_t surnameChars; const char *pinyin; } cases[] = {
        {"张朝阳", 1, "zhāng zhāo yáng "},   // a name reading (朝 is morning in a name)
        {"王乐天", 1, "wáng lè tiān "},      // a word whose reading is the first readings
        {"李长青", 1, "lǐ cháng qīng "},
        {"刘朝廷", 1, "liú cháo tíng "},      // a word wins over the name reading
        {"赵少华", 1, "zhào shào huá "},
        {"单于明", 2, "chán yú míng "},       // surnames from the surname table
        {"佴明", 1, "nài míng "},
        {"蔚明", 1, "yù míng "},
        {"明蔚", 1, "míng wèi "},             // the same character in the given name
        {"宓明", 1, "mì míng "},
        {"单中", 1, "shàn zhōng "},           // outside any word: the first reading
        {"中意", 0, "zhòng yì "},              // no surname: the whole text is a given name
        {"张中意国", 1, "zhāng zhòng yì guó "}, // a word inside a longer given name
    };
    for (const Case &c : cases) EXPECT_EQ(U(PinyinText(G(c.name), c.surnameChars)), c.pinyin) << c.name;
    // A text that is no name keeps the first readings.
    EXPECT_EQ(U(PinyinText(G("朝阳"))), "cháo yáng ");
    // With the surname given as text.
    EXPECT_EQ(U(PinyinText(G("单于朝阳"), G("单于"))), "chán yú zhāo yáng ");
}

TEST(NameReadings, ReaderKeepsOnlyWholeWords) {
    auto r = NameReadings::build("char\treading\treason\n# comment\n朝\tzhāo\t早晨\n",
                                 "word\treading\n朝廷\tcháo tíng\n三个字\tsān gè\n长\tcháng\n");
    EXPECT_EQ(U(*r->preferred(G("朝"))), "zhāo");
    EXPECT_FALSE(r->preferred(G("廷")));
    EXPECT_TRUE(r->word(G("朝廷")));
    EXPECT_FALSE(r->word(G("三个字")));   // three characters, two syllables
    EXPECT_FALSE(r->word(G("长")));       // not a word of two or more
    EXPECT_EQ(r->words(), 1u);
}

// A word is found by searching the text until the whole list is indexed; both ways give
// the first usable row of a word, and a word only as a reading or mid-line is no word.
TEST(NameReadings, SearchedAndIndexedLookupsAgree) {
    const std::string sound = "word\treading\n"
                              "朝廷\tcháo\n"              // one syllable for two characters: skipped
                              "朝廷\tcháo tíng\n"
                              "长久\tcháng jiǔ\n"
                              "长久\tzhǎng jiǔ\n"         // a later row of the same word
                              "x长乐\tcháng lè\n"         // not at a line start
                              "乐土\tlè tǔ\n";
    const std::vector<std::pair<const char *, const char *>> cases = {
        {"朝廷", "cháo tíng"}, {"长久", "cháng jiǔ"}, {"乐土", "lè tǔ"}, {"长乐", nullptr}, {"cháo", nullptr}};
    // A row GBK cannot hold is skipped, and the rest indexed row by row instead of whole.
    for (const std::string &words : {sound, sound + "😀乐\tx lè\n"}) {
        SCOPED_TRACE(words.size());
        auto searched = NameReadings::build("", words);
        auto indexed = NameReadings::build("", words);
        EXPECT_EQ(indexed->words(), 3u);
        for (const auto &[word, reading] : cases)
            for (const auto *r : {searched.get(), indexed.get()}) {
                const auto syl = r->word(G(word));
                std::string got;
                if (syl)
                    for (const std::string &s : *syl) got += (got.empty() ? "" : " ") + U(s);
                EXPECT_EQ(syl ? got : "(none)", reading ? reading : "(none)") << word;
            }
        // Past the searched lookups the rest is indexed, with the same answers.
        for (int i = 0; i < 60; ++i) EXPECT_FALSE(searched->word(G("没有")));
        EXPECT_EQ(searched->word(G("长久")).value_or(std::vector<std::string>{}).size(), 2u);
        EXPECT_EQ(searched->words(), 3u);
    }
}

} // namespace
