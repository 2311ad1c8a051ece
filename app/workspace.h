// Start-up work on the file system: choosing the workspace, writing what the
// program carries into it, opening the two databases, and the background
// surname-origin lookup.
#pragma once
#include <filesystem>
#include <string>

#include "app/app_state.h"

namespace zudora {

struct WorkspaceOptions {
    std::filesystem::path primaryBase;   // $ZUDORA_HOME, else $XDG_DATA_HOME, else ~/.local/share
    std::filesystem::path fallbackBase;  // the temporary folder
    std::filesystem::path programDir;    // holds the run.ini reset marker
    std::filesystem::path carriedDir;    // data.pak and 姓氏起源.htm as the build staged them
    bool reset = false;                  // --reset-workspace

    static WorkspaceOptions defaults();
};

// Outcome of start-up; `message` (UTF-8) is set when start-up stopped early.
struct StartupResult {
    bool mainOpen = false;
    bool workOpen = false;
    std::string message;
};

// Steps before the profile is loaded: the reset marker, the choice of base
// (probe write of data/1.txt), data.dll and 姓氏起源.htm when absent.
void prepareWorkspaceFiles(AppState &state, const WorkspaceOptions &opt);

// Steps after the profile is loaded: open data.dll (stop on failure), replace
// temp.dll with an empty work database and open it, set roundsPerRun.
StartupResult openDatabases(AppState &state);

// Reads the origin of a surname (spaces removed) through `db`, publishes it in
// state.surnameOriginText() if no later lookup has started, and returns it.
std::string surnameOriginLookup(AppState &state, store::MainDb &db, const std::string &surname);
// The same on a thread of its own with its own connection; not waited for.
void startBackgroundOriginLookup(AppState &state, const std::string &surname);

// Writes the reset marker run.ini into the program folder.
bool requestWorkspaceReset(const std::filesystem::path &programDir);

// For command-line tools: the main database of the workspace when there is one,
// else a private copy unpacked from the carried image into the temp folder.
std::unique_ptr<store::MainDb> openMainDatabaseForTools(std::string *error = nullptr);

} // namespace zudora
