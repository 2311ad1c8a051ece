// The character tables snapshot: the same answers as the tables read from the
// data files, for every GBK character, and no answers at all from a damaged
// or outdated snapshot.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "base/gbk.h"
#include "base/paths.h"
#include "naming/char_tables.h"

namespace fs = std::filesystem;
using namespace zudora;
using namespace zudora::naming;

namespace {

void expectSameAnswers(const CharTables &a, const CharTables &b, const std::string &ch) {
    ASSERT_EQ(a.elementCode(ch), b.elementCode(ch)) << "element of " << gbk::toUtf8(ch);
    ASSERT_EQ(a.kangxi(ch), b.kangxi(ch)) << "kangxi of " << gbk::toUtf8(ch);
    ASSERT_EQ(a.strokes(ch), b.strokes(ch)) << "strokes of " << gbk::toUtf8(ch);
    ASSERT_EQ(a.reading(ch), b.reading(ch)) << "reading of " << gbk::toUtf8(ch);
    ASSERT_EQ(a.fallbackReading(ch), b.fallbackReading(ch)) << "fallback of " << gbk::toUtf8(ch);
    ASSERT_EQ(a.traditionalOf(ch), b.traditionalOf(ch)) << "traditional of " << gbk::toUtf8(ch);
}

TEST(CharSnapshot, ShippedSnapshotAnswersAsTheDataFiles) {
    const fs::path dir = programDataDir();
    auto files = CharTables::loadFromDir(dir);
    auto snap = CharTables::loadSnapshot(dir / "chars.bin");
    ASSERT_TRUE(snap) << "the build writes " << (dir / "chars.bin");
    ASSERT_GT(files->strokeEntries(), 20000u);
    EXPECT_EQ(snap->strokeEntries(), files->strokeEntries());

    int listed = 0;
    for (unsigned lead = 0x81; lead <= 0xFE; ++lead)
        for (unsigned trail = 0x40; trail <= 0xFE; ++trail) {
            if (trail == 0x7F) continue;
            const std::string ch{static_cast<char>(lead), static_cast<char>(trail)};
            expectSameAnswers(*files, *snap, ch);
            ASSERT_EQ(files->kangxiByCode(lead << 8 | trail), snap->kangxiByCode(lead << 8 | trail));
            listed += files->strokes(ch) > 0;
        }
    EXPECT_GT(listed, 20000);
    // Single bytes, several characters as one unit (the scans), a stray lead byte.
    for (int b = 1; b < 0x80; ++b) expectSameAnswers(*files, *snap, std::string(1, static_cast<char>(b)));
    for (const char *text : {"王小明", "欧阳娜娜", "李a", "\xcd", "张 三", "龍鳳"}) {
        const std::string g = gbk::G(text);
        expectSameAnswers(*files, *snap, g);
        EXPECT_EQ(ElementText(g, *files), ElementText(g, *snap)) << text;
        EXPECT_EQ(KangxiStrokeText(g, *files), KangxiStrokeText(g, *snap)) << text;
        EXPECT_EQ(PinyinText(g, *files), PinyinText(g, *snap)) << text;
    }
}

struct TempDir {
    fs::path path = fs::temp_directory_path() / ("zudora_charsnap_" + std::to_string(::getpid()));
    TempDir() { fs::create_directories(path / "chars"); }
    ~TempDir() { fs::remove_all(path); }
};

void write(const fs::path &p, const std::string &text) { std::ofstream(p, std::ios::binary) << text; }
std::string read(const fs::path &p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

TEST(CharSnapshot, DamagedOrOutdatedSnapshotsAreRefused) {
    TempDir d;
    write(d.path / "chars" / "elements.tsv", "木\t林森\n");
    write(d.path / "chars" / "kangxi.tsv", "8\t林\n");
    write(d.path / "字典.tsv", "id\tzi\tbihua\tpinyin\n1\t林\t8\tlín\n2\t森\t12\tsēn\n");
    const fs::path snap = d.path / "chars.bin";
    auto tables = CharTables::loadFromDir(d.path);
    ASSERT_TRUE(tables->writeSnapshot(snap, d.path));
    auto loaded = CharTables::loadSnapshot(snap);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->strokes(gbk::G("森")), 12);
    EXPECT_EQ(ElementOfChar(gbk::G("林"), *loaded), gbk::G("木"));
    EXPECT_FALSE(CharTables::loadSnapshot(d.path / "absent.bin"));

    // Damaged: cut short anywhere, grown, or another format.
    const std::string good = read(snap);
    for (std::size_t cut : {std::size_t{0}, std::size_t{3}, std::size_t{23}, good.size() / 2, good.size() - 1}) {
        write(snap, good.substr(0, cut));
        EXPECT_FALSE(CharTables::loadSnapshot(snap)) << "cut at " << cut;
    }
    write(snap, good + std::string(8, '\0'));
    EXPECT_FALSE(CharTables::loadSnapshot(snap)) << "grown";
    std::string other = good;
    other[4] ^= 1; // version
    write(snap, other);
    EXPECT_FALSE(CharTables::loadSnapshot(snap)) << "other version";
    write(snap, good);
    ASSERT_TRUE(CharTables::loadSnapshot(snap));

    // Outdated: a data file changed, or one that was absent appeared.
    const fs::path kangxi = d.path / "chars" / "kangxi.tsv";
    fs::last_write_time(kangxi, fs::last_write_time(kangxi) + std::chrono::seconds(1));
    EXPECT_FALSE(CharTables::loadSnapshot(snap)) << "touched";
    ASSERT_TRUE(tables->writeSnapshot(snap, d.path));
    ASSERT_TRUE(CharTables::loadSnapshot(snap));
    write(d.path / "chars" / "traditional.tsv", "林\t林\n");
    EXPECT_FALSE(CharTables::loadSnapshot(snap)) << "new file";
}

TEST(CharSnapshot, WrittenWholeUnderATemporaryNameOfItsOwn) {
    TempDir d;
    write(d.path / "chars" / "elements.tsv", "木\t林森\n");
    const fs::path snap = d.path / "chars.bin";
    auto tables = CharTables::loadFromDir(d.path);
    // What another build left at a fixed temporary name, or is writing there
    // right now, is no obstacle and is left alone.
    fs::create_directories(d.path / "chars.bin.part");
    write(d.path / "chars.bin.part" / "x", "theirs");
    ASSERT_TRUE(tables->writeSnapshot(snap, d.path));
    ASSERT_TRUE(CharTables::loadSnapshot(snap));
    EXPECT_EQ(read(d.path / "chars.bin.part" / "x"), "theirs");
    EXPECT_EQ(fs::status(snap).permissions() & fs::perms::mask,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read);
    std::vector<std::string> names;
    for (const auto &e : fs::directory_iterator(d.path)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"chars", "chars.bin", "chars.bin.part"}));
}

} // namespace
