// The character tables snapshot: the same answers as the tables read from the
// data files, for every GBK character, and no answers at all from a damaged
// or outdated snapshot.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "../support/ask_char_tables.h"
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

    // Outdated: a data file changed (even keeping its size), or one that was absent
    // appeared. A file whose time alone changed (an install that does not keep
    // times) still matches by its contents, so the snapshot keeps serving.
    const fs::path kangxi = d.path / "chars" / "kangxi.tsv";
    fs::last_write_time(kangxi, fs::last_write_time(kangxi) + std::chrono::seconds(1));
    CharTables::SnapshotState state{};
    EXPECT_TRUE(CharTables::loadSnapshot(snap, &state)) << "touched only";
    write(kangxi, "9\t林\n");
    EXPECT_FALSE(CharTables::loadSnapshot(snap, &state)) << "same size, other contents";
    EXPECT_EQ(state, CharTables::SnapshotState::Outdated);
    ASSERT_TRUE(tables->writeSnapshot(snap, d.path));
    ASSERT_TRUE(CharTables::loadSnapshot(snap));
    write(d.path / "chars" / "traditional.tsv", "林\t林\n");
    EXPECT_FALSE(CharTables::loadSnapshot(snap, &state)) << "new file";
    EXPECT_EQ(state, CharTables::SnapshotState::Outdated);
}

// Every answer a loaded table gives, so that an index the reader let through
// would be used (and caught by the sanitizers) here.
void askEverything(const CharTables &t) {
    for (unsigned code = 0x8140; code <= 0xFEFE; ++code) test::askEveryLookup(t, code);
    (void)t.surnameReading(gbk::G("林"));
}

TEST(CharSnapshot, FlippedBytesAreRefusedAndNeverReachALookup) {
    TempDir d;
    write(d.path / "chars" / "elements.tsv", "木\t林森\n");
    write(d.path / "chars" / "surname_pinyin.tsv", "单\tshàn\n");
    write(d.path / "chars" / "gb2312_pinyin.tsv", "林\tlin\n");
    write(d.path / "字典.tsv", "id\tzi\tbihua\tpinyin\n1\t林\t8\tlín\n2\t森\t12\tsēn,shēn\n");
    const fs::path snap = d.path / "chars.bin";
    ASSERT_TRUE(CharTables::loadFromDir(d.path)->writeSnapshot(snap, d.path));
    const std::string good = read(snap);
    // Every header byte, then positions spread over the members.
    std::vector<std::size_t> at;
    for (std::size_t i = 0; i < 48; ++i) at.push_back(i);
    for (std::size_t i = 48; i < good.size(); i += good.size() / 300 + 1) at.push_back(i);
    for (std::size_t i : at) {
        std::string bad = good;
        bad[i] = static_cast<char>(bad[i] ^ 0x41);
        write(snap, bad);
        CharTables::SnapshotState state{};
        EXPECT_FALSE(CharTables::loadSnapshot(snap, &state)) << "flip at " << i;
        EXPECT_NE(state, CharTables::SnapshotState::Loaded) << "flip at " << i;
        // Without the digest the structure and index checks still stand
        // between the bytes and a lookup.
        if (auto t = CharTables::readSnapshot(bad, &state, {}, false)) askEverything(*t);
    }
}

TEST(CharSnapshot, ADamagedSnapshotIsSaidOnceAndRebuilt) {
    TempDir d;
    write(d.path / "chars" / "elements.tsv", "木\t林森\n");
    write(d.path / "字典.tsv", "id\tzi\tbihua\tpinyin\n1\t林\t8\tlín\n");
    const fs::path snap = d.path / "chars.bin";
    std::string notice;
    ASSERT_TRUE(CharTables::loadStandard(d.path, &notice));
    EXPECT_EQ(notice, "") << "no snapshot is no fault";
    ASSERT_TRUE(CharTables::loadFromDir(d.path)->writeSnapshot(snap, d.path));
    std::string bad = read(snap);
    bad[bad.size() - 9] ^= 1;
    write(snap, bad);
    auto t = CharTables::loadStandard(d.path, &notice);
    EXPECT_EQ(t->strokes(gbk::G("林")), 8);
    EXPECT_NE(notice.find("chars.bin 已损坏，已从数据文件重建"), std::string::npos) << notice;
    notice.clear();
    EXPECT_TRUE(CharTables::loadSnapshot(snap)) << "rewritten sound";
    EXPECT_TRUE(CharTables::loadStandard(d.path, &notice));
    EXPECT_EQ(notice, "");
}

TEST(CharSnapshot, AnOlderFormatIsOutdatedAndQuietlyRewritten) {
    TempDir d;
    write(d.path / "chars" / "elements.tsv", "木\t林森\n");
    write(d.path / "字典.tsv", "id\tzi\tbihua\tpinyin\n1\t林\t8\tlín\n");
    const fs::path snap = d.path / "chars.bin";
    ASSERT_TRUE(CharTables::loadFromDir(d.path)->writeSnapshot(snap, d.path));
    std::string old = read(snap);
    const std::uint32_t before = 3;   // string lists as lengths, copied at load
    std::memcpy(old.data() + 4, &before, 4);
    write(snap, old);
    CharTables::SnapshotState state{};
    EXPECT_FALSE(CharTables::loadSnapshot(snap, &state));
    EXPECT_EQ(state, CharTables::SnapshotState::Outdated);
    std::string notice;
    auto t = CharTables::loadStandard(d.path, &notice);
    EXPECT_EQ(t->strokes(gbk::G("林")), 8);
    EXPECT_EQ(notice, "") << "an older build's snapshot is no fault";
    EXPECT_TRUE(CharTables::loadSnapshot(snap, &state)) << "rewritten in the current format";
}

// The loaded tables use the mapped file in place: they answer as long as they
// live, whatever becomes of the file and of the loader's own state.
TEST(CharSnapshot, LoadedTablesAnswerAfterTheirFileIsReplacedOrGone) {
    TempDir d;
    write(d.path / "chars" / "elements.tsv", "木\t林森\n水\t江\n");
    write(d.path / "chars" / "kangxi.tsv", "8\t林\n");
    write(d.path / "chars" / "traditional.tsv", "汉\t漢\n");
    write(d.path / "chars" / "gb2312_pinyin.tsv", "林\tlin\n江\tjiang\n");
    write(d.path / "chars" / "surname_pinyin.tsv", "单\tshàn\n尉迟\tyù chí\n");
    write(d.path / "字典.tsv", "id\tzi\tbihua\tpinyin\n1\t林\t8\tlín\n2\t森\t12\tsēn,shēn\n3\t江\t6\tjiāng\n");
    const fs::path snap = d.path / "chars.bin";
    auto files = CharTables::loadFromDir(d.path);
    ASSERT_TRUE(files->writeSnapshot(snap, d.path));
    auto mapped = CharTables::loadSnapshot(snap);
    auto copied = CharTables::readSnapshot(read(snap), nullptr, {});   // its bytes a temporary
    ASSERT_TRUE(mapped && copied);
    ASSERT_TRUE(CharTables::build({})->writeSnapshot(snap, d.path));   // replaced, as a rebuild does
    fs::remove(snap);
    for (const CharTables *t : {mapped.get(), copied.get()}) {
        for (unsigned code = 0x8140; code <= 0xFEFE; ++code) {
            const std::string ch{static_cast<char>(code >> 8), static_cast<char>(code & 0xFF)};
            expectSameAnswers(*files, *t, ch);
            ASSERT_EQ(files->allReadings(ch), t->allReadings(ch));
        }
        EXPECT_EQ(t->allReadings(gbk::G("森")), (std::vector<std::string>{gbk::G("sēn"), gbk::G("shēn")}));
        EXPECT_EQ(t->surnameReading(gbk::G("尉迟")), (std::vector<std::string>{gbk::G("yù"), gbk::G("chí")}));
        EXPECT_EQ(t->surnameReading(gbk::G("单")), (std::vector<std::string>{gbk::G("shàn")}));
        EXPECT_FALSE(t->surnameReading(gbk::G("尉")));
        EXPECT_EQ(PinyinText(gbk::G("尉迟林"), 2, *t), PinyinText(gbk::G("尉迟林"), 2, *files));
        EXPECT_EQ(PinyinText(gbk::G("单江"), 1, *t), PinyinText(gbk::G("单江"), 1, *files));
    }
}

// A surname's reading gives one syllable per character; a snapshot that says
// otherwise would have a name's reading run past the syllables it holds.
TEST(CharSnapshot, SurnameSyllablesThatDoNotMatchTheCharactersAreRefused) {
    TempDir d;
    write(d.path / "chars" / "surname_pinyin.tsv", "单\tshàn\n尉迟\tyù chí\n");
    const fs::path snap = d.path / "chars.bin";
    ASSERT_TRUE(CharTables::loadFromDir(d.path)->writeSnapshot(snap, d.path));
    const std::string good = read(snap);
    ASSERT_TRUE(CharTables::readSnapshot(good, nullptr, {}, false));
    // The syllable starts: u64 count 3, then u32 0, 1, 3 (单 one, 尉迟 two).
    const std::uint64_t count = 3;
    const std::uint32_t starts[] = {0, 1, 3};
    std::string section(reinterpret_cast<const char *>(&count), 8);
    section.append(reinterpret_cast<const char *>(starts), sizeof starts);
    const std::size_t at = good.find(section);
    ASSERT_NE(at, std::string::npos);
    ASSERT_EQ(good.find(section, at + 1), std::string::npos);
    for (std::uint32_t second : {0u, 2u}) {   // 单 none and 尉迟 three, 单 two and 尉迟 one
        std::string bad = good;
        std::memcpy(bad.data() + at + 12, &second, 4);
        CharTables::SnapshotState state{};
        EXPECT_FALSE(CharTables::readSnapshot(bad, &state, {}, false)) << second;
        EXPECT_EQ(state, CharTables::SnapshotState::Damaged) << second;
    }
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
