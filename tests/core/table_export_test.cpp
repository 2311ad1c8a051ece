// Exported lists read back by independent readers (xlrd, openpyxl, Python's
// csv module): every cell must come back as written.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "favorites/table_export.h"

using namespace zudora::favorites;
namespace fs = std::filesystem;

namespace {

std::string json(const std::string &s) {
    std::string out = "\"";
    for (unsigned char c : s) {
        if (c == '"' || c == '\\') out += '\\', out += static_cast<char>(c);
        else if (c < 0x20) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\u%04x", c);
            out += buf;
        } else out += static_cast<char>(c);
    }
    return out + "\"";
}

// Writes the table, then has the reader compare every cell; "" when equal,
// else the reader's complaint.
// `readBack` is what the reader should find when it differs from what was written.
std::string roundTrip(const SheetTable &written, const fs::path &file, const SheetTable *readBack = nullptr) {
    std::string error;
    if (!WriteTable(written, file, &error)) return "write failed: " + error;
    const SheetTable &t = readBack ? *readBack : written;
    const fs::path expected = file.string() + ".json";
    {
        std::ofstream f(expected, std::ios::binary);
        f << "{\"rows\":[";
        auto row = [&f](const std::vector<std::string> &cells, bool first) {
            f << (first ? "[" : ",[");
            for (std::size_t i = 0; i < cells.size(); ++i) f << (i ? "," : "") << json(cells[i]);
            f << "]";
        };
        row(t.titles, true);
        for (const auto &r : t.rows) row(r, false);
        f << "]}";
    }
    const fs::path log = file.string() + ".log";
    const std::string cmd = "/usr/bin/python3 " + std::string(ZUDORA_SOURCE_DIR) + "/tests/tools/compare_sheet.py '" +
                            file.string() + "' '" + expected.string() + "' >'" + log.string() + "' 2>&1";
    if (std::system(cmd.c_str()) == 0) return {};
    std::ifstream f(log);
    return std::string(std::istreambuf_iterator<char>(f), {});
}

class Export : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("zudora-export-" + std::to_string(::getpid()));
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    fs::path dir;
};

SheetTable awkwardTable() {
    SheetTable t;
    t.titles = {"序号", "名字", "it's", "say \"hi\"", "a,b", "五格_天人地外总"};
    t.rows = {
        {"1", "张子涵", "O'Neil", "\"quoted\"", "x,y", "5-25-41-21-45"},
        {"2", "tab\there", "line1\nline2", "crlf\r\nend", " leading and trailing ", ""},
        {"3", "😀 outside the BMP", "", "=1+2", "'", "\\"},
        {"4"},   // a short row: the rest are empty
    };
    return t;
}

} // namespace

TEST_F(Export, AwkwardCellsComeBackInEveryFormat) {
    const SheetTable t = awkwardTable();
    for (const char *name : {"list.xls", "list.xlsx"}) EXPECT_EQ(roundTrip(t, dir / name), "") << name;
    SheetTable asText = t;
    asText.rows[2][3] = "'=1+2";   // a formula stays text in the .csv
    EXPECT_EQ(roundTrip(t, dir / "list.csv", &asText), "");
}

TEST_F(Export, CsvCellsThatWouldRunAsFormulasStayText) {
    struct Case { const char *cell, *csv; };
    const Case cases[] = {
        {"=HYPERLINK(\"http://x\")", "\"'=HYPERLINK(\"\"http://x\"\")\""},
        {"+1", "'+1"},
        {"-2+3", "'-2+3"},
        {"@SUM(A1)", "'@SUM(A1)"},
        {"\t=1", "'\t=1"},
        {"\r=1", "\"'\r=1\""},
        {"a=b", "a=b"},            // only the first character counts
        {"5-25-41", "5-25-41"},
    };
    for (const Case &c : cases) {
        SheetTable t;
        t.titles = {"x"};
        t.rows = {{c.cell}};
        EXPECT_EQ(CsvText(t), std::string("\xEF\xBB\xBFx\r\n") + c.csv + "\r\n") << c.cell;
    }
}

TEST_F(Export, XlsRefusesACellPastItsLimit) {
    SheetTable t;
    t.titles = {"a", "b"};
    t.rows = {{"x", std::string(kXlsMaxCellChars, 'y')}, {"x", std::string(kXlsMaxCellChars + 1, 'z')}};
    std::string error;
    EXPECT_FALSE(BuildXlsWorkbook(t, &error));
    EXPECT_NE(error.find("第 3 行第 2 列"), std::string::npos) << error;
    EXPECT_NE(error.find("32767"), std::string::npos) << error;
    t.rows.pop_back();   // exactly at the limit is written and reads back
    EXPECT_EQ(roundTrip(t, dir / "limit.xls"), "");
}

TEST_F(Export, EmptyListGivesTheHeaderRowOnly) {
    SheetTable t;
    t.titles = {"序号", "名字", "评分"};
    for (const char *name : {"empty.xls", "empty.xlsx", "empty.csv"}) EXPECT_EQ(roundTrip(t, dir / name), "") << name;
    // The CSV is exactly the mark and one line.
    std::ifstream f(dir / "empty.csv", std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(f), {}), "\xEF\xBB\xBF序号,名字,评分\r\n");
}

TEST_F(Export, LargeWorkbookSpansContinueRecordsAndManySectors) {
    // Several thousand distinct strings and one string longer than a record
    // force the string table across CONTINUE records, and a stream far over
    // one FAT sector's reach.
    SheetTable t;
    t.titles = {"序号", "名字", "长"};
    for (int i = 0; i < 6000; ++i)
        t.rows.push_back({std::to_string(i + 1), "名字" + std::to_string(i * 7919 % 100003), "x"});
    t.rows[3000][2] = std::string(5000, 'y') + "中" + std::string(9000, 'z');
    EXPECT_EQ(roundTrip(t, dir / "big.xls"), "");
}

TEST_F(Export, FormatByExtensionAndClearFailures) {
    EXPECT_EQ(TableFormatOf("a.XLS"), TableFormat::Xls);
    EXPECT_EQ(TableFormatOf("a.xlsx"), TableFormat::Xlsx);
    EXPECT_EQ(TableFormatOf("a.Csv"), TableFormat::Csv);
    EXPECT_FALSE(TableFormatOf("a.txt"));
    EXPECT_FALSE(TableFormatOf("xls"));

    SheetTable t = awkwardTable();
    std::string error;
    EXPECT_FALSE(WriteTable(t, dir / "list.txt", &error));
    EXPECT_NE(error.find(".txt"), std::string::npos);
    error.clear();
    EXPECT_FALSE(WriteTable(t, dir / "no-such-folder" / "list.xls", &error));
    EXPECT_FALSE(error.empty());

    // Too many rows for .xls: refused with a reason, and an existing file stays.
    std::ofstream(dir / "keep.xls") << "old";
    SheetTable huge;
    huge.titles = {"a"};
    huge.rows.assign(kXlsMaxRows, {"x"});
    error.clear();
    EXPECT_FALSE(WriteTable(huge, dir / "keep.xls", &error));
    EXPECT_NE(error.find(".xlsx"), std::string::npos) << error;
    EXPECT_EQ(fs::file_size(dir / "keep.xls"), 3u);
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
}

TEST_F(Export, ListsReplaceTheOldFileWholeAndCanBePassedOn) {
    const SheetTable t = awkwardTable();
    const auto usual = fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read;
    for (const char *name : {"m.xls", "m.xlsx", "m.csv"}) {
        std::ofstream(dir / name) << "old";
        std::string error;
        ASSERT_TRUE(WriteTable(t, dir / name, &error)) << name << ": " << error;
        EXPECT_GT(fs::file_size(dir / name), 3u) << name;
        // Ours are written with the mode of a file the user saves; the .xlsx
        // library's file follows the umask.
        if (std::string(name) != "m.xlsx") {
            EXPECT_EQ(fs::status(dir / name).permissions() & fs::perms::mask, usual) << name;
        }
    }
    // No temporary file is left beside them.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 3);
}

TEST_F(Export, HighScoreColumnsAndProgress) {
    std::vector<zudora::store::NameRecord> names(3);
    names[0].name = "\xD5\xC5\xD7\xD3\xBA\xAD";   // 张子涵 in GBK
    names[0].score = 93;
    SheetTable t = HighScoreTable(names);
    EXPECT_EQ(t.titles, (std::vector<std::string>{"序号", "名字", "汉字拼音", "汉字五行", "汉字笔画", "康熙笔画",
                                                  "五格_天人地外总", "评分"}));
    EXPECT_EQ(t.rows[0][0], "1");
    EXPECT_EQ(t.rows[0][1], "张子涵");
    EXPECT_EQ(t.rows[0][7], "93");
    EXPECT_EQ(t.rows[2][0], "3");
    std::vector<std::size_t> seen;
    ASSERT_TRUE(WriteTable(t, dir / "p.xls", nullptr, [&](std::size_t n) { seen.push_back(n); }));
    EXPECT_EQ(seen, (std::vector<std::size_t>{1, 2, 3}));
}
