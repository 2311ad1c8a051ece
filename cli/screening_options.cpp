/*
 * Turns the screening options in a command's arguments into a ScreeningRequest and applies it to
 * stored name rows. ParseScreeningOptions reads each option through hasOption and option, converts
 * UTF-8 values to GBK, checks them with the local parsers, and fills ScreeningConditions and
 * AuspiciousConditions through tables of member pointers; the first bad value ends parsing with a
 * UTF-8 message. ApplyScreening then filters rows with one Screener per requested screening. The
 * value-option and flag lists tell the caller's option checking and positional() which options
 * take a value.
 */
#include "cli/screening_options.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "app/workspace.h"
#include "base/gbk.h"

namespace zudora::cli {
namespace {

using namespace generation;

// Items of a list written with "," or "，".
std::vector<std::string> items(const std::string &utf8) {
    std::string s = utf8;
    // The full-width comma is three bytes in UTF-8, hence the 3-byte replace; after it only ','
    // separates. Example: "木，水,,火" gives 木, 水, 火, since empty items are dropped, and an empty text
    // gives no items.
    for (std::size_t p; (p = s.find("，")) != std::string::npos;) s.replace(p, 3, ",");
    std::vector<std::string> out;
    std::size_t start = 0;
    for (;;) {
        std::size_t p = s.find(',', start);
        std::string item = s.substr(start, p == std::string::npos ? std::string::npos : p - start);
        if (!item.empty()) out.push_back(item);
        if (p == std::string::npos) return out;
        start = p + 1;
    }
}

// The filter is switched on before the items are read, so it stays on even when the list holds no
// item or a later item is refused.
bool parseElements(const std::string &utf8, ElementFilter &f, std::string *error) {
    f.on = true;
    for (const auto &e : items(utf8))
        if (!f.tick(gbk::G(e))) {
            *error = "不是五行：" + shownArgument(e) + "（可用 金,木,水,火,土）";
            return false;
        }
    return true;
}

bool parseRange(const std::string &name, const std::string &text, StrokeRange &r, std::string *error) {
    auto number = [](const std::string &s, int &out) {
        // Accepts one to three ASCII digits, so std::stoi cannot overflow or throw; a sign, blank
        // or fourth digit is refused.
        if (s.empty() || s.size() > 3 || !std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; }))
            return false;
        out = std::stoi(s);
        return true;
    };
    const std::size_t dash = text.find('-');
    // Only the first '-' splits: "5-10" gives 5 and 10, "7" gives 7 for both ends, and "5-" or
    // "-3" leaves an empty end, which number() refuses.
    const std::string lo = text.substr(0, dash), hi = dash == std::string::npos ? lo : text.substr(dash + 1);
    if (!number(lo, r.low) || !number(hi, r.high)) {
        *error = name + " 的值 “" + shownArgument(text) + "” 无效：需要笔画范围，例如 5-10";
        return false;
    }
    if (r.low > r.high) {
        *error = name + " 的范围 “" + shownArgument(text) + "” 无效：下限大于上限";
        return false;
    }
    // on is set only after both ends pass, though low may already hold a parsed value when the
    // high end fails.
    r.on = true;
    return true;
}

bool gbkText(const std::string &utf8, std::string &out, std::string *error) {
    auto t = gbk::fromUtf8(utf8, error);
    if (!t) return false;
    out = *t;
    return true;
}

// Builds text such as "1,3,5," (each item followed by a comma) from "1，3,5"; items are kept as
// typed, so "05" stays "05", and an empty list yields empty text with success.
bool numberList(const std::string &name, const std::string &utf8, std::string &out, std::string *error) {
    out.clear();
    for (const auto &i : items(utf8)) {
        if (i.size() > 3 || !std::all_of(i.begin(), i.end(), [](char c) { return c >= '0' && c <= '9'; })) {
            *error = name + " 的值 “" + shownArgument(i) + "” 无效：需要数字列表，例如 1,3,5";
            return false;
        }
        // A grid number is 1 to 127 (the screening compares no larger one).
        if (const int n = std::stoi(i); n < 1 || n > 127) {
            *error = name + " 的数 “" + i + "” 超出范围（1 至 127）";
            return false;
        }
        out += i + ",";
    }
    return true;
}

} // namespace

const std::vector<std::string> &ScreeningValueOptions() {
    static const std::vector<std::string> v = {
        "--second-element", "--third-element", "--must-have", "--must-not", "--strokes", "--second-strokes",
        "--third-strokes", "--total-strokes", "--second-pinyin", "--third-pinyin", "--all-pinyin", "--contains",
        "--second-char", "--third-char", "--person", "--earth", "--outer", "--total", "--talents", "--avoid"};
    return v;
}

const std::vector<std::string> &ScreeningFlags() {
    static const std::vector<std::string> v = {"--auspicious"};
    return v;
}

const char *ScreeningHelp() {
    return "[筛选: --second-element|--third-element|--must-have|--must-not 木,水 "
           "--strokes simple|kangxi --second-strokes|--third-strokes|--total-strokes 5-10 "
           "--second-pinyin|--third-pinyin|--all-pinyin P --contains 字 --second-char|--third-char 字 "
           "--auspicious --person|--earth|--outer|--total 1,3,… --talents 木火土,… --avoid 锌,镁]";
}

std::optional<ScreeningRequest> ParseScreeningOptions(const Args &a, std::string *error) {
    ScreeningRequest r;
    std::string err;
    // Writes the message only when error is not null, so a caller may pass nullptr just to test
    // the arguments.
    auto fail = [&](const std::string &m) -> std::optional<ScreeningRequest> {
        if (error) *error = m;
        return std::nullopt;
    };

    // Element options: each list may be given to the plain and the auspicious screening alike.
    struct E { const char *name; ElementFilter ElementConditions::*field; } elements[] = {
        {"--second-element", &ElementConditions::second}, {"--third-element", &ElementConditions::third},
        {"--must-have", &ElementConditions::mustHave},     {"--must-not", &ElementConditions::mustNot}};
    ElementConditions ec;
    bool anyElement = false;
    for (auto &e : elements)
        if (hasOption(a, e.name)) {
            if (!parseElements(option(a, e.name), ec.*(e.field), &err)) return fail(err);
            anyElement = true;
        }
    // The same parsed element conditions are copied into both the plain and the auspicious
    // conditions, whichever screening is run.
    r.screening.elements = ec;
    r.auspiciousConditions.elements = ec;

    const std::string kind = option(a, "--strokes");
    if (hasOption(a, "--strokes")) {
        if (kind == "simple") r.screening.strokeKind = StrokeKind::Simplified;
        else if (kind == "kangxi") r.screening.strokeKind = StrokeKind::Kangxi;
        else return fail("--strokes 只能是 simple 或 kangxi");
    }
    struct S { const char *name; StrokeRange ScreeningConditions::*field; } strokes[] = {
        {"--second-strokes", &ScreeningConditions::secondStrokes},
        {"--third-strokes", &ScreeningConditions::thirdStrokes},
        {"--total-strokes", &ScreeningConditions::totalStrokes}};
    bool anyStrokes = false;
    for (auto &s : strokes)
        if (hasOption(a, s.name)) {
            if (!parseRange(s.name, option(a, s.name), r.screening.*(s.field), &err)) return fail(err);
            anyStrokes = true;
        }
    // This check follows all ranges, so a malformed range is reported before a missing --strokes.
    if (anyStrokes && r.screening.strokeKind == StrokeKind::None) return fail("请先选择简体笔画或康熙笔画（--strokes simple|kangxi）");

    struct P { const char *name; bool ScreeningConditions::*on; std::string ScreeningConditions::*text; } pinyin[] = {
        {"--second-pinyin", &ScreeningConditions::secondPinyinOn, &ScreeningConditions::secondPinyin},
        {"--third-pinyin", &ScreeningConditions::thirdPinyinOn, &ScreeningConditions::thirdPinyin},
        {"--all-pinyin", &ScreeningConditions::allPinyinOn, &ScreeningConditions::allPinyin}};
    bool anyText = false;
    for (auto &p : pinyin)
        if (hasOption(a, p.name)) {
            if (!gbkText(option(a, p.name), r.screening.*(p.text), &err)) return fail(err);
            r.screening.*(p.on) = true;
            anyText = true;
        }
    // Tested after the pinyin texts are converted, so a conversion error is reported first.
    if (hasOption(a, "--all-pinyin") && (hasOption(a, "--second-pinyin") || hasOption(a, "--third-pinyin")))
        return fail("--all-pinyin 不能与 --second-pinyin 或 --third-pinyin 同用");
    if (hasOption(a, "--contains")) {
        if (!gbkText(option(a, "--contains"), r.screening.mustContain, &err)) return fail(err);
        anyText = true;
    }
    // Checked before either character is read, so giving both refuses the command even when both
    // values are valid.
    if (hasOption(a, "--second-char") && hasOption(a, "--third-char"))
        return fail("--second-char 与 --third-char 只能选一个");
    if (hasOption(a, "--second-char")) {
        if (!gbkText(option(a, "--second-char"), r.screening.secondChar, &err)) return fail(err);
        r.screening.fixedChoice = FixedCharChoice::Second;
        anyText = true;
    }
    if (hasOption(a, "--third-char")) {
        if (!gbkText(option(a, "--third-char"), r.screening.thirdChar, &err)) return fail(err);
        r.screening.fixedChoice = FixedCharChoice::Third;
        anyText = true;
    }

    r.auspicious = hasFlag(a, "--auspicious");
    struct L { const char *name; std::string AuspiciousConditions::*field; } lists[] = {
        {"--person", &AuspiciousConditions::person}, {"--earth", &AuspiciousConditions::earth},
        {"--outer", &AuspiciousConditions::outer}, {"--total", &AuspiciousConditions::total}};
    for (auto &l : lists)
        if (hasOption(a, l.name)) {
            if (!numberList(l.name, option(a, l.name), r.auspiciousConditions.*(l.field), &err)) return fail(err);
            r.auspicious = true;
        }
    if (hasOption(a, "--talents")) {
        std::string list;
        for (const auto &i : items(option(a, "--talents"))) {
            auto t = gbk::fromUtf8(i, &err);
            if (!t) return fail(err);
            // Three talents are written with the five elements only (木火土).
            bool elements = gbk::charCount(*t) <= 4;
            for (const std::string &ch : gbk::chars(*t))
                elements = elements && (ch == gbk::G("金") || ch == gbk::G("木") || ch == gbk::G("水") ||
                                        ch == gbk::G("火") || ch == gbk::G("土"));
            if (!elements) return fail("--talents 的值 “" + shownArgument(i) + "” 无效：须由 金 木 水 火 土 组成，例如 木火土");
            list += *t + ",";
        }
        r.auspiciousConditions.talents = list;
        // Any --talents turns the auspicious screening on, even when its items are all empty and
        // list stays empty.
        r.auspicious = true;
    }
    // Element options go with the super screening unless the auspicious one is asked for.
    r.super = anyStrokes || anyText || (anyElement && !r.auspicious);

    // The workspace's list is read on every parse; the --avoid value is converted to GBK and
    // passed to add() whole.
    r.avoid = WorkspaceAvoidList();
    if (hasOption(a, "--avoid")) {
        auto extra = gbk::fromUtf8(option(a, "--avoid"), &err);
        if (!extra) return fail(err);
        r.avoid.add(*extra);
    }
    return r;
}

std::vector<store::NameRecord> ApplyScreening(const ScreeningRequest &r, std::vector<store::NameRecord> rows,
                                              const std::string &surname) {
    // With neither screening requested the rows come back unchanged, without building a Screener.
    if (!r.super && !r.auspicious) return rows;
    // No avoid list here: the run that made the rows has applied it already.
    const Screener plain(r.screening, AvoidList(), surname);
    const Screener auspicious(r.auspiciousConditions, AvoidList(), surname);
    // A row is removed when it fails any requested screening; std::erase_if keeps the survivors in
    // their order.
    std::erase_if(rows, [&](const store::NameRecord &row) {
        return (r.super && !plain.passes(row)) || (r.auspicious && !auspicious.passes(row));
    });
    return rows;
}

AvoidList WorkspaceAvoidList() {
    const std::filesystem::path ws = existingWorkspace(WorkspaceOptions::defaults());
    if (ws.empty()) return AvoidList::defaults();
    std::string problem;
    AvoidList list = AvoidList::load(ws / "data", &problem);
    // A load problem is only reported on stderr; whatever list load() returned is still used, so
    // the command goes on.
    if (!problem.empty()) std::fprintf(stderr, "注意：%s\n", problem.c_str());
    return list;
}

} // namespace zudora::cli
