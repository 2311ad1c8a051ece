// HTML as plain lines for the terminal, for the commands that print stored
// explanations or the pages the services answer with.
#pragma once
#include <cctype>
#include <string>
#include <string_view>
#include <utility>

namespace zudora::cli {

// A line break for <br> and at the end of a paragraph, heading or table row,
// a blank after a table cell, every other tag dropped with the contents of
// <script> and <style>, and the entities &lt; &gt; &quot; &#39; &amp; &nbsp;
// read once (so "&amp;lt;" stays "&lt;").
// Tag names are matched in any case. Works on UTF-8 and GBK alike: no byte of
// a GBK two-byte character is '<', '>' or '&'. A tag left open drops the rest.
inline std::string plainText(std::string_view html) {
    std::string out;
    std::string skipUntil;   // closing tag that ends a skipped element
    for (std::size_t i = 0; i < html.size(); ++i) {
        const char c = html[i];
        if (c == '<') {
            const std::size_t end = html.find('>', i);
            if (end == std::string_view::npos) break;
            // The tag's name: lower case, up to the first blank or '/' after it.
            std::string name;
            std::size_t k = i + 1;
            if (k < end && html[k] == '/') name += html[k++];
            while (k < end && !std::isspace(static_cast<unsigned char>(html[k])) && html[k] != '/')
                name += static_cast<char>(std::tolower(static_cast<unsigned char>(html[k++])));
            i = end;
            if (!skipUntil.empty()) {
                if (name == skipUntil) skipUntil.clear();
                continue;
            }
            if (name == "script" || name == "style") skipUntil = "/" + name;
            else if (name == "br" || name == "/p" || name == "/tr" ||
                     (name.size() == 3 && name[0] == '/' && name[1] == 'h' && name[2] >= '1' && name[2] <= '6'))
                out += '\n';
            else if (name == "/td" || name == "/th")
                out += ' ';
            continue;
        }
        if (!skipUntil.empty()) continue;
        if (c == '&') {
            static const std::pair<std::string_view, char> entities[] = {
                {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&#39;", '\''}, {"&amp;", '&'}, {"&nbsp;", ' '}};
            bool read = false;
            for (const auto &[entity, ch] : entities)
                if (html.substr(i, entity.size()) == entity) {
                    out += ch;
                    i += entity.size() - 1;
                    read = true;
                    break;
                }
            if (read) continue;
        }
        out += c;
    }
    return out;
}

// The text without blank lines at its start and end and with each run of
// blank lines inside cut to one (a line of blanks, tabs and CRs counts as
// blank). For pages laid out for a browser, whose layout leaves many.
inline std::string withoutBlankRuns(std::string_view text) {
    std::string out;
    bool pendingBlank = false;
    std::size_t from = 0;
    while (from < text.size()) {
        std::size_t nl = text.find('\n', from);
        if (nl == std::string_view::npos) nl = text.size();
        const std::string_view line = text.substr(from, nl - from);
        if (line.find_first_not_of(" \t\r") == std::string_view::npos) {
            pendingBlank = !out.empty();
        } else {
            if (!out.empty()) out += pendingBlank ? "\n\n" : "\n";
            out += line;
            pendingBlank = false;
        }
        from = nl + 1;
    }
    return out;
}

} // namespace zudora::cli
