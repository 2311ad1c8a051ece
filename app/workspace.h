// Start-up work on the file system: choosing the workspace, writing what the
// program carries into it, opening the two databases, and the background
// surname-origin lookup.
#pragma once
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "app/app_state.h"
#include "base/paths.h"   // toolCacheDir()
#include "naming/numerology.h"

namespace zudora {

struct WorkspaceOptions {
    std::filesystem::path primaryBase;   // $ZUDORA_HOME, else $XDG_DATA_HOME, else ~/.local/share
    std::filesystem::path fallbackBase;  // the temporary folder
    std::filesystem::path programDir;    // holds the run.ini reset marker
    std::filesystem::path carriedDir;    // data.pak and 姓氏起源.htm as the build staged them
    bool reset = false;                  // --reset-workspace
    bool fullDatabaseCheck = false;      // --check-database: every page of data.dll at this start
    // The command-line tools make a workspace as the workbench would but
    // leave its reset marker (run.ini) for the workbench to act on.
    bool ignoreResetMarker = false;

    static WorkspaceOptions defaults();

    // <primaryBase>/zudora; empty when the base is empty or relative (a
    // relative base would put the workspace, and a reset, in whatever folder
    // the program was started from).
    std::filesystem::path primaryWorkspace() const;
    // <fallbackBase>/zudora-<uid>: the temporary folder is shared, so the
    // fallback is per user and used only while ensurePrivateDir() accepts it.
    std::filesystem::path fallbackWorkspace() const;
};

// The workspace a start has set up, for the command-line tools: the primary
// when it holds a data folder, else the fallback when it holds one and
// ensurePrivateDir() accepts it (a folder someone else planted in the shared
// temporary folder is never taken). Empty when there is none yet.
std::filesystem::path existingWorkspace(const WorkspaceOptions &opt);

// Name of the file that marks a folder as a workspace this program made; a
// reset deletes only folders that carry it (or the files of a workspace made
// before the marker existed: data/1.txt and data/data.dll).
inline constexpr const char *kWorkspaceMarker = ".zudora-workspace";
bool isWorkspaceFolder(const std::filesystem::path &dir);

// Outcome of start-up; `message` (UTF-8) is set when start-up stopped early.
struct StartupResult {
    bool mainOpen = false;
    bool workOpen = false;
    std::string message;
};

// Steps before the profile is loaded: the reset marker, the choice of base
// (probe write of data/1.txt), data.dll and 姓氏起源.htm when absent (each
// written through a temporary name, so no partial file survives a failure).
// Returns the problem (UTF-8, also kept in state.preparationProblem) or "".
// A reset keeps the favorites: the rows of 自选列表 and the folder of their
// pages move into the new workspace.
std::string prepareWorkspaceFiles(AppState &state, const WorkspaceOptions &opt);

// On a later start (a workspace with a current data.dll, no reset asked), begins the
// check openDatabases makes of the reference tables on a thread of its own, so that it
// runs while the window is built. openDatabases waits for it and takes its answer only
// when data.dll is still the file that was checked. Nothing happens otherwise.
void startEarlyReferenceCheck(AppState &state, const WorkspaceOptions &opt);

// Steps after the profile is loaded: open data.dll (stop on failure or when
// its reference tables differ from the digests carried with the image, or,
// when there are none or state.fullDatabaseCheck asks, when any page is
// damaged), replace temp.dll with an empty work database, open it and check
// that it can be written (stop when not), set roundsPerRun.
StartupResult openDatabases(AppState &state);

// True when the main database was unpacked from another image than the one
// carried in `carriedDir` (an earlier version's): openDatabases replaces it by
// the carried image, its favorites kept.
bool mainDatabaseIsOutdated(store::MainDb &db, const std::filesystem::path &carriedDir);

// Checks an open main database against the digests carried in `carriedDir`
// (data.digest): the tables named (none without carried digests), and every
// page as well when `full` or when a table differs. "" when sound, else what
// is wrong (UTF-8).
std::string checkMainDatabase(store::MainDb &db, const std::filesystem::path &carriedDir,
                              const std::vector<std::string> &tables, bool full);

// Reads the origin of a surname (spaces removed) through `db`, publishes it in
// state.surnameOriginText() if no later lookup has started, and returns it.
std::string surnameOriginLookup(AppState &state, store::MainDb &db, const std::string &surname);
// The same on a thread of its own with its own connection; not waited for.
void startBackgroundOriginLookup(AppState &state, const std::string &surname);

// Writes the reset marker run.ini into the program folder.
bool requestWorkspaceReset(const std::filesystem::path &programDir);

// What a reset deletes and what it keeps, for the question asked before one
// is requested (UTF-8).
std::string workspaceResetWarning(const WorkspaceOptions &opt);

// For command-line tools: the main database of the workspace when there is one,
// else a private copy unpacked from the carried image into toolCacheDir()
// (base/paths.h).
std::unique_ptr<store::MainDb> openMainDatabaseForTools(std::string *error = nullptr);

// For command-line tools that only score: the three-talent grades of the main
// database openMainDatabaseForTools opens, after its checks. Once a database
// has passed them, the grades are kept with its file identity and the carried
// digests in toolCacheDir(); while the same file is the one to open and
// neither has changed, they come from there and no database is opened. A file
// changed less than `settled` before the check is not recorded: a change in
// the same tick of the file system's clock would not show in its identity.
std::shared_ptr<const naming::ThreeTalentTable> threeTalentsForTools(std::string *error = nullptr,
                                                                    std::chrono::nanoseconds settled = std::chrono::seconds(2));

} // namespace zudora
