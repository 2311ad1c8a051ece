// The manual page of `zudora` (roff), written from the command registry so the
// manual lists exactly the commands and options the program accepts. The build
// runs `zudora --manual` to make zudora.1; a check compares it with --help.
#include "cli/manual.h"

#include <string>

#include "cli/command.h"

namespace zudora::cli {

namespace {

// Text for a roff line: backslashes and minus signs escaped, a leading dot or
// quote kept from being read as a request.
std::string roff(const std::string &s) {
    std::string out;
    for (char c : s) {
        if (c == '\\') out += "\\e";
        else if (c == '-') out += "\\-";
        else out.push_back(c);
    }
    if (!out.empty() && (out[0] == '.' || out[0] == '\'')) out.insert(0, "\\&");
    return out;
}

// "USAGE  WHAT IT DOES": the registry's help is the usage, two blanks, then the summary.
std::pair<std::string, std::string> splitHelp(const std::string &help) {
    const auto cut = help.rfind("  ");
    if (cut == std::string::npos) return {help, {}};
    return {help.substr(0, cut), help.substr(cut + 2)};
}

} // namespace

void printManual(std::FILE *to, const char *version, const char *date) {
    std::fprintf(to, ".\\\" Written by zudora --manual from the command registry; do not edit.\n");
    std::fprintf(to, ".TH ZUDORA 1 \"%s\" \"zudora %s\" \"User Commands\"\n", date, version);
    std::fprintf(to, ".SH NAME\nzudora \\- command line of the Chinese baby-name workbench\n");
    std::fprintf(to, ".SH SYNOPSIS\n.B zudora\n.I command\n[\\fIargument\\fR ...]\n.br\n"
                     ".B zudora\n\\-\\-help | \\-\\-version\n");
    std::fprintf(to, ".SH DESCRIPTION\n"
                     "\\fBzudora\\fR runs the tools of the workbench \\fBzudora\\-gui\\fR(1) from a terminal: it scores "
                     "Chinese names by stroke-count numerology and the five elements, composes candidate names, "
                     "and answers the calendar, birth-chart, dictionary and fortune questions of the workbench. "
                     "Arguments and output are UTF\\-8; \\fB\\-\\-json\\fR, where a command offers it, prints one "
                     "JSON document instead of text.\n.PP\n"
                     "Every command takes \\fB\\-\\-help\\fR (or \\fB\\-h\\fR) and prints its usage. "
                     "An option with a value is given as \\fB\\-\\-name value\\fR or \\fB\\-\\-name=value\\fR.\n");
    std::fprintf(to, ".SH COMMANDS\n");
    for (const auto &e : registry()) {
        const auto [usage, what] = splitHelp(e.help);
        std::fprintf(to, ".TP\n.B %s\n", roff(std::string("zudora ") + e.name).c_str());
        std::fprintf(to, ".I %s\n", roff(usage).c_str());
        std::fprintf(to, ".br\n%s\n", roff(what.empty() ? usage : what).c_str());
        if (e.options && (!e.options->flags.empty() || !e.options->withValue.empty())) {
            std::string list;
            for (const auto &f : e.options->flags) list += (list.empty() ? "" : ", ") + roff(f);
            for (const auto &v : e.options->withValue) list += (list.empty() ? "" : ", ") + roff(v) + " \\fIvalue\\fR";
            std::fprintf(to, ".br\nOptions: %s.\n", list.c_str());
        }
    }
    std::fprintf(to, ".SH OPTIONS\n.TP\n.BR \\-\\-help \", \" \\-h\nPrint the list of commands (after a command: its usage) and exit.\n"
                     ".TP\n.B \\-\\-version\nPrint the version and exit.\n");
    std::fprintf(to, ".SH ENVIRONMENT\n"
                     ".TP\n.B ZUDORA_HOME\nBase folder of the workspace \\fIzudora/\\fR (default: \\fB$XDG_DATA_HOME\\fR, "
                     "else \\fI~/.local/share\\fR; when it cannot be written, the system's temporary folder).\n"
                     ".TP\n.B ZUDORA_DATA_DIR\nFolder of the data the program carries, instead of the one found beside "
                     "the executable (\\fIdata/\\fR beside it, or \\fI../share/zudora\\fR of its prefix).\n"
                     ".TP\n.B ZUDORA_SERVICE_*\nAddresses of the online fortune services (none by default: the tools "
                     "then answer offline).\n"
                     ".TP\n.B XDG_CACHE_HOME\nWhere the private scratch folder \\fIzudora/\\fR is kept "
                     "(default \\fI~/.cache\\fR).\n");
    std::fprintf(to, ".SH FILES\n"
                     ".TP\n.I <base>/zudora/data/\nThe workspace shared with the workbench: the main database "
                     "\\fIdata.dll\\fR, the profile \\fIzudora.ini\\fR, the score page \\fImzpf.htm\\fR and the "
                     "favorites' pages in \\fI自选列表/\\fR.\n"
                     ".TP\n.I /usr/share/zudora/\nThe data the program carries (the database image, character "
                     "tables, pools, skins).\n");
    std::fprintf(to, ".SH EXIT STATUS\n0 on success, 1 when the work failed or found nothing, 2 for bad "
                     "arguments (with a message naming them).\n");
    std::fprintf(to, ".SH SEE ALSO\n\\fBzudora\\-gui\\fR(1)\n");
}

} // namespace zudora::cli
