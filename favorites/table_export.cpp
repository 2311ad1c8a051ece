#include "favorites/table_export.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <unistd.h>
#include <xlsxwriter.h>

#include "base/atomic_file.h"
#include "base/gbk.h"
#include "base/shared_library.h"

namespace fs = std::filesystem;

namespace zudora::favorites {
namespace {

// A list for the user to open elsewhere or pass on: written whole or not at
// all, readable by others like any file the user saves (0644).
bool writeExport(const fs::path &file, const std::string &bytes, std::string *error) {
    AtomicFile out(file);
    if (out.setMode(0644) && out.write(bytes) && out.commit()) return true;
    if (error) *error = "无法写入文件：" + out.error();
    return false;
}

std::string csvField(std::string s) {
    // A spreadsheet program reads a cell that starts with = + - @ (or a tab
    // or carriage return before one) as a formula; a leading apostrophe
    // keeps it text.
    if (!s.empty() && std::strchr("=+-@\t\r", s.front())) s.insert(0, 1, '\'');
    const bool quote = s.find_first_of(",\"\r\n") != std::string::npos ||
                       (!s.empty() && (s.front() == ' ' || s.back() == ' ' || s.front() == '\t' || s.back() == '\t'));
    if (!quote) return s;
    std::string out = "\"";
    for (char c : s) {
        if (c == '"') out += '"';
        out += c;
    }
    return out + '"';
}

// libxlsxwriter (and the zip and crypto libraries under it) is opened on the
// first .xlsx export: relocating them costs every start about 1.7 MB that
// most sessions never use.
struct XlsxApi {
    bool loaded = false;
    lxw_workbook *(*workbook_new)(const char *) = nullptr;
    lxw_worksheet *(*workbook_add_worksheet)(lxw_workbook *, const char *) = nullptr;
    lxw_error (*worksheet_write_string)(lxw_worksheet *, lxw_row_t, lxw_col_t, const char *, lxw_format *) = nullptr;
    lxw_error (*workbook_close)(lxw_workbook *) = nullptr;
    char *(*strerror)(lxw_error) = nullptr;
};

// Loaded once; every entry point must be there or none is used.
const XlsxApi &xlsxApi() {
    static const XlsxApi api = [] {
        XlsxApi a;
        void *lib = openSharedLibrary("libxlsxwriter.so.4");
        if (!lib) return a;
        auto get = [lib](auto &fn, const char *name) { return loadSymbol(lib, fn, name); };
        a.loaded = get(a.workbook_new, "workbook_new") && get(a.workbook_add_worksheet, "workbook_add_worksheet") &&
                   get(a.worksheet_write_string, "worksheet_write_string") &&
                   get(a.workbook_close, "workbook_close") && get(a.strerror, "lxw_strerror");
        return a;
    }();
    return api;
}

bool writeXlsx(const SheetTable &table, const fs::path &file, std::string *error, const ExportProgress &progress) {
    const XlsxApi &lxw = xlsxApi();
    if (!lxw.loaded) {
        if (error) *error = "无法载入 libxlsxwriter.so.4，不能写 .xlsx 文件";
        return false;
    }
    lxw_workbook *wb = lxw.workbook_new(file.c_str());
    if (!wb) {
        if (error) *error = "无法建立工作簿";
        return false;
    }
    lxw_worksheet *ws = lxw.workbook_add_worksheet(wb, "Sheet1");
    lxw_error err = LXW_NO_ERROR;
    auto put = [&](std::size_t row, std::size_t col, const std::string &text) {
        if (err != LXW_NO_ERROR || text.empty()) return;
        err = lxw.worksheet_write_string(ws, static_cast<lxw_row_t>(row), static_cast<lxw_col_t>(col), text.c_str(),
                                     nullptr);
    };
    if (table.rows.size() + 1 > LXW_ROW_MAX) err = LXW_ERROR_WORKSHEET_INDEX_OUT_OF_RANGE;
    for (std::size_t c = 0; c < table.titles.size(); ++c) put(0, c, table.titles[c]);
    for (std::size_t r = 0; r < table.rows.size() && err == LXW_NO_ERROR; ++r) {
        for (std::size_t c = 0; c < table.rows[r].size(); ++c) put(r + 1, c, table.rows[r][c]);
        if (progress) progress(r + 1);
    }
    lxw_error closed = lxw.workbook_close(wb);
    if (err == LXW_NO_ERROR) err = closed;
    if (err != LXW_NO_ERROR) {
        if (error) *error = std::string("无法写入工作簿：") + lxw.strerror(err);
        return false;
    }
    return true;
}

} // namespace

std::optional<TableFormat> TableFormatOf(const fs::path &file) {
    std::string ext = file.extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    if (ext == ".xls") return TableFormat::Xls;
    if (ext == ".xlsx") return TableFormat::Xlsx;
    if (ext == ".csv") return TableFormat::Csv;
    return std::nullopt;
}

std::string CsvText(const SheetTable &table) {
    std::string out = "\xEF\xBB\xBF";
    auto line = [&out](const std::vector<std::string> &cells) {
        for (std::size_t i = 0; i < cells.size(); ++i) out += (i ? "," : "") + csvField(cells[i]);
        out += "\r\n";
    };
    line(table.titles);
    for (const auto &r : table.rows) line(r);
    return out;
}

bool WriteTable(const SheetTable &table, const fs::path &file, std::string *error, const ExportProgress &progress) {
    auto format = TableFormatOf(file);
    if (!format) {
        if (error) *error = "不认识的文件类型“" + file.extension().string() + "”：请用 .xls、.xlsx 或 .csv";
        return false;
    }
    std::error_code ec;
    if (file.has_parent_path() && !fs::is_directory(file.parent_path(), ec)) {
        if (error) *error = "文件夹不存在：" + file.parent_path().string();
        return false;
    }
    // Temporaries an earlier, killed export left in this folder go first
    // (only those of lists, and only old ones: the folder is the user's).
    sweepStaleTemporaryFiles(file.has_parent_path() ? file.parent_path() : fs::path("."), std::chrono::hours(1),
                             {".xls", ".xlsx", ".csv"});
    // Every format is written beside the target and renamed over it: a
    // failure never leaves a half-written file nor destroys the one that was
    // there.
    switch (*format) {
    case TableFormat::Xls: {
        auto bytes = BuildXlsWorkbook(table, error, progress);
        return bytes && writeExport(file, *bytes, error);
    }
    case TableFormat::Csv:
        if (progress) progress(table.rows.size());
        return writeExport(file, CsvText(table), error);
    case TableFormat::Xlsx: break;
    }
    // libxlsxwriter writes the file by name: its own temporary name beside
    // the target, with the extension last (the library checks it).
    const fs::path part = file.parent_path() / ("." + file.stem().string() + ".part" + std::to_string(::getpid()) +
                                                file.extension().string());
    bool ok = writeXlsx(table, part, error, progress);
    if (ok) {
        fs::rename(part, file, ec);
        if (ec) {
            ok = false;
            if (error) *error = "无法写入文件：" + file.string() + "（" + ec.message() + "）";
        }
    }
    if (!ok) fs::remove(part, ec);
    return ok;
}

SheetTable HighScoreTable(const std::vector<store::NameRecord> &names) {
    SheetTable t;
    t.titles = {"序号", "名字", "汉字拼音", "汉字五行", "汉字笔画", "康熙笔画", "五格_天人地外总", "评分"};
    t.rows.reserve(names.size());
    int n = 0;
    for (const auto &r : names)
        t.rows.push_back({std::to_string(++n), gbk::toUtf8(r.name), gbk::toUtf8(r.pinyin), gbk::toUtf8(r.elements),
                          gbk::toUtf8(r.strokes), gbk::toUtf8(r.kangxi), gbk::toUtf8(r.grids),
                          std::to_string(r.score)});
    return t;
}

} // namespace zudora::favorites
