// Parsing of the date arguments of the calendar commands.
#pragma once
#include <charconv>
#include <system_error>
#include <string>

#include "calendar/calendar.h"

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

} // namespace zudora::cli
