// Command registry of the `zudora` command line. Each command lives in its own
// cli/cmd_*.cpp and registers itself with a static object:
//
//   static zudora::cli::Command reg{"score", "NAME [--surname S] [--json]  score a name", runScore};
//
// Arguments and output are UTF-8; the core works in GBK, so convert at the edge
// (gbk::fromUtf8 on input, gbk::toUtf8 on output). Exit 0 on success, 1 on a
// failure of the work, 2 on bad arguments (message on stderr).
//
// Options. A command states the options it accepts as a fourth argument:
//
//   static zudora::cli::Command reg{"score", "…", runScore,
//                                   {.flags = {"--json"}, .withValue = {"--surname", "--html"}}};
//
// Before `run` is called, every argument that starts with "--" must be one of
// these: a flag stands alone ("--json", never "--json=x"); an option with a
// value takes the next argument ("--sex 男") or its own "=" part
// ("--sex=男"), and a missing value (the end of the arguments, or another
// "--" option in its place) is refused. Anything else prints a message naming
// the option and the usage line, and the command exits 2. A command
// registered without the fourth argument is not checked. Positional
// arguments (anything not starting with "--") are the command's own business.
#pragma once
#include <optional>
#include <string>
#include <vector>

namespace zudora::cli {

using Args = std::vector<std::string>;   // arguments after the command name
using Run = int (*)(const Args &);

struct Options {
    std::vector<std::string> flags;      // e.g. "--json"
    std::vector<std::string> withValue;  // e.g. "--surname"
};

struct Command {
    Command(const char *name, const char *help, Run run);
    Command(const char *name, const char *help, Run run, Options options);
};

struct Entry {
    const char *name;
    const char *help;
    Run run;
    std::optional<Options> options;   // unset: not checked
};
std::vector<Entry> &registry();

// The check described above; "" when the arguments pass, else the message (UTF-8).
std::string checkOptions(const Args &a, const Options &options);

// Every argument must be well-formed UTF-8 without control characters; ""
// when they are, else the message naming the bad one (checked for every
// command before it runs).
std::string checkArgumentText(const Args &a);
// An argument as a message shows it: control bytes and bytes of malformed
// UTF-8 as \xNN.
std::string shownArgument(const std::string &arg);
// Prints the message (UTF-8) on stderr and returns 2, the exit of bad arguments.
int refuse(const std::string &message);

// Helpers for simple option parsing.
bool hasFlag(const Args &a, const std::string &flag);                 // e.g. "--json"
std::string option(const Args &a, const std::string &name, const std::string &fallback = {}); // "--sex 男"
bool hasOption(const Args &a, const std::string &name);   // "--sex 男" or "--sex=男" given, value or not
Args positional(const Args &a, const std::vector<std::string> &optionsWithValue);

// JSON string literal of a UTF-8 text (quotes included).
std::string jsonString(const std::string &utf8);

} // namespace zudora::cli
