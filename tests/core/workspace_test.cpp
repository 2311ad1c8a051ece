// Start-up on the file system and the statements of the two databases.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <tuple>

#include "base/gbk.h"
#include "base/paths.h"
#include "app/profile.h"
#include "app/workspace.h"
#include "store/catalogue.h"
#include "store/favorites_db.h"
#include "store/poems_db.h"
#include "store/sqlite.h"

namespace fs = std::filesystem;
using namespace zudora;
using gbk::G;

namespace {

struct TempTree {
    fs::path root;
    TempTree() {
        root = fs::temp_directory_path() / ("zudora_ws_" + std::to_string(::getpid()) + "_" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root);
        fs::create_directories(root / "program");
    }
    ~TempTree() { fs::remove_all(root); }
    WorkspaceOptions options() const {
        WorkspaceOptions o;
        o.primaryBase = root / "primary";
        o.fallbackBase = root / "fallback";
        o.programDir = root / "program";
        o.carriedDir = programDataDir();
        return o;
    }
};

StartupResult start(AppState &s, const WorkspaceOptions &o) {
    prepareWorkspaceFiles(s, o);
    return openDatabases(s);
}

} // namespace

TEST(Workspace, PrimaryBaseWithProbeAndEmbeddedFiles) {
    TempTree t;
    AppState s;
    auto r = start(s, t.options());
    EXPECT_TRUE(r.mainOpen && r.workOpen) << r.message;
    EXPECT_TRUE(s.primaryBase);
    EXPECT_EQ(s.workspace, t.root / "primary" / "zudora");
    EXPECT_TRUE(fs::exists(s.dataDir() / "1.txt"));
    EXPECT_EQ(fs::file_size(s.dataDir() / "1.txt"), 0u);
    EXPECT_TRUE(fs::exists(s.dataDir() / "姓氏起源.htm"));
    EXPECT_EQ(s.roundsPerRun, 400);
}

TEST(Workspace, UnwritablePrimaryFallsBackAndSaysSo) {
    TempTree t;
    auto o = t.options();
    std::ofstream(t.root / "blocker") << "a file where a folder should be";
    o.primaryBase = t.root / "blocker" / "base";
    AppState s;
    auto r = start(s, o);
    EXPECT_TRUE(r.workOpen) << r.message;
    EXPECT_FALSE(s.primaryBase);
    const fs::path fallback = t.root / "fallback" / ("zudora-" + std::to_string(::geteuid()));
    EXPECT_EQ(s.workspace, fallback);
    EXPECT_TRUE(fs::is_directory(fallback / "data"));
    // The user is told: the favorites there are not those of the primary.
    EXPECT_NE(r.message.find(fallback.string()), std::string::npos) << r.message;
    EXPECT_NE(r.message.find("无法写入"), std::string::npos) << r.message;
}

TEST(Workspace, WorkDatabaseIsReplacedAtEveryStartFavoritesStay) {
    TempTree t;
    {
        AppState s;
        ASSERT_TRUE(start(s, t.options()).workOpen);
        store::NameRecord rec;
        rec.name = G("文艺腾");
        rec.score = 92;
        ASSERT_TRUE(s.workDb->insertName(rec));
        ASSERT_TRUE(s.mainDb->addFavorite(G("文艺腾_wén yì téng"), "1.htm"));
    }
    AppState s;
    ASSERT_TRUE(start(s, t.options()).workOpen);
    EXPECT_TRUE(s.workDb->namesByScore().empty());
    EXPECT_TRUE(s.mainDb->favoriteByName(G("文艺腾_wén yì téng")));
}

TEST(Workspace, ResetMarkerRebuildsBothTrees) {
    TempTree t;
    auto o = t.options();
    {
        AppState s;
        ASSERT_TRUE(start(s, o).workOpen);
        BabyProfile p;
        p.surname = G("李");
        ASSERT_TRUE(saveProfile(s.iniPath(), p));
        ASSERT_TRUE(s.mainDb->addFavorite(G("李一"), "x.htm"));
        // A workspace left in the fallback base by an earlier start.
        fs::create_directories(o.fallbackWorkspace() / "data");
        fs::permissions(o.fallbackWorkspace(), fs::perms::owner_all, fs::perm_options::replace);
        std::ofstream(o.fallbackWorkspace() / kWorkspaceMarker);
    }
    ASSERT_TRUE(requestWorkspaceReset(o.programDir));
    AppState s;
    ASSERT_TRUE(start(s, o).workOpen);
    EXPECT_FALSE(fs::exists(o.programDir / "run.ini"));
    EXPECT_FALSE(fs::exists(s.iniPath()));
    EXPECT_FALSE(fs::exists(o.fallbackWorkspace()));
    EXPECT_TRUE(s.mainDb->favoriteByName(G("李一")));   // the favorites move into the new workspace
}

TEST(Workspace, CorruptMainDatabaseStopsWithAMessage) {
    TempTree t;
    auto o = t.options();
    fs::create_directories(o.primaryBase / "zudora" / "data");
    std::ofstream(o.primaryBase / "zudora" / "data" / "data.dll") << "this is not a database";
    AppState s;
    auto r = start(s, o);
    EXPECT_FALSE(r.mainOpen);
    EXPECT_FALSE(r.workOpen);
    EXPECT_NE(r.message.find("--reset-workspace"), std::string::npos);
    EXPECT_FALSE(s.workDb);
}

TEST(Workspace, MissingImageLeavesNoFileAndStops) {
    TempTree t;
    auto o = t.options();
    o.carriedDir = t.root / "nothing-carried";
    AppState s;
    auto r = start(s, o);
    EXPECT_FALSE(r.mainOpen);
    EXPECT_FALSE(fs::exists(s.mainDbPath()));   // no empty file for the next start to trip over
}

TEST(Workspace, SurnameOriginLookupRemovesSpacesAndPublishes) {
    TempTree t;
    AppState s;
    ASSERT_TRUE(start(s, t.options()).mainOpen);
    std::string text = surnameOriginLookup(s, *s.mainDb, G(" 李 "));
    EXPECT_NE(text.find(G("姓氏起源")), std::string::npos);
    EXPECT_EQ(s.surnameOriginText(), text);
    EXPECT_EQ(surnameOriginLookup(s, *s.mainDb, G("无此姓")), "");
    EXPECT_EQ(s.surnameOriginText(), "");
    EXPECT_EQ(surnameOriginLookup(s, *s.mainDb, ""), "");
    startBackgroundOriginLookup(s, G("王"));
    s.originThread.join();
    EXPECT_NE(s.surnameOriginText().find(G("王")), std::string::npos);
}

TEST(Store, AwkwardNamesPassEveryStatementThatTakesAName) {
    TempTree t;
    AppState s;
    ASSERT_TRUE(start(s, t.options()).workOpen);
    for (std::string name : {std::string("O'Brien"), std::string("a\"b"), G("王%"), G("李_"), G("欧阳'娜")}) {
        SCOPED_TRACE(name);
        store::NameRecord r{0, name, "x' ", "y", "1-2", "3-4", "5,6", 77};
        EXPECT_TRUE(s.workDb->insertName(r));
        EXPECT_TRUE(s.mainDb->addFavorite(name, name + ".htm"));
        auto f = s.mainDb->favoriteByName(name);
        ASSERT_TRUE(f);
        EXPECT_EQ(f->file, name + ".htm");
        auto like = store::favoriteNamesInOrder(*s.mainDb, name);
        ASSERT_EQ(like.size(), 1u);   // % and _ in the value match only themselves
        EXPECT_EQ(like[0], name);
        EXPECT_EQ(s.mainDb->surnameOrigin(name), "");
        EXPECT_FALSE(s.mainDb->threeTalents(name));
        EXPECT_FALSE(s.mainDb->n81(name));
        EXPECT_FALSE(s.mainDb->dictionaryEntry(name));
        store::PoemsDb poems(*s.mainDb);
        EXPECT_TRUE(poems.poetsOfDynasty(name, true).empty());
        EXPECT_TRUE(poems.titlesOfPoet(name, false).empty());
        EXPECT_TRUE(poems.poemsByTitleLike(name, name).empty());
        EXPECT_TRUE(s.mainDb->deleteFavorite(name));
        EXPECT_FALSE(s.mainDb->favoriteByName(name));
    }
    auto rows = s.workDb->namesByScore();
    ASSERT_EQ(rows.size(), 5u);
    EXPECT_EQ(rows[0].name, "O'Brien");
    EXPECT_EQ(rows[0].pinyin, "x' ");
}

// Both lists a run keeps its names in (the work database, and memory for the
// command line) answer alike: lowest score first, equal scores in stored
// order, ids counting on past a deletion.
TEST(Store, GeneratedNamesOrderByScoreAndIdsKeepCounting) {
    TempTree t;
    AppState s;
    ASSERT_TRUE(start(s, t.options()).workOpen);
    using Row = std::tuple<long long, std::string, int>;
    auto run = [](store::NameList &list) {
        std::vector<Row> seen;
        auto add = [&](const char *n, int score) {
            store::NameRecord r;
            r.name = G(n);
            r.score = score;
            return list.insertName(r);
        };
        EXPECT_TRUE(list.begin());
        EXPECT_TRUE(add("张三", 90) && add("李四", 60) && add("王五", 75) && add("钱七", 60));
        EXPECT_TRUE(list.commit());
        for (const auto &r : list.namesByScore()) seen.emplace_back(r.id, r.name, r.score);
        EXPECT_TRUE(list.deleteAllNames());
        EXPECT_TRUE(add("赵六", 80));
        for (const auto &r : list.namesByScore()) seen.emplace_back(r.id, r.name, r.score);
        return seen;
    };
    const std::vector<Row> expected = {{2, G("李四"), 60}, {4, G("钱七"), 60}, {3, G("王五"), 75}, {1, G("张三"), 90},
                                       {5, G("赵六"), 80}};
    EXPECT_EQ(run(*s.workDb), expected);
    store::MemoryNameList memory;
    EXPECT_EQ(run(memory), expected);
}

TEST(Store, ReferenceTablesAnswerAndMissesAreEmpty) {
    TempTree t;
    AppState s;
    ASSERT_TRUE(start(s, t.options()).mainOpen);
    auto n1 = s.mainDb->n81("1");
    ASSERT_TRUE(n1);
    EXPECT_EQ(gbk::toUtf8(n1->yy), "（太极之数）太极之数，万物开泰，生发无穷，利禄亨通。");
    EXPECT_EQ(s.mainDb->allN81().size(), 81u);
    EXPECT_EQ(s.mainDb->allThreeTalents().size(), 125u);
    EXPECT_TRUE(s.mainDb->threeTalents(G("木火土")));
    EXPECT_FALSE(s.mainDb->n81("82"));
    auto d = s.mainDb->dictionaryEntry(G("文"));
    ASSERT_TRUE(d);
    EXPECT_EQ(d->bihua, 4);
    EXPECT_FALSE(store::PoemsDb(*s.mainDb).poetsOfDynasty(G("唐"), false).empty());
}

// The fields beside a surname's page: a compound surname is found whole
// (spaces removed), an unknown one is absent, and a main database made before
// the fields existed says so instead of pretending the surname is unknown.
TEST(Store, SurnameEntryFields) {
    TempTree t;
    AppState s;
    ASSERT_TRUE(start(s, t.options()).mainOpen);
    auto zhang = s.mainDb->surnameEntry(G("张"));
    ASSERT_TRUE(zhang);
    EXPECT_EQ(gbk::toUtf8(zhang->pinyin), "zhāng");
    EXPECT_EQ(zhang->baijiaxing, 24);
    EXPECT_EQ(zhang->rank, 3);
    EXPECT_NE(zhang->origin.find(G("弓正")), std::string::npos);
    EXPECT_NE(zhang->people.find(G("张衡（东汉")), std::string::npos);
    EXPECT_NE(s.mainDb->surnameOrigin(G("张")).find(zhang->origin), std::string::npos);

    auto ouyang = s.mainDb->surnameEntry(G(" 欧 阳"));
    ASSERT_TRUE(ouyang);
    EXPECT_EQ(gbk::toUtf8(ouyang->surname), "欧阳");
    EXPECT_EQ(ouyang->rank, 0);   // no rank by population
    EXPECT_NE(ouyang->origin.find(G("欧阳亭侯")), std::string::npos);
    EXPECT_NE(ouyang->people.find(G("欧阳修")), std::string::npos);
    auto rare = s.mainDb->surnameEntry(G("紫"));   // a table surname with nothing written
    ASSERT_TRUE(rare);
    EXPECT_EQ(rare->baijiaxing, 0);
    EXPECT_TRUE(rare->origin.empty());
    EXPECT_FALSE(s.mainDb->surnameEntry(G("无此姓")));
    EXPECT_TRUE(s.mainDb->hasSurnameFields());

    const fs::path old = t.root / "old.dll";
    fs::copy_file(s.mainDbPath(), old);
    {
        auto c = store::Connection::open(old, false);
        ASSERT_TRUE(c && c->exec("ALTER TABLE 姓氏起源 DROP COLUMN 起源"));
    }
    auto db = store::MainDb::open(old);
    ASSERT_TRUE(db);
    EXPECT_FALSE(db->hasSurnameFields());
    EXPECT_FALSE(db->surnameEntry(G("张")));
    EXPECT_FALSE(db->surnameOrigin(G("张")).empty());   // the page is still read
}

TEST(Store, EverySurnamePageUnpacksWithItsThreeSections) {
    TempTree t;
    AppState s;
    ASSERT_TRUE(start(s, t.options()).mainOpen);
    auto st = s.mainDb->connection().prepare("SELECT 姓氏 FROM 姓氏起源");
    int rows = 0;
    while (st.next()) {
        std::string surname = G(st.text("姓氏"));
        std::string page = s.mainDb->surnameOrigin(surname);
        std::size_t a = page.find(G("姓氏起源")), b = page.find(G("聚集地")), c = page.find(G("历史名人"));
        EXPECT_TRUE(a != std::string::npos && a < b && b < c && c != std::string::npos) << gbk::toUtf8(surname);
        EXPECT_NE(page.find(surname), std::string::npos) << gbk::toUtf8(surname);
        ++rows;
    }
    EXPECT_GE(rows, 538);
}

TEST(Store, ListsReadBackLowestScoreFirstEqualScoresInStoredOrder) {
    // Narrow scores (counted into place) and scores too far apart to count
    // (sorted): the same order either way.
    struct Case { std::vector<int> scores; std::vector<int> order; } cases[] = {
        {{5, 3, 5, 1, 3, 5}, {3, 1, 4, 0, 2, 5}},
        {{100000000, -100000000, 7, 7}, {1, 2, 3, 0}},
        {{42}, {0}},
    };
    for (const Case &c : cases) {
        TempTree t;
        AppState s;
        ASSERT_TRUE(start(s, t.options()).workOpen);
        for (std::size_t i = 0; i < c.scores.size(); ++i) {
            store::NameRecord r;
            r.name = "n" + std::to_string(i);
            r.score = c.scores[i];
            ASSERT_TRUE(s.workDb->insertName(r));
        }
        std::vector<int> got;
        for (const auto &r : s.workDb->namesByScore()) got.push_back(std::stoi(r.name.substr(1)));
        EXPECT_EQ(got, c.order);
    }
}
