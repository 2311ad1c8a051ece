// The screening options of `zudora names`: the conditions of the super
// screening and of the super-auspicious screening, and additions to the avoid
// list, applied to a run's stored names exactly as the windows apply them.
#pragma once
#include <optional>
#include <string>
#include <vector>

#include "cli/command.h"
#include "generation/avoid_list.h"
#include "generation/screening.h"
#include "store/catalogue.h"

namespace zudora::cli {

struct ScreeningRequest {
    bool super = false;                               // some super-screening option was given
    generation::ScreeningConditions screening;
    bool auspicious = false;                          // --auspicious or one of its lists
    generation::AuspiciousConditions auspiciousConditions;
    generation::AvoidList avoid;                      // the workspace's list plus --avoid, for the run
};

// Options that take a value (for positional() and option checking).
const std::vector<std::string> &ScreeningValueOptions();
// Options without a value.
const std::vector<std::string> &ScreeningFlags();
// The options as the usage line of `names` lists them (UTF-8).
const char *ScreeningHelp();

// Reads the options; nullopt with `error` (UTF-8) for a bad value.
std::optional<ScreeningRequest> ParseScreeningOptions(const Args &args, std::string *error);

// The rows that pass every requested screening, in their order. The avoid
// list is not tested here: it belongs to the generation run (RunGeneration),
// which never keeps a name it holds.
std::vector<store::NameRecord> ApplyScreening(const ScreeningRequest &r, std::vector<store::NameRecord> rows,
                                              const std::string &gbkSurname);

// The avoid list of the user's workspace (its defaults when there is none yet).
generation::AvoidList WorkspaceAvoidList();

} // namespace zudora::cli
