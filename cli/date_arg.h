// Parsing of the date arguments of the calendar commands, and the ISO forms
// they print dates in.
#pragma once
#include <charconv>
#include <cstdio>
#include <system_error>
#include <string>

#include "calendar/calendar.h"
#include "cli/command.h"

namespace zudora::cli {

// Reads exactly `width` digits at `pos` (width 0: one or more digits up to the
// next non-digit).
inline bool readNumber(const std::string &s, std::size_t &pos, std::size_t width, int &out) {
    std::size_t end = pos;
    while (end < s.size() && s[end] >= '0' && s[end] <= '9' && (width == 0 || end - pos < width)) ++end;
    if (end == pos || (width && end - pos != width)) return false;
    // A number too large for an int is refused, never read as something else.
    int v = 0;
    if (std::from_chars(s.data() + pos, s.data() + end, v).ec != std::errc()) return false;
    out = v;
    pos = end;
    return true;
}

// A year given alone: digits only, the whole text.
inline bool parseYear(const std::string &s, int &year) {
    std::size_t p = 0;
    return readNumber(s, p, 0, year) && p == s.size();
}

// "YYYY-MM-DD", optionally followed by "THH:MM" or "THH:MM:SS" (a blank may
// stand for the "T"). False when the text has another form or is not a real
// date and time.
inline bool parseDateTime(const std::string &s, cal::DateTime &t) {
    std::size_t p = 0;
    cal::DateTime r;
    if (!readNumber(s, p, 4, r.year) || p >= s.size() || s[p++] != '-' || !readNumber(s, p, 0, r.month) ||
        p >= s.size() || s[p++] != '-' || !readNumber(s, p, 0, r.day))
        return false;
    if (p < s.size()) {
        if (s[p] != 'T' && s[p] != ' ') return false;
        ++p;
        if (!readNumber(s, p, 0, r.hour) || p >= s.size() || s[p++] != ':' || !readNumber(s, p, 0, r.minute))
            return false;
        if (p < s.size() && (s[p++] != ':' || !readNumber(s, p, 0, r.second))) return false;
        if (p != s.size()) return false;
    }
    if (!cal::IsValidDateTime(r)) return false;
    t = r;
    return true;
}

// The one positional argument YEAR of a command taking a year within
// first..last (its flags are checked before). On a wrong form prints
// "用法: <usage>", on a year outside the range "年份 Y 超出范围（first 至
// last）", and returns false: the command then exits 2.
inline bool yearArgument(const Args &args, const char *usage, int first, int last, int &year) {
    const auto pos = positional(args, {});
    if (pos.size() > 1) {
        std::fprintf(stderr, "多余的参数 “%s”\n用法: %s\n", shownArgument(pos[1]).c_str(), usage);
        return false;
    }
    if (pos.size() != 1 || !parseYear(pos[0], year)) {
        if (pos.size() == 1) std::fprintf(stderr, "年份 “%s” 无效\n", shownArgument(pos[0]).c_str());
        std::fprintf(stderr, "用法: %s\n", usage);
        return false;
    }
    if (year < first || year > last) {
        std::fprintf(stderr, "年份 %s 超出范围（%d 至 %d）\n", pos[0].c_str(), first, last);
        return false;
    }
    return true;
}

// "YYYY-MM-DD" and "YYYY-MM-DDTHH:MM:SS" of a date-time.
inline std::string isoDate(const cal::DateTime &t) {
    char b[40];
    std::snprintf(b, sizeof b, "%04d-%02d-%02d", t.year, t.month, t.day);
    return b;
}
inline std::string isoDateTime(const cal::DateTime &t) {
    char b[24];
    std::snprintf(b, sizeof b, "T%02d:%02d:%02d", t.hour, t.minute, t.second);
    return isoDate(t) + b;
}

} // namespace zudora::cli
