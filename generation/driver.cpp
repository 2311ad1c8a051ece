/*
 * Runs the generation loop of the classic, high-score and star modes, and turns each mode into a
 * plan and a list layout for the window. RunGeneration builds a CompositionContext over the
 * caller's surname, produced-name set and name list. It calls ComposeCandidate once per round
 * inside one transaction, then reads the list back after the running flag is cleared.
 * PlanGenerate, ResultColumns and ResultRow depend only on their arguments.
 */
#include "generation/driver.h"

#include "base/gbk.h"
#include "naming/name_readings.h"

namespace zudora::generation {

const std::string &RunningMessage() {
    static const std::string m = gbk::G("名字生成中……");
    return m;
}

const std::string &HintText() {
    static const std::string m = gbk::G("提示：双击名字可以看到详细解释  右键点击可以使用更多的功能");
    return m;
}

namespace {
// Sets a flag for the lifetime of the guard.
struct RunningGuard {
    // The destructor clears the flag even when a round throws, so a failed run does not leave
    // later runs refused.
    bool &flag;
    explicit RunningGuard(bool &f) : flag(f) { flag = true; }
    ~RunningGuard() { flag = false; }
};
} // namespace

GenerationOutcome RunGeneration(const RunTarget &t, const CompositionSettings &settings, std::mt19937 &rng,
                                const RoundCallback &afterRound, const AvoidList *avoid) {
    GenerationOutcome out;
    if (t.running) {
        out.refused = true;
        return out;
    }
    store::NameList &work = t.names;
    // This list is loaded only when no list is passed. It is declared before ctx, so the pointer
    // stored in ctx.avoid stays valid for the whole run.
    const AvoidList workspaceAvoid = avoid ? AvoidList() : AvoidList::load(t.dataDir);
    CompositionContext ctx{t.currentSurname, t.producedNames, work, t.talents};
    ctx.avoid = avoid ? avoid : &workspaceAvoid;
    ctx.elements = t.elements;
    {
        RunningGuard running(t.running);
        // Every kept name is read (its pinyin), a few word lookups each.
        naming::NameReadings::standard().indexForManyLookups();
        // One transaction for the whole run, the emptying included: the rows of
        // a run replace the last run's together, at the cost of one journal
        // write instead of one per statement.
        bool inTransaction = work.begin();
        work.deleteAllNames();
        for (int i = 1; i <= t.rounds; ++i) {
            Candidate c = ComposeCandidate(ctx, settings, rng);
            // Only the first conflict and the first avoid notice of the run are kept, so the
            // window shows each once however many rounds hit it.
            if (!c.message.empty() && out.conflictMessage.empty()) out.conflictMessage = c.message;
            if (!c.avoidNotice.empty() && out.avoidNotice.empty()) out.avoidNotice = c.avoidNotice;
            if (c.stored) ++out.stored;
            out.rounds = i;
            // The callback runs after out.rounds is updated. The settings object is read again in
            // the next round, so changes the callback makes to it take effect.
            if (afterRound) afterRound(i);
        }
        if (inTransaction) work.commit();
    }
    // This read comes after the guard's scope ends, so running is already false when the list is
    // read.
    out.names = work.namesByScore();
    return out;
}

GeneratePlan PlanGenerate(GenerationMode mode, bool surnameEmpty) {
    GeneratePlan p;
    auto needSurname = [&](GenerateAction act, int page, const char *list) {
        // With an empty surname, every mode that calls this goes to page 1 instead, and the run
        // action, page and list are not set.
        if (surnameEmpty) {
            p.action = GenerateAction::AskSurname;
            p.page = 1;
            return;
        }
        p.action = act;
        p.page = page;
        p.list = list;
    };
    switch (mode) {
    case GenerationMode::Classic:
        p.setStatusStart = true;
        p.statusStart = gbk::G("正在生成经典名字，数据量较大，请稍候....");
        p.setHint = true;
        needSurname(GenerateAction::Run, 7, "超级列表框经典模式");
        // The end text is applied only when the run goes ahead; for classic it stays empty, while
        // high-score and star set ".".
        p.setStatusEnd = p.action == GenerateAction::Run;
        break;
    case GenerationMode::HighScore:
        p.setStatusStart = true;
        p.statusStart = gbk::G("正在生成高分名字，数据量较大，请稍候.....");
        p.setHint = true;
        needSurname(GenerateAction::Run, 5, "超级列表框高分模式");
        p.setStatusEnd = p.action == GenerateAction::Run;
        p.statusEnd = ".";
        break;
    case GenerationMode::Star:
        p.setStatusStart = true;
        p.statusStart = gbk::G("正在生成明星名字，数据量较大，请稍候......");
        p.setHint = true;
        needSurname(GenerateAction::RunStarIfSexChosen, 9, "超级列表框明星模式");
        p.setStatusEnd = p.action == GenerateAction::RunStarIfSexChosen;
        p.statusEnd = ".";
        break;
    case GenerationMode::Combination:
        needSurname(GenerateAction::ShowCombinationPage, 6, "");
        p.setHint = p.action == GenerateAction::ShowCombinationPage;
        break;
    case GenerationMode::Poetry:
        needSurname(GenerateAction::OpenPoetryWindow, -1, "");
        break;
    // English and nickname modes open their windows without checking the surname.
    case GenerationMode::English: p.action = GenerateAction::OpenEnglishWindow; break;
    case GenerationMode::Nickname: p.action = GenerateAction::OpenNicknameWindow; break;
    case GenerationMode::None: break;
    }
    return p;
}

std::vector<ListColumn> ResultColumns(GenerationMode mode) {
    auto G = [](const char *s) { return gbk::G(s); };
    switch (mode) {
    case GenerationMode::HighScore:
        return {{G("序号"), 50}, {G("名字"), 90}, {G("汉字拼音"), 120}, {G("汉字五行"), 120},
                {G("汉字笔画"), 90}, {G("康熙笔画"), 90}, {G("五格_天人地外总"), 150}, {G("评分"), 50}};
    case GenerationMode::Star:
        return {{G("名字"), 100}, {G("汉字拼音"), 130}, {G("汉字五行"), 120}, {G("汉字笔画"), 90},
                {G("康熙笔画"), 90}, {G("五格"), 160}, {G("评分"), 60}};
    default:
        return {};
    }
}

std::vector<std::string> ResultRow(GenerationMode mode, const store::NameRecord &r, int rowNumber) {
    switch (mode) {
    // Classic rows are the bare name, matching ResultColumns giving no columns for that mode.
    case GenerationMode::Classic: return {r.name};
    case GenerationMode::HighScore:
        return {std::to_string(rowNumber), r.name, r.pinyin, r.elements, r.strokes, r.kangxi, r.grids,
                std::to_string(r.score)};
    case GenerationMode::Star:
        return {r.name, r.pinyin, r.elements, r.strokes, r.kangxi, r.grids, std::to_string(r.score)};
    default: return {};
    }
}

} // namespace zudora::generation
