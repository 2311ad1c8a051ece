// The favorites list: rows in 自选列表 and the page files beside them.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>
#include <unistd.h>

#include "../support/read_all.h"
#include "base/gbk.h"
#include "favorites/favorites.h"
#include "naming/char_tables.h"
#include "reference_fixture.h"
#include "store/favorites_db.h"
#include "store/schema.h"
#include "store/sqlite.h"

using namespace zudora;
using namespace zudora::favorites;
using gbk::G;
namespace fs = std::filesystem;

namespace {

using test::readAll;

// A workspace data folder with an empty main database of its own.
class Favorites : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("zudora-fav-" + std::to_string(::getpid()) + "-" +
                                          ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
        ASSERT_TRUE(store::createDatabase(dir / "data.dll", store::kMainSchema));
        test::seedReferenceTables(*store::Connection::open(dir / "data.dll", false));
        db = store::MainDb::open(dir / "data.dll");
        ASSERT_TRUE(db);
    }
    void TearDown() override { fs::remove_all(dir); }

    AddOutcome add(const char *name, const char *surname = "王") {
        return AddToFavorites(*db, dir, {G(name), G(surname), G(surname), {}});
    }
    std::vector<std::string> pages() const {
        std::vector<std::string> out;
        for (auto &e : fs::directory_iterator(FavoritesFolder(dir))) out.push_back(e.path().filename().string());
        std::sort(out.begin(), out.end());
        return out;
    }
    long long count() {
        auto st = db->connection().prepare("SELECT COUNT(*) AS n FROM 自选列表");
        st.next();
        return st.integer("n");
    }

    fs::path dir;
    std::unique_ptr<store::MainDb> db;
};

} // namespace

TEST_F(Favorites, AddStoresRowAndFrozenPage) {
    AddOutcome out = add("王小明");
    ASSERT_TRUE(out.added) << out.error;
    EXPECT_EQ(gbk::toUtf8(out.entry), "王小明_wáng xiǎo míng ");
    EXPECT_EQ(out.file, "wang-xiao-ming-CDF5D0A1C3F7.htm");
    auto page = FavoritePage(*db, dir, out.entry);
    ASSERT_TRUE(page);
    EXPECT_EQ(*page, FavoritesFolder(dir) / out.file);
    // The frozen copy is the score page as written at the moment of adding.
    EXPECT_EQ(readAll(*page), readAll(dir / "mzpf.htm"));
    EXPECT_NE(readAll(*page).find(G("<td class=\"ch\">小</td>")), std::string::npos);
}

TEST_F(Favorites, SurnameIsReadAsASurname) {
    AddOutcome out = add("曾子涵", "曾");
    ASSERT_TRUE(out.added) << out.error;
    EXPECT_EQ(gbk::toUtf8(out.entry), "曾子涵_zēng zǐ hán ");
    EXPECT_EQ(out.file.rfind("zeng-zi-han-", 0), 0u) << out.file;
}

TEST_F(Favorites, SameNameTwiceGivesTwoRowsOneEntryOnePage) {
    ASSERT_TRUE(add("王小明").added);
    ASSERT_TRUE(add("王小明").added);
    EXPECT_EQ(count(), 2);
    EXPECT_EQ(FavoriteNames(*db).size(), 1u);
    EXPECT_EQ(pages(), std::vector<std::string>{"wang-xiao-ming-CDF5D0A1C3F7.htm"});
    // Deleting removes both rows and the page.
    EXPECT_TRUE(RemoveFavorite(*db, dir, FavoriteEntryName(G("王小明"))));
    EXPECT_EQ(count(), 0);
    EXPECT_TRUE(pages().empty());
    EXPECT_FALSE(RemoveFavorite(*db, dir, FavoriteEntryName(G("王小明"))));
}

TEST_F(Favorites, NamesOfEqualPinyinKeepSeparatePages) {
    // 王小明 and 王晓明 read alike; each keeps its own page and deleting one
    // leaves the other's.
    AddOutcome a = add("王小明"), b = add("王晓明");
    ASSERT_TRUE(a.added && b.added);
    EXPECT_EQ(naming::PinyinText(G("王小明")), naming::PinyinText(G("王晓明")));
    EXPECT_NE(a.file, b.file);
    EXPECT_NE(readAll(FavoritesFolder(dir) / a.file), readAll(FavoritesFolder(dir) / b.file));
    ASSERT_TRUE(RemoveFavorite(*db, dir, a.entry));
    EXPECT_EQ(pages(), std::vector<std::string>{b.file});
    EXPECT_EQ(FavoriteNames(*db), std::vector<std::string>{b.entry});
}

TEST_F(Favorites, FilterBySurnameAnywhereInTheName) {
    for (const char *n : {"张子涵", "李明", "王张华", "欧阳明月"}) ASSERT_TRUE(add(n).added);
    EXPECT_EQ(FavoriteNames(*db).size(), 4u);   // empty filter: all, in the order added
    EXPECT_EQ(gbk::toUtf8(FavoriteNames(*db)[0]).substr(0, 9), "张子涵");
    auto zhang = FavoriteNames(*db, G("张"));
    ASSERT_EQ(zhang.size(), 2u);
    EXPECT_EQ(gbk::toUtf8(zhang[1]).substr(0, 9), "王张华");
    // % in the filter matches only itself.
    EXPECT_TRUE(FavoriteNames(*db, "%").empty());
}

TEST_F(Favorites, AwkwardNamesAreKeptLikeAnyOther) {
    // An apostrophe, a quote and a percent sign go in as bound values; the
    // page file name never holds them.
    for (const char *n : {"王'明", "李\"明", "张%明"}) {
        AddOutcome out = add(n, "王");
        ASSERT_TRUE(out.added) << n << ": " << out.error;
        EXPECT_EQ(out.file.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789ABCDEF-."), std::string::npos)
            << out.file;
        EXPECT_TRUE(fs::exists(FavoritesFolder(dir) / out.file));
        EXPECT_TRUE(RemoveFavorite(*db, dir, out.entry));
    }
    EXPECT_EQ(count(), 0);
}

TEST_F(Favorites, FailedAddSaysWhyAndLeavesNothing) {
    // Empty: nothing, no message.
    AddOutcome empty = add("  ");
    EXPECT_FALSE(empty.added);
    EXPECT_TRUE(empty.error.empty());
    // One character is no full name.
    AddOutcome one = add("王");
    EXPECT_FALSE(one.added);
    EXPECT_FALSE(one.error.empty());

    // A refused insert keeps the page an earlier row of the name already has.
    ASSERT_TRUE(add("王小明").added);
    const fs::path page = FavoritesFolder(dir) / FavoritePageFileName(G("王小明"));
    ASSERT_TRUE(db->connection().exec("CREATE TRIGGER refuse BEFORE INSERT ON 自选列表 "
                                      "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    const std::string before = readAll(page);
    AddOutcome refused = AddToFavorites(*db, dir, {G("王小明"), G("李"), G("李"), {}});   // other surname, other page
    EXPECT_FALSE(refused.added);
    EXPECT_NE(refused.error.find("refused"), std::string::npos) << refused.error;
    EXPECT_EQ(readAll(page), before);
    EXPECT_EQ(pages(), std::vector<std::string>{page.filename().string()});
    EXPECT_EQ(count(), 1);
}

TEST_F(Favorites, ClearEmptiesThenAddingWorksAgain) {
    ASSERT_TRUE(add("王小明").added);
    ASSERT_TRUE(add("李明", "李").added);
    EXPECT_EQ(store::favoriteNameCount(*db), 2);
    ASSERT_TRUE(ClearFavorites(*db, dir));
    EXPECT_EQ(count(), 0);
    EXPECT_EQ(pages(), std::vector<std::string>{"123.htm"});
    EXPECT_EQ(fs::file_size(FavoritesFolder(dir) / "123.htm"), 0u);
    ASSERT_TRUE(add("王小明").added);
    EXPECT_EQ(FavoriteNames(*db).size(), 1u);
}

TEST_F(Favorites, StoredFileNamesNeverReachOutsideTheFolder) {
    for (const char *bad : {"", ".", "..", "../data.dll", "a/b.htm", "..\\x.htm"})
        EXPECT_FALSE(FavoritePagePath(dir, bad)) << bad;
    EXPECT_EQ(*FavoritePagePath(dir, "wang .htm"), FavoritesFolder(dir) / "wang .htm");

    // A row whose 文件名 points outside: deleting it removes the row only.
    std::ofstream(dir / "keep.htm") << "x";
    ASSERT_TRUE(db->addFavorite(G("王明_wáng míng "), "../keep.htm"));
    EXPECT_FALSE(FavoritePage(*db, dir, G("王明_wáng míng ")));
    EXPECT_TRUE(RemoveFavorite(*db, dir, G("王明_wáng míng ")));
    EXPECT_TRUE(fs::exists(dir / "keep.htm"));
    EXPECT_EQ(count(), 0);
}

TEST(FavoritePageFileNames, StoredNamesKeepTheirForm) {
    // Stored rows name these files: the form must never change. ü is written
    // v; a unit without a reading (a letter, a digit, an apostrophe) adds no
    // syllable but its code.
    struct Case { const char *name, *surname, *file; } cases[] = {
        {"王小明", "王", "wang-xiao-ming-CDF5D0A1C3F7.htm"},
        {"曾子涵", "曾", "zeng-zi-han-D4F8D7D3BAAD.htm"},
        {"曾子涵", "", "ceng-zi-han-D4F8D7D3BAAD.htm"},
        {"吕女", "吕", "lv-nv-C2C0C5AE.htm"},
        {"绿律", "", "lv-lv-C2CCC2C9.htm"},
        {"略掠", "", "lve-lve-C2D4C2D3.htm"},
        {"欧阳'明月", "欧阳", "ou-yang-ming-yue-C5B7D1F427C3F7D4C2.htm"},
        {"王 A1明", "王", "wang-ming-CDF54131C3F7.htm"},
    };
    for (const Case &c : cases) EXPECT_EQ(FavoritePageFileName(G(c.name), G(c.surname)), c.file) << c.name;
}

TEST_F(Favorites, ARowNeverStaysWithoutItsPage) {
    // Something (a folder) stands where the page goes: the rename fails, and
    // the row that was already inserted is rolled back with it.
    const std::string file = FavoritePageFileName(G("王小明"), G("王"));
    fs::create_directories(FavoritesFolder(dir) / gbk::toUtf8(file) / "inside");
    const AddOutcome refused = add("王小明");
    EXPECT_FALSE(refused.added);
    EXPECT_NE(refused.error.find("没有加入"), std::string::npos) << refused.error;
    EXPECT_EQ(count(), 0);
    EXPECT_FALSE(db->favoriteByName(refused.entry));
    fs::remove_all(FavoritesFolder(dir) / gbk::toUtf8(file));
    EXPECT_TRUE(add("王小明").added);
    EXPECT_EQ(count(), 1);
}

TEST_F(Favorites, ASecondInstanceWaitsForTheFirstInsteadOfFailing) {
    auto other = store::MainDb::open(dir / "data.dll");
    ASSERT_TRUE(other);
    ASSERT_TRUE(other->beginWrite());
    std::thread holder([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        other->commitWrite();
    });
    const AddOutcome out = add("王小明");   // waits on the busy timeout, then goes in
    holder.join();
    EXPECT_TRUE(out.added) << out.error;
    EXPECT_EQ(count(), 1);
}
