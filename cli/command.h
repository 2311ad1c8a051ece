// Command registry of the `zudora` command line. Each command lives in its own
// cli/cmd_*.cpp and registers itself with a static object:
//
//   static zudora::cli::Command reg{"score", "NAME [--surname S] [--json]  score a name", runScore};
//
// Arguments and output are UTF-8; the core works in GBK, so convert at the edge
// (gbk::fromUtf8 on input, gbk::toUtf8 on output). Exit 0 on success, 1 on a
// failure of the work, 2 on bad arguments (message on stderr).
#pragma once
#include <string>
#include <vector>

namespace zudora::cli {

using Args = std::vector<std::string>;   // arguments after the command name
using Run = int (*)(const Args &);

struct Command {
    Command(const char *name, const char *help, Run run);
};

struct Entry { const char *name; const char *help; Run run; };
std::vector<Entry> &registry();

// Helpers for simple option parsing.
bool hasFlag(const Args &a, const std::string &flag);                 // e.g. "--json"
std::string option(const Args &a, const std::string &name, const std::string &fallback = {}); // "--sex 男"
Args positional(const Args &a, const std::vector<std::string> &optionsWithValue);

// JSON string literal of a UTF-8 text (quotes included).
std::string jsonString(const std::string &utf8);

} // namespace zudora::cli
