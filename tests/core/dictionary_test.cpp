// The character dictionary page and the URL encoder.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

#include "../support/read_all.h"
#include "app/workspace.h"
#include "base/gbk.h"
#include "base/tsv.h"
#include "lookups/dictionary.h"
#include "reference_fixture.h"
#include "store/schema.h"
#include "store/sqlite.h"

using namespace zudora;
using namespace zudora::lookups;
using gbk::G;
namespace fs = std::filesystem;

namespace {

using test::readAll;

// Sets an environment variable for the life of the object, then restores it.
class EnvVar {
public:
    EnvVar(const char *name, const std::string &value) : name_(name) {
        if (const char *v = std::getenv(name)) old_ = v;
        ::setenv(name, value.c_str(), 1);
    }
    ~EnvVar() {
        if (old_) ::setenv(name_, old_->c_str(), 1);
        else ::unsetenv(name_);
    }
    EnvVar(const EnvVar &) = delete;
    EnvVar &operator=(const EnvVar &) = delete;

private:
    const char *name_;
    std::optional<std::string> old_;
};

class Dictionary : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("zudora-dict-" + std::to_string(::getpid()));
        fs::create_directories(dir);
        ASSERT_TRUE(store::createDatabase(dir / "data.dll", store::kMainSchema));
        test::seedReferenceTables(*store::Connection::open(dir / "data.dll", false));
        db = store::MainDb::open(dir / "data.dll");
        auto &c = db->connection();
        auto row = [&](int id, const char *zi, const char *jijie, const char *xiangjie) {
            ASSERT_TRUE(c.prepare("INSERT INTO 字典(id,zi,jijie,xiangjie) VALUES (?,?,?,?)")
                            .bind(1, id).bind(2, zi).bind(3, jijie).bind(4, xiangjie).run());
        };
        row(1, "涵", "<b>涵</b><br>拼音：hán", "包容；沉浸");
        row(2, "丂", "", "");   // listed, but nothing to explain
    }
    void TearDown() override {
        SetOnlineCharacterPage({});
        fs::remove_all(dir);
    }
    fs::path dir;
    std::unique_ptr<store::MainDb> db;
};

} // namespace

TEST(UrlEncodeUtf8, SafeSetAndEverythingElse) {
    struct { std::string in, out; } cases[] = {
        {"a b+c", "a%20b%2Bc"},
        {"\xE4\xB8\xAD", "%E4%B8%AD"},
        {"*,-./09@AZ_az", "*,-./09@AZ_az"},
        {":;<=>?[\\]^`{|}~!\"#$%&'()", "%3A%3B%3C%3D%3E%3F%5B%5C%5D%5E%60%7B%7C%7D%7E%21%22%23%24%25%26%27%28%29"},
        {std::string("\x01\x0F\x10\xFF", 4), "%01%0F%10%FF"},
        {"", ""},
    };
    for (auto &c : cases) EXPECT_EQ(UrlEncodeUtf8(c.in), c.out) << c.in;
}

// The page of 涵 in the fixture: its own meaning first under each heading, then the table's texts.
const char *const kHanPage =
    "<html><p><b>基本解释</b></p><p>包容，包含；涵养，修养。<br>寓意：包容、有涵养、宽厚。</p><b>涵</b><br>拼音：hán"
    "\r\n<p><b>详细解释</b></p><p>①包容，包含<br>②涵养，修养</p>包容；沉浸</html>";

TEST_F(Dictionary, ListedCharacterShowsItsMeaningThenItsExplanations) {
    fs::path page = LookupCharacterPage(*db, G(" 涵 "), dir / "p.htm");
    ASSERT_EQ(page, dir / "p.htm");
    EXPECT_EQ(gbk::toUtf8(readAll(page)), kHanPage);
}

TEST(DictionaryPage, MeaningParts) {
    naming::CharMeaning m{G("过于严厉；繁重<b>"), "", true};
    struct Case { const naming::CharMeaning *m; const char *page; } cases[] = {
        {nullptr, "<html><p><b>基本解释</b></p>J\r\n<p><b>详细解释</b></p>X</html>"},
        // No wish, a warning, senses numbered, the text escaped.
        {&m, "<html><p><b>基本解释</b></p><p>过于严厉；繁重&lt;b&gt;。<br>此字不宜用于名字。</p>J\r\n"
             "<p><b>详细解释</b></p><p>①过于严厉<br>②繁重&lt;b&gt;</p>X</html>"},
    };
    for (const Case &c : cases) EXPECT_EQ(gbk::toUtf8(LocalCharacterPage("J", "X", c.m)), c.page);
}

// The shipped dictionary: no word meaning keeps the marks of the cut-down source.
TEST(DictionaryData, WordMeaningsHoldNoStrayMarks) {
    const std::optional<std::string> text = tsv::readFile(fs::path(ZUDORA_SOURCE_DIR) / "data/db/字典.tsv.gz");
    ASSERT_TRUE(text);
    auto count = [](std::string_view s, std::string_view what) {
        std::size_t n = 0;
        for (std::size_t at = s.find(what); at != std::string_view::npos; at = s.find(what, at + 1)) ++n;
        return n;
    };
    std::size_t words = 0;
    std::string bad;
    std::string_view rest = *text;
    while (!rest.empty()) {
        std::string_view line = rest.substr(0, rest.find('\n'));
        rest.remove_prefix(std::min(rest.size(), line.size() + 1));
        // Words are "<b>word</b>：meaning" items of the last column, before the English gloss.
        std::string_view x = line.substr(line.rfind('\t') + 1);
        x = x.substr(0, x.find("英文释义"));
        for (std::size_t at = x.find("</b>："); at != std::string_view::npos; at = x.find("</b>：", at + 1)) {
            const std::size_t from = at + std::string_view("</b>：").size();
            const std::string_view meaning = x.substr(from, x.find("<br>", from) - from);
            ++words;
            bool stray = meaning.starts_with("、") || count(meaning, "“") != count(meaning, "”");
            for (const char *mark : {"﹑", "〈", "｜", "[蒙]", "①", "②", "③", "④", "⑤", "⑥", "⑦", "⑧", "⑨"})
                stray = stray || count(meaning, mark) > 0;
            if (stray) bad += std::string(meaning) + "\n";
        }
    }
    EXPECT_GT(words, 30000u);
    EXPECT_EQ(bad.substr(0, 2000), "");
    // The entries the cleaning is for, by name.
    for (const char *gone : {"<b>吴伟</b>", "<b>浩特</b>", "<b>将军</b>：将", "和洋的统称", "耳目聪明", "滞下西洋"})
        EXPECT_EQ(text->find(gone), std::string::npos) << gone;
}

TEST_F(Dictionary, MissingCharacterSaysSoUntilAnOnlinePageIsThere) {
    // Not in the table, and listed without any explanation: both say so, with
    // the typed text escaped.
    for (const char *text : {"龘", "丂", "<b>x"}) {
        fs::path page = LookupCharacterPage(*db, G(text), dir / "p.htm");
        ASSERT_FALSE(page.empty());
        const std::string html = gbk::toUtf8(readAll(page));
        EXPECT_NE(html.find("字典里没有"), std::string::npos) << html;
        EXPECT_EQ(html.find("<b>x"), std::string::npos) << html;
    }
    EXPECT_NE(gbk::toUtf8(readAll(dir / "p.htm")).find("&lt;b&gt;x"), std::string::npos);

    // With an online source set, a character the table lacks goes to it; a
    // listed one never does.
    std::vector<std::string> asked;
    SetOnlineCharacterPage([&](const std::string &text) -> std::optional<std::string> {
        asked.push_back(text);
        if (text == G("龘")) return std::string("<html>online</html>");
        return std::nullopt;
    });
    EXPECT_EQ(readAll(LookupCharacterPage(*db, G("龘"), dir / "p.htm")), "<html>online</html>");
    EXPECT_NE(gbk::toUtf8(readAll(LookupCharacterPage(*db, G("龖"), dir / "p.htm"))).find("字典里没有"),
              std::string::npos);
    LookupCharacterPage(*db, G("涵"), dir / "p.htm");
    EXPECT_EQ(asked, (std::vector<std::string>{G("龘"), G("龖")}));
}

TEST_F(Dictionary, BlankInputWritesNothingAndDefaultFileIsReused) {
    EXPECT_TRUE(LookupCharacterPage(*db, "", dir / "blank.htm").empty());
    EXPECT_TRUE(LookupCharacterPage(*db, "   ", dir / "blank.htm").empty());
    EXPECT_FALSE(fs::exists(dir / "blank.htm"));

    // Two lookups in a row: the same scratch file, the second page replaces the first.
    fs::path first = LookupCharacterPage(*db, G("涵"));
    fs::path second = LookupCharacterPage(*db, G("龘"));
    EXPECT_EQ(first, DefaultCharacterPageFile());
    EXPECT_EQ(second, first);
    EXPECT_NE(gbk::toUtf8(readAll(second)).find("龘"), std::string::npos);
    // It lies in a folder only this user can enter, never loose in the shared
    // temporary folder.
    struct stat st {};
    ASSERT_EQ(::lstat(first.parent_path().c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    EXPECT_EQ(st.st_uid, ::geteuid());
    EXPECT_EQ(st.st_mode & 077, 0u);
    EXPECT_NE(first.parent_path(), fs::temp_directory_path());

    // An unwritable result path: no page, and why.
    std::string error;
    EXPECT_TRUE(LookupCharacterPage(*db, G("涵"), dir / "missing" / "p.htm", &error).empty());
    EXPECT_FALSE(error.empty());
}

TEST_F(Dictionary, PageBytesWithoutAFile) {
    EXPECT_EQ(CharacterPage(*db, ""), "");
    EXPECT_EQ(CharacterPage(*db, "  "), "");
    EXPECT_EQ(gbk::toUtf8(CharacterPage(*db, G(" 涵"))), kHanPage);
    EXPECT_EQ(CharacterPage(*db, G("龘")), MissingCharacterPage(G("龘")));
    // An online source that answers with nothing is no page.
    SetOnlineCharacterPage([](const std::string &) -> std::optional<std::string> { return std::string(); });
    EXPECT_EQ(CharacterPage(*db, G("龘")), MissingCharacterPage(G("龘")));
}

TEST_F(Dictionary, PlantedLinkAtThePageIsReplacedNotFollowed) {
    // Someone else's link where the page goes, to a file of ours or to a name
    // that does not exist yet: the page takes the link's place, the file it
    // points to is neither written nor created.
    struct Case { const char *name; bool targetExists; } cases[] = {{"to a file", true}, {"dangling", false}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path victim = dir / "victim.txt", page = dir / "p.htm";
        fs::remove(victim);
        fs::remove(page);
        if (c.targetExists) std::ofstream(victim, std::ios::binary) << "keep";
        fs::create_symlink(victim, page);
        std::string error;
        ASSERT_EQ(LookupCharacterPage(*db, G("涵"), page, &error), page) << error;
        EXPECT_FALSE(fs::is_symlink(page));
        EXPECT_EQ(readAll(page), CharacterPage(*db, G("涵")));
        EXPECT_EQ(fs::exists(victim), c.targetExists);
        if (c.targetExists) EXPECT_EQ(readAll(victim), "keep");
    }
}

TEST_F(Dictionary, DefaultPageRefusesAPlantedScratchFolder) {
    // The cache folder is a link to someone else's folder and the temporary
    // folder holds a planted link under the fallback's name: there is no
    // private folder, so nothing is written anywhere and the reason is given.
    const fs::path victim = dir / "victim";
    fs::create_directories(victim);
    fs::create_directories(dir / "cache");
    fs::create_directory_symlink(victim, dir / "cache" / "zudora");
    fs::create_directories(dir / "tmp");
    fs::create_directory_symlink(victim, dir / "tmp" / ("zudora-cli-" + std::to_string(::geteuid())));
    EnvVar cache("XDG_CACHE_HOME", (dir / "cache").string());
    EnvVar tmp("TMPDIR", (dir / "tmp").string());
    std::string error;
    EXPECT_TRUE(DefaultCharacterPageFile(&error).empty());
    EXPECT_FALSE(error.empty());
    error.clear();
    EXPECT_TRUE(LookupCharacterPage(*db, G("涵"), {}, &error).empty());
    EXPECT_FALSE(error.empty());
    EXPECT_TRUE(fs::is_empty(victim));

    // A private cache folder of its own: the page goes there.
    fs::remove(dir / "cache" / "zudora");
    const fs::path page = LookupCharacterPage(*db, G("涵"), {}, &error);
    EXPECT_EQ(page, dir / "cache" / "zudora" / "temp单字.htm") << error;
    EXPECT_EQ(readAll(page), CharacterPage(*db, G("涵")));
    EXPECT_TRUE(fs::is_empty(victim));
}

TEST(DictionaryData, ShippedTableExplainsHan) {
    auto db = openMainDatabaseForTools();
    ASSERT_TRUE(db);
    auto row = db->dictionaryEntry(G("涵"));
    ASSERT_TRUE(row);
    const fs::path file = fs::temp_directory_path() / ("zudora-han-" + std::to_string(::getpid()) + ".htm");
    ASSERT_EQ(LookupCharacterPage(*db, G("涵"), file), file);
    EXPECT_EQ(readAll(file), LocalCharacterPage(row->jijie, row->xiangjie, naming::CharMeanings::standard().find(G("涵"))));
    EXPECT_NE(gbk::toUtf8(readAll(file)).find("hán"), std::string::npos);
    EXPECT_NE(gbk::toUtf8(readAll(file)).find("寓意：包容、有涵养"), std::string::npos);
    fs::remove(file);
}
