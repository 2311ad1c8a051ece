// The process-wide state, one explicit object created at start-up and handed
// to whoever needs it (no scattered globals). Texts are GBK.
#pragma once
#include <atomic>
#include <filesystem>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <unordered_set>

#include "store/catalogue.h"

namespace zudora {

struct AppState {
    // Workspace: "<base>/zudora"; `primaryBase` tells whether the primary base
    // (the counterpart of drive D:) was taken, else the temporary-folder fallback.
    std::filesystem::path workspace;
    bool primaryBase = true;
    // What went wrong while preparing the workspace files (UTF-8), "" when nothing.
    std::string preparationProblem;
    // Where the carried image and its digests lie (set with the workspace), and
    // whether the start checks every page of the main database besides them.
    std::filesystem::path carriedDir;
    bool fullDatabaseCheck = false;

    std::string currentSurname;
    int roundsPerRun = 400;
    std::unordered_set<std::string> producedNames;
    bool generationRunning = false;
    std::string selectedName;

    // Shared stop flag of the list-filling tool windows.
    std::atomic<bool> stopFlag{false};

    // The reference-table check of an existing workspace's main database, begun
    // on a thread of its own while the window is built (startEarlyReferenceCheck),
    // and the file as it was when the check began: openDatabases takes its answer
    // when the file is still that one and checks again itself otherwise.
    struct EarlyCheck {
        std::filesystem::path file;
        std::string identity;
        std::future<std::optional<std::string>> problem;   // nullopt: no answer for this file
    } earlyCheck;

    // Databases opened by the GUI thread; other threads open their own MainDb.
    std::unique_ptr<store::MainDb> mainDb;
    std::unique_ptr<store::WorkDb> workDb;

    // Origin of the current surname, replaced as a whole: readers see either
    // the old or the new text, never a half-written one.
    std::string surnameOriginText() const {
        auto p = std::atomic_load(&origin_);
        return p ? *p : std::string();
    }
    void setSurnameOriginText(std::string text) {
        std::atomic_store(&origin_, std::make_shared<const std::string>(std::move(text)));
    }
    // Each origin lookup takes a ticket; only the newest lookup may publish,
    // so a slow background lookup never overwrites a later one. The check and
    // the store are one step under a lock: a lookup that was newest when it
    // checked cannot publish after a newer one did.
    std::atomic<unsigned long long> originTicket{0};
    bool publishSurnameOrigin(unsigned long long ticket, std::string text) {
        std::lock_guard<std::mutex> lock(originPublish_);
        if (originTicket.load() != ticket) return false;
        setSurnameOriginText(std::move(text));
        return true;
    }

    // Workspace paths.
    std::filesystem::path dataDir() const { return workspace / "data"; }
    std::filesystem::path mainDbPath() const { return dataDir() / "data.dll"; }
    std::filesystem::path workDbPath() const { return workspace / "temp.dll"; }
    std::filesystem::path iniPath() const { return dataDir() / "zudora.ini"; }

private:
    std::shared_ptr<const std::string> origin_;
    std::mutex originPublish_;

public:
    // The background origin lookup; joined before a new one starts and when
    // the state goes away (a lookup takes milliseconds). Declared last so it
    // is joined before anything it writes is destroyed.
    std::jthread originThread;
};

} // namespace zudora
