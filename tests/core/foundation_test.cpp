// Text layer, packed container, settings file and profile checks.
#include <gtest/gtest.h>

#include <iconv.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>

#include "base/gbk.h"
#include "base/gbk_checks.h"
#include "base/ini.h"
#include "base/mapped_file.h"
#include "base/packed_bytes.h"
#include "app/profile.h"

using namespace zudora;
using gbk::G;

TEST(Gbk, RoundTripsChineseAndAscii) {
    auto g = gbk::fromUtf8("文艺腾 abc");
    ASSERT_TRUE(g);
    EXPECT_EQ(g->size(), 10u);   // three characters of two bytes, blank and three letters
    EXPECT_EQ(gbk::toUtf8(*g), "文艺腾 abc");
    // charCount and chars treat a two-byte GBK character as one, so 3 characters plus 4 single
    // bytes give 7.
    EXPECT_EQ(gbk::charCount(*g), 7u);
    auto parts = gbk::chars(*g);
    ASSERT_EQ(parts.size(), 7u);
    EXPECT_EQ(parts[1], G("艺"));
    // ASCII alone, a NUL and DEL included, is the same bytes both ways.
    const std::string ascii("13,4,7\0\x7F", 8);
    EXPECT_EQ(gbk::toUtf8(ascii), ascii);
    // value_or("?") turns a refusal into "?", which cannot equal the input.
    EXPECT_EQ(gbk::fromUtf8(ascii).value_or("?"), ascii);
}

TEST(Gbk, CharacterOutsideGbkIsRefusedWithItsName) {
    std::string error;
    // The error text names the character that has no GBK form.
    EXPECT_FALSE(gbk::fromUtf8("王😀", &error));
    EXPECT_NE(error.find("😀"), std::string::npos);
    EXPECT_EQ(G("王😀"), G("王"));   // constants drop what GBK lacks
}

TEST(Gbk, InvalidBytesBecomeReplacementNotGarbage) {
    // A last byte with no partner after it becomes the UTF-8 replacement character, and the valid
    // character before it is kept.
    std::string bad = G("王") + "\x81";
    EXPECT_EQ(gbk::toUtf8(bad), "王\xEF\xBF\xBD");
}

// What iconv itself makes of a whole text; nullopt where it refuses any of it.
std::optional<std::string> viaIconv(const char *to, const char *from, const std::string &in) {
    iconv_t cd = iconv_open(to, from);
    // The 64-byte buffer holds the output for the three-character texts below. A longer output
    // would make iconv stop, and the text would count as refused.
    char buf[64];
    char *src = const_cast<char *>(in.data()), *dst = buf;
    std::size_t left = in.size(), room = sizeof buf;
    // A conversion counts only if iconv reports no error and no input is left over. Partial output
    // therefore counts as refused.
    const bool ok = iconv(cd, &src, &left, &dst, &room) != static_cast<std::size_t>(-1) && left == 0;
    iconv_close(cd);
    return ok ? std::optional<std::string>(std::string(buf, static_cast<std::size_t>(dst - buf))) : std::nullopt;
}

// Encodes a code point below 0x10000 as two or three UTF-8 bytes. The callers start at 0x80, so
// the one-byte form is never needed. For example, 0xA0 gives C2 A0.
std::string utf8Of(std::uint32_t cp) {
    std::string s;
    if (cp < 0x800) {
        s += static_cast<char>(0xC0 | cp >> 6);
    } else {
        s += static_cast<char>(0xE0 | cp >> 12);
        s += static_cast<char>(0x80 | (cp >> 6 & 0x3F));
    }
    return s += static_cast<char>(0x80 | (cp & 0x3F));
}

// The conversion tables were read off iconv: every character and every byte
// pair converts as iconv converts it, and whatever iconv refuses is still
// refused (or replaced) the way it was.
TEST(Gbk, EveryCharacterAndBytePairConvertsAsIconvDoes) {
    for (std::uint32_t cp = 0x80; cp <= 0xFFFF; ++cp) {
        // Surrogate code points are not characters, so iconv comparison is skipped for them.
        if (cp >= 0xD800 && cp <= 0xDFFF) continue;
        // The neighbours "a" and "b" check that ASCII around the character passes through
        // unchanged.
        const std::string u = "a" + utf8Of(cp) + "b";
        const auto want = viaIconv("GBK", "UTF-8", u);
        const auto got = gbk::fromUtf8(u);
        ASSERT_EQ(got, want) << std::hex << cp;
        // Where iconv refuses a character, G drops it and keeps only the neighbours.
        if (!want) ASSERT_EQ(G(u), "ab") << std::hex << cp;
    }
    for (int lead = 0x80; lead <= 0xFF; ++lead)
        for (int trail = 0; trail <= 0xFF; ++trail) {
            // Every lead byte from 0x80 up is paired with every trail byte, ASCII included. Where
            // iconv refuses, the replacement character must appear somewhere in the output.
            const std::string g{'a', static_cast<char>(lead), static_cast<char>(trail)};
            const auto want = viaIconv("UTF-8", "GBK", g);
            const std::string got = gbk::toUtf8(g);
            if (want) ASSERT_EQ(got, *want) << std::hex << lead << " " << trail;
            else ASSERT_NE(got.find("\xEF\xBF\xBD"), std::string::npos) << std::hex << lead << " " << trail;
        }
    // A text with one character outside GBK is refused whole, at that character.
    std::string error;
    EXPECT_FALSE(gbk::fromUtf8("文\u00A0艺", &error));
    EXPECT_NE(error.find("\u00A0"), std::string::npos);
    // The lossy form puts "?" in place of the character and keeps the rest.
    EXPECT_EQ(gbk::fromUtf8Lossy("文\u00A0艺"), G("文") + "?" + G("艺"));
}

// A file read for every byte (into large pages where the kernel gives them)
// or mapped gives exactly its bytes, and keeps them after the file is gone.
TEST(MappedFile, GivesTheFileBytesReadWholeOrMapped) {
    namespace fs = std::filesystem;
    // The process id in the folder name keeps concurrent runs apart.
    const fs::path dir = fs::temp_directory_path() / ("zudora_mapped_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    std::string big(3 << 20 | 12345, '\0');   // larger than one large page, not a whole number of them
    // The bytes vary along the file, so data read from the wrong offset would not compare equal.
    for (std::size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>(i * 2654435761u >> 13);
    for (const std::string &content : {std::string(), std::string("abc"), big})
        for (bool whole : {false, true}) {
            SCOPED_TRACE(std::to_string(content.size()) + (whole ? " whole" : " mapped"));
            const fs::path f = dir / "f.bin";
            // The temporary stream is closed at the end of the statement, so the file is complete
            // before it is opened.
            std::ofstream(f, std::ios::binary) << content;
            auto m = MappedFile::open(f, whole);
            ASSERT_TRUE(m);
            // The file is removed before its bytes are compared, so the check shows that the
            // contents outlive the file.
            fs::remove(f);
            EXPECT_TRUE(m->bytes() == content);
        }
    EXPECT_FALSE(MappedFile::open(dir / "missing", true));
    // A missing path and a folder both fail to open.
    EXPECT_FALSE(MappedFile::open(dir, true));   // a folder
    fs::remove_all(dir);
}

TEST(PackedBytes, RoundTrip) {
    std::string raw(100000, 'x');
    raw += G("姓氏起源");
    EXPECT_EQ(unpackBytes(packBytes(raw)), raw);
}

TEST(PackedBytes, EveryFailureGivesEmpty) {
    const std::string good = packBytes("hello world");
    // withSize writes a little-endian size into bytes 4 to 7, the second half of the eight-byte
    // header.
    auto withSize = [&](unsigned size) {
        std::string s = good;
        for (int i = 0; i < 4; ++i) s[4 + i] = static_cast<char>((size >> (8 * i)) & 0xFF);
        return s;
    };
    std::string wrongMagic = good;
    wrongMagic[0] ^= 1;
    std::string broken = good;
    // Flipping bits in the middle of the packed text must be detected rather than unpacked into
    // wrong bytes.
    broken[good.size() / 2 + 4] ^= 0x55;
    struct Case { const char *what; std::string input; } cases[] = {
        {"empty", ""},
        {"shorter than the header", good.substr(0, 7)},
        {"header only", good.substr(0, 8)},
        {"wrong magic", wrongMagic},
        {"size 0", withSize(0)},
        {"size too small", withSize(5)},
        {"size too large", withSize(50)},
        {"size beyond any zlib expansion", withSize(0xDA780011u)},
        {"broken stream", broken},
        {"truncated stream", good.substr(0, good.size() - 3)},
    };
    for (auto &c : cases) EXPECT_EQ(unpackBytes(c.input), "") << c.what;
    // The unaltered text still unpacks, so each failure above comes from its edit.
    EXPECT_EQ(unpackBytes(good), "hello world");
}

TEST(IniFile, RoundTripsGbkTextsInOrderWithCrlf) {
    auto file = std::filesystem::temp_directory_path() / "zudora_ini_test.ini";
    BabyProfile p;
    p.surname = G("欧阳");
    p.length = G("四字");
    p.male = false;
    p.year = "2013";
    p.month = "01";
    p.day = "31";
    p.hour = "00";
    p.minute = "59";
    p.fixedOn = true;
    p.fixedPosition = "3";
    p.fixedChar = G("玥");
    // The file is one GBK section with CRLF line ends and keys in a fixed order. male false is
    // written as 女 and fixedOn as 是.
    ASSERT_TRUE(saveProfile(file, p));
    std::ifstream in(file, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(gbk::toUtf8(text),
              "[个人信息]\r\n姓氏=欧阳\r\n几个字=四字\r\n性别=女\r\n年=2013\r\n月=01\r\n日=31\r\n时=00\r\n分=59\r\n"
              "是否自定义=是\r\n限定第几个字=3\r\n限定字=玥\r\n");
    auto back = readSavedProfile(file);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->surname, p.surname);
    // Reading back fills sex with the written text 女.
    EXPECT_EQ(back->sex, G("女"));
    EXPECT_EQ(back->fixedChar, p.fixedChar);
    std::filesystem::remove(file);
}

TEST(IniFile, MissingKeysReadEmpty) {
    auto ini = IniFile::parse("[" + G("个人信息") + "]\r\n" + G("姓氏") + "=" + G("李") + "\r\n");
    EXPECT_EQ(ini.value(G("个人信息"), G("姓氏")), G("李"));
    EXPECT_EQ(ini.value(G("个人信息"), G("年")), "");
    // An empty length and position "5" match no entry and give -1.
    EXPECT_EQ(lengthIndex(""), -1);
    EXPECT_EQ(positionIndex("5"), -1);
}

TEST(Profile, ChecksRunInOrder) {
    auto make = [](const char *surname, const char *length, bool fixed, const char *pos, const char *ch) {
        BabyProfile p;
        p.surname = G(surname);
        p.length = G(length);
        p.fixedOn = fixed;
        p.fixedPosition = pos;
        p.fixedChar = G(ch);
        return p;
    };
    // The first failing check is reported, with its number and the name of the control to focus.
    // 欧阳 with 二字 and position 3 fails both check 4 and check 5, and 4 is reported. With the switch
    // off, neither position nor character is examined.
    struct Case { BabyProfile p; int check; std::string focus; } cases[] = {
        {make("司马相", "三字", false, "2", "玉"), 1, "编辑框姓氏"},
        {make("a", "三字", false, "2", "玉"), 2, "编辑框姓氏"},
        {make("", "三字", false, "2", "玉"), 2, "编辑框姓氏"},
        {make("王", "三字", true, "2", ""), 3, "编辑框限定字"},
        {make("王", "三字", true, "2", "玉兰"), 3, "编辑框限定字"},
        {make("欧阳", "二字", true, "3", "玉"), 4, "组合框设置名字个数"},   // 4 before 5
        {make("王", "二字", true, "3", "玉"), 5, "组合框名字限定字位数"},
        {make("欧阳", "四字", true, "4", "玉"), 6, "组合框名字限定字位数"},
        {make("欧阳", "四字", true, "2", "玉"), 7, "组合框名字限定字位数"},
        {make("欧阳", "四字", true, "3", "玉"), 0, ""},
        {make("欧阳", "三字", false, "2", ""), 0, ""},   // switch off: position and character not examined
        {make("王", "二字", false, "4", "玉兰"), 0, ""},
        {make("司马", "三字", false, "2", "玉"), 0, ""},
    };
    for (auto &c : cases) {
        auto problem = checkProfile(c.p);
        SCOPED_TRACE(gbk::toUtf8(c.p.surname) + "/" + gbk::toUtf8(c.p.length));
        if (c.check == 0) {
            EXPECT_FALSE(problem);
        } else {
            ASSERT_TRUE(problem);
            EXPECT_EQ(problem->check, c.check);
            EXPECT_EQ(problem->focus, c.focus);
        }
    }
    // The message for check 1 states the three-character limit.
    EXPECT_EQ(gbk::toUtf8(checkProfile(make("司马相", "三字", false, "2", ""))->message), "姓氏不能超过3个字");
}
