// `zudora`: the command line over the same core as the workbench.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

#include "base/gbk.h"
#include "base/gbk_checks.h"
#include "cli/command.h"
#include "cli/manual.h"

namespace zudora::cli {

std::vector<Entry> &registry() {
    static std::vector<Entry> r;
    return r;
}

Command::Command(const char *name, const char *help, Run run) { registry().push_back({name, help, run, {}}); }
Command::Command(const char *name, const char *help, Run run, Options options) {
    registry().push_back({name, help, run, std::move(options)});
}

std::string checkOptions(const Args &a, const Options &o) {
    auto listed = [](const std::vector<std::string> &list, const std::string &s) {
        for (auto &x : list)
            if (x == s) return true;
        return false;
    };
    for (std::size_t i = 0; i < a.size(); ++i) {
        const std::string &s = a[i];
        if (s.rfind("--", 0) != 0) continue;
        const std::size_t eq = s.find('=');
        const std::string name = s.substr(0, eq);
        if (listed(o.flags, name)) {
            if (eq != std::string::npos) return "选项 " + name + " 不带值";
            continue;
        }
        if (!listed(o.withValue, name)) return "未知选项 “" + s + "”";
        if (eq != std::string::npos) {
            if (eq + 1 == s.size()) return "选项 " + name + " 缺少值";
            continue;
        }
        if (i + 1 >= a.size() || a[i + 1].rfind("--", 0) == 0) return "选项 " + name + " 缺少值";
        ++i;
    }
    return {};
}

std::string shownArgument(const std::string &arg) {
    std::string out;
    const bool valid = zudora::gbk::isValidUtf8(arg);
    for (unsigned char c : arg) {
        if (c < 0x20 || c == 0x7F || (c >= 0x80 && !valid)) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\x%02X", c);
            out += buf;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

std::string checkArgumentText(const Args &a) {
    for (const std::string &s : a) {
        if (!zudora::gbk::isValidUtf8(s)) return "参数 “" + shownArgument(s) + "” 不是有效的 UTF-8 文字";
        for (unsigned char c : s)
            if (c < 0x20 || c == 0x7F) return "参数 “" + shownArgument(s) + "” 含有控制字符";
    }
    return {};
}

int refuse(const std::string &message) {
    std::fprintf(stderr, "%s\n", message.c_str());
    return 2;
}

bool hasFlag(const Args &a, const std::string &flag) {
    for (auto &s : a)
        if (s == flag) return true;
    return false;
}

std::string option(const Args &a, const std::string &name, const std::string &fallback) {
    for (std::size_t i = 0; i + 1 < a.size(); ++i)
        if (a[i] == name) return a[i + 1];
    for (auto &s : a)
        if (s.rfind(name + "=", 0) == 0) return s.substr(name.size() + 1);
    return fallback;
}

bool hasOption(const Args &a, const std::string &name) {
    for (auto &s : a)
        if (s == name || s.rfind(name + "=", 0) == 0) return true;
    return false;
}

Args positional(const Args &a, const std::vector<std::string> &withValue) {
    Args out;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i].rfind("--", 0) == 0) {
            bool takes = false;
            for (auto &w : withValue) takes = takes || a[i] == w;
            if (takes) ++i;
            continue;
        }
        out.push_back(a[i]);
    }
    return out;
}

std::string jsonString(const std::string &s) {
    std::string out = "\"";
    for (unsigned char c : s) {
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if (c < 0x20) {
                char buf[8];
                std::snprintf(buf, sizeof buf, "\\u%04x", c);
                out += buf;
            } else {
                out.push_back(static_cast<char>(c));
            }
        }
    }
    return out + "\"";
}

} // namespace zudora::cli

namespace {

// Edit distance of two command names (bytes; the names are ASCII).
std::size_t editDistance(const std::string &a, const std::string &b) {
    std::vector<std::size_t> row(b.size() + 1);
    for (std::size_t j = 0; j <= b.size(); ++j) row[j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        std::size_t diagonal = row[0];
        row[0] = i;
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const std::size_t up = row[j];
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
            diagonal = up;
        }
    }
    return row[b.size()];
}

// The command name nearest to `typed`: one that starts with it, else the one
// fewest edits away when that is at most a third of the name (at least 2); empty
// when none is near.
std::string nearestCommand(const std::string &typed) {
    std::string best;
    std::size_t bestDistance = std::string::npos;
    for (auto &e : zudora::cli::registry()) {
        const std::string name = e.name;
        if (typed.size() >= 2 && name.rfind(typed, 0) == 0) return name;
        const std::size_t d = editDistance(typed, name);
        if (d < bestDistance) {
            bestDistance = d;
            best = name;
        }
    }
    const std::size_t limit = std::max<std::size_t>(2, typed.size() / 3);
    return bestDistance <= limit ? best : std::string();
}

} // namespace

static void usage(std::FILE *to) {
    std::fprintf(to, "用法: zudora <命令> [参数]\n\n命令:\n");
    for (auto &e : zudora::cli::registry()) std::fprintf(to, "  %-10s %s\n", e.name, e.help);
    std::fprintf(to, "\n  --help     显示本帮助（命令后加 --help 或 -h 显示该命令的用法）\n  --version  显示版本\n");
}

int main(int argc, char **argv) {
    if (argc == 2 && !std::strcmp(argv[1], "--manual")) {   // roff manual page, used by the build
        zudora::cli::printManual(stdout, ZUDORA_VERSION, ZUDORA_RELEASE_DATE);
        return 0;
    }
    if (argc < 2 || !std::strcmp(argv[1], "--help") || !std::strcmp(argv[1], "-h") || !std::strcmp(argv[1], "help")) {
        usage(stdout);
        return argc < 2 ? 2 : 0;
    }
    if (!std::strcmp(argv[1], "--version")) {
        std::printf("zudora %s\n", ZUDORA_VERSION);
        return 0;
    }
    for (auto &e : zudora::cli::registry()) {
        if (std::strcmp(e.name, argv[1])) continue;
        const zudora::cli::Args args(argv + 2, argv + argc);
        // Every command answers --help and -h with its usage, before any other check.
        for (const auto &a : args)
            if (a == "--help" || a == "-h") {
                std::printf("用法: zudora %s %s\n", e.name, e.help);
                return 0;
            }
        if (std::string bad = zudora::cli::checkArgumentText(args); !bad.empty()) {
            std::fprintf(stderr, "zudora %s: %s\n", e.name, bad.c_str());
            return 2;
        }
        if (e.options)
            if (std::string bad = zudora::cli::checkOptions(args, *e.options); !bad.empty()) {
                std::fprintf(stderr, "zudora %s: %s\n用法: zudora %s %s\n", e.name, bad.c_str(), e.name, e.help);
                return 2;
            }
        const int rc = e.run(args);
#ifndef __SANITIZE_ADDRESS__
        // What is left at the end of a command are the tables kept for the whole
        // run (characters, lexicon, readings, meanings): taking them apart piece
        // by piece at exit costs more than a short command's own lookups, and the
        // system frees the memory and mappings whole. Every file and database a
        // command writes is closed by the time it returns. (Sanitizer builds end
        // as usual, so that the leak check runs.)
        std::cout.flush();
        std::fflush(nullptr);
        std::_Exit(rc);
#else
        return rc;
#endif
    }
    if (const std::string near = nearestCommand(argv[1]); !near.empty())
        std::fprintf(stderr, "zudora: 未知命令 “%s”，您是不是要用 “%s”？\n\n", argv[1], near.c_str());
    else
        std::fprintf(stderr, "zudora: 未知命令 “%s”\n", argv[1]);
    usage(stderr);
    return 2;
}
