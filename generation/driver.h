// The generation run of the classic, high-score and star modes: empty 生成名字,
// compose roundsPerRun candidates, read the table back lowest score first.
// Also, as plain data, what the main generate button does for each mode (which
// page, which list, which status texts), so the window layer only carries it
// out. Texts are GBK.
#pragma once
#include <filesystem>
#include <functional>
#include <random>
#include <unordered_set>
#include <string>
#include <vector>

#include "generation/composition.h"
#include "store/catalogue.h"

namespace zudora::generation {

enum class GenerationMode { None, Classic, HighScore, Combination, Poetry, Star, English, Nickname };

// Message shown when a run is requested while one is going: "名字生成中……".
const std::string &RunningMessage();

// Outcome of RunGeneration.
struct GenerationOutcome {
    bool refused = false;          // a run was going: show RunningMessage(), nothing else happened
    std::string conflictMessage;   // a settings conflict met in the rounds (show it once), else empty
    std::string avoidNotice;       // the fixed character is on the avoid list and was used (say it once)
    int rounds = 0;                // rounds composed
    int stored = 0;                // rows inserted
    std::vector<store::NameRecord> names;   // 生成名字 read back, lowest score first
};

// Called after every round with the round number 1..roundsPerRun; the window
// lets pending events run here (a second request is then refused). The
// settings are read anew for every round, so the callback may update the
// object it passed to follow the live controls.
using RoundCallback = std::function<void(int round)>;

// What a run works on, handed in by the caller (the process state's pieces).
struct RunTarget {
    const naming::ThreeTalentTable &talents;   // the grades every name is scored with
    store::NameList &names;   // the work database, or a list in memory
    std::string &currentSurname;
    std::unordered_set<std::string> &producedNames;
    bool &running;                    // set for the run; a run while it is set is refused
    int rounds = 400;
    std::filesystem::path dataDir;    // the workspace's data folder (its avoid list)
    const ElementPreference *elements = nullptr;   // 按喜用神选字, none when null
};

// One run: refuses while `running` is set; otherwise deletes every row of
// 生成名字, composes `rounds` candidates (all inserts in one transaction),
// clears `running` and reads the table back.
// Names holding a character of the avoid list are not stored: the list is
// `avoid` when given, else the workspace's list (AvoidList::load).
GenerationOutcome RunGeneration(const RunTarget &target, const CompositionSettings &settings, std::mt19937 &rng,
                                const RoundCallback &afterRound = {}, const AvoidList *avoid = nullptr);

// ---- What the main generate button (按钮生成) does ----

enum class GenerateAction {
    Nothing,              // no mode checked
    AskSurname,           // the mode needs a surname and the box is empty: show page 1, focus 编辑框姓氏
    Run,                  // show `page`, set currentSurname, empty `list`, RunGeneration into it
    RunStarIfSexChosen,   // as Run, but the rounds run only when a sex radio button is checked
    ShowCombinationPage,  // show page 6
    OpenPoetryWindow,
    OpenEnglishWindow,
    OpenNicknameWindow,
};

struct GeneratePlan {
    GenerateAction action = GenerateAction::Nothing;
    bool setStatusStart = false;
    std::string statusStart;       // 状态条1 text before the run
    bool setStatusEnd = false;
    std::string statusEnd;         // 状态条1 text after the run ("" or ".")
    bool setHint = false;          // set 标签使用提示 to HintText()
    int page = -1;                 // page of 高级选择夹1 to show, -1 none
    const char *list = "";         // objectName of the result list
};

// The plan for a mode, given whether the surname box is empty. The surname
// origin lookup runs before any of it (the window does that).
GeneratePlan PlanGenerate(GenerationMode mode, bool surnameEmpty);

// "提示：双击名字可以看到详细解释  右键点击可以使用更多的功能"
const std::string &HintText();

// ---- Result lists of the three modes ----

struct ListColumn { std::string title; int width; };   // title GBK, width in pixels

// Columns of the mode's list (the classic list has none: one item per name).
std::vector<ListColumn> ResultColumns(GenerationMode mode);
// Cell texts of one record in the mode's list; rowNumber counts from 1.
std::vector<std::string> ResultRow(GenerationMode mode, const store::NameRecord &r, int rowNumber);

} // namespace zudora::generation
