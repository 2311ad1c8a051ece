#include "generation/ui/generation_actions.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QCoreApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QTreeWidget>
#include <chrono>
#include <optional>

#include "app/app_state.h"
#include "app/generation_run.h"
#include "calendar/birth_chart.h"
#include "app/ui/main_window.h"
#include "generation/ui/paced_events.h"
#include "app/ui/qt_text.h"
#include "app/workspace.h"

namespace zudora::ui {

using generation::GenerateAction;
using generation::GenerationMode;

namespace {

const char *kClassicList = "超级列表框经典模式";
const char *kHighScoreList = "超级列表框高分模式";
const char *kStarList = "超级列表框明星模式";

template <class T> T *child(MainWindow &w, const char *name) { return w.findChild<T *>(QString::fromUtf8(name)); }

bool checked(MainWindow &w, const char *name) {
    auto *r = child<QAbstractButton>(w, name);
    return r && r->isChecked();
}

// The layout a list is filled with follows the list itself: the page buttons
// always fill their own list in its own columns.
GenerationMode modeOfList(const QString &listName) {
    if (listName == QString::fromUtf8(kClassicList)) return GenerationMode::Classic;
    if (listName == QString::fromUtf8(kHighScoreList)) return GenerationMode::HighScore;
    if (listName == QString::fromUtf8(kStarList)) return GenerationMode::Star;
    return GenerationMode::None;
}

void clearList(QAbstractItemView *view) {
    if (auto *t = qobject_cast<QTreeWidget *>(view)) t->clear();
    else if (auto *l = qobject_cast<QListWidget *>(view)) l->clear();
}

void appendRow(QAbstractItemView *view, const std::vector<std::string> &cells) {
    if (cells.empty()) return;
    if (auto *t = qobject_cast<QTreeWidget *>(view)) {
        auto *item = new QTreeWidgetItem;
        for (std::size_t i = 0; i < cells.size(); ++i) item->setText(static_cast<int>(i), q(cells[i]));
        t->addTopLevelItem(item);
    } else if (auto *l = qobject_cast<QListWidget *>(view)) {
        l->addItem(q(cells[0]));
    }
}

// A message that does not stop the caller: the run that is going on keeps
// composing while the user reads it.
void showPassingMessage(MainWindow &w, const QString &text) {
    auto *box = new QMessageBox(QMessageBox::Information, w.windowTitle(), text, QMessageBox::Ok, &w);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
}

} // namespace

GenerationController::GenerationController(MainWindow &w)
    : QObject(&w), w_(w),
      rng_(static_cast<std::mt19937::result_type>(
          std::chrono::high_resolution_clock::now().time_since_epoch().count())) {
    setObjectName("GenerationController");
    if (auto *timer = child<QTimer>(w_, "等待时钟123")) connect(timer, &QTimer::timeout, this, &GenerationController::tick);
}

void GenerationController::tick() {
    auto *bar = child<QProgressBar>(w_, "进度条100");
    if (!bar) return;
    if (bar->value() > 98) bar->setValue(1);
    bar->setValue(bar->value() + 1);
}

GenerationMode GenerationController::checkedMode() const {
    auto &w = const_cast<MainWindow &>(w_);
    struct R { const char *name; GenerationMode mode; } order[] = {
        {"单选框经典模式", GenerationMode::Classic}, {"单选框高分模式", GenerationMode::HighScore},
        {"单选框组合模式", GenerationMode::Combination}, {"单选框诗词模式", GenerationMode::Poetry},
        {"单选框未来之星", GenerationMode::Star}, {"单选框起英文名", GenerationMode::English},
        {"单选框起小名", GenerationMode::Nickname}};
    for (auto &r : order)
        if (checked(w, r.name)) return r.mode;
    return GenerationMode::None;
}

void GenerationController::generate() {
    AppState &state = w_.state();
    auto *surnameBox = child<QLineEdit>(w_, "编辑框姓氏");
    std::string error;
    auto surname = g(surnameBox->text(), &error);
    if (!surname) {
        QMessageBox::warning(&w_, w_.windowTitle(), QString::fromStdString(error));
        return;
    }
    if (state.mainDb) surnameOriginLookup(state, *state.mainDb, *surname);

    const auto plan = generation::PlanGenerate(checkedMode(), surnameBox->text().isEmpty());
    if (plan.setStatusStart) w_.setStatus(q(plan.statusStart));
    if (plan.setHint) w_.setHintCaption(q(generation::HintText()));
    switch (plan.action) {
    case GenerateAction::Nothing: return;
    case GenerateAction::AskSurname:
        w_.showPage(1);
        surnameBox->setFocus();
        return;
    case GenerateAction::Run:
    case GenerateAction::RunStarIfSexChosen: {
        w_.showPage(plan.page);
        state.currentSurname = *surname;
        const QString list = QString::fromUtf8(plan.list);
        if (auto *view = w_.findChild<QAbstractItemView *>(list)) clearList(view);
        if (plan.action == GenerateAction::Run) runInto(list);
        else if (checked(w_, "单选框男") || checked(w_, "单选框女")) starRun();
        if (plan.setStatusEnd) w_.setStatus(q(plan.statusEnd));
        return;
    }
    case GenerateAction::ShowCombinationPage:
        w_.showPage(6);
        w_.runHook("combination");
        return;
    case GenerateAction::OpenPoetryWindow: w_.runHook("poetry"); return;
    case GenerateAction::OpenEnglishWindow: w_.runHook("english"); return;
    case GenerateAction::OpenNicknameWindow: w_.runHook("nickname"); return;
    }
}

void GenerationController::starRun() {
    const auto start = std::chrono::steady_clock::now();
    runInto(QString::fromUtf8(kStarList));
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (auto *l = child<QLabel>(w_, "标签明星模式名字数1")) l->setText("0000");
    if (auto *l = child<QLabel>(w_, "标签37"))
        l->setText(QString::fromUtf8("用时：") + QString::number(seconds, 'f', 2) + QString::fromUtf8("秒"));
}

void GenerationController::runInto(const QString &listName) {
    AppState &state = w_.state();
    auto *view = w_.findChild<QAbstractItemView *>(listName);
    if (!view) return;
    clearList(view);
    if (state.generationRunning || filling_) {
        showPassingMessage(w_, q(generation::RunningMessage()));
        return;
    }

    // The settings as the controls hold them now.
    generation::CompositionSettings settings;
    std::string error;
    auto text = [&](const char *name) -> std::optional<std::string> {
        if (auto *e = child<QLineEdit>(w_, name)) return g(e->text(), &error);
        if (auto *c = child<QComboBox>(w_, name)) return g(c->currentText(), &error);
        return std::string();
    };
    auto surnameBox = text("编辑框姓氏");
    auto length = text("组合框设置名字个数");
    auto position = text("组合框名字限定字位数");
    auto fixedChar = text("编辑框限定字");
    if (!surnameBox || !length || !position || !fixedChar) {
        QMessageBox::warning(&w_, w_.windowTitle(), QString::fromStdString(error));
        return;
    }
    settings.surnameBox = *surnameBox;
    settings.code = generation::CompositionCode(*length, checked(w_, "单选框男"));
    settings.star = checked(w_, "单选框未来之星");
    settings.fixedOn = checked(w_, "选择框自定义名字");
    settings.fixedPosition = *position;
    settings.fixedChar = *fixedChar;

    // 按喜用神选字: the favourable elements of the profile's birth moment.
    std::optional<generation::ElementPreference> favour;
    if (checked(w_, "选择框按喜用神选字")) {
        auto birth = [&](const char *name) { return text(name).value_or(std::string()); };
        const cal::BirthChartReport chart =
            cal::BuildBirthChart(birth("组合框年1"), birth("组合框月1"), birth("组合框日1"), birth("组合框时1"));
        if (!chart.ok) {
            QMessageBox::warning(&w_, w_.windowTitle(), q(chart.lackingText));
            return;
        }
        favour.emplace();
        for (int e : chart.favourable.favourable) favour->favourable[e] = true;
        for (int e : chart.favourable.unfavourable) favour->unfavourable[e] = true;
    }

    auto *progress = child<QWidget>(w_, "分组框19");
    auto *bar = child<QProgressBar>(w_, "进度条100");
    auto *timer = child<QTimer>(w_, "等待时钟123");
    if (bar) bar->setValue(1);
    if (progress) {
        progress->raise();
        progress->show();
    }
    if (timer) timer->start(30);

    auto *count = child<QLabel>(w_, "标签明星模式名字数");
    auto *left = child<QLabel>(w_, "标签明星模式名字数1");
    const int rounds = state.roundsPerRun;
    PacedEvents letEventsRun;
    // The length, sex and mode hold for the whole run; the surname box and the
    // fixed character are read again before every round, as the user may edit
    // them while events run (text GBK cannot hold keeps the last good value).
    auto rereadLiveControls = [&] {
        std::string ignored;
        auto reread = [&](const char *name, std::string &into) {
            if (auto *e = child<QLineEdit>(w_, name))
                if (auto v = g(e->text(), &ignored)) into = *v;
            if (auto *c = child<QComboBox>(w_, name))
                if (auto v = g(c->currentText(), &ignored)) into = *v;
        };
        reread("编辑框姓氏", settings.surnameBox);
        reread("组合框名字限定字位数", settings.fixedPosition);
        reread("编辑框限定字", settings.fixedChar);
        settings.fixedOn = checked(w_, "选择框自定义名字");
    };
    auto outcome = generation::RunGeneration(state, settings, rng_, [&](int i) {
        if (settings.star) {
            if (count) count->setText(QString::number(i) + "0");
            if (left) left->setText(QString::number(rounds - i));
        }
        letEventsRun();
        rereadLiveControls();
    }, nullptr, favour ? &*favour : nullptr);

    // Filling lets window events run too; a second request meanwhile is
    // refused like one during the rounds, so two runs never share a list.
    filling_ = true;
    const GenerationMode layout = modeOfList(listName);
    int row = 0;
    for (const auto &r : outcome.names) {
        appendRow(view, generation::ResultRow(layout, r, ++row));
        letEventsRun();
    }
    filling_ = false;

    if (timer) timer->stop();
    if (progress) progress->hide();
    // A conflict and a fixed character on the avoid list are each said once a run.
    QStringList said;
    if (!outcome.conflictMessage.empty()) said << q(outcome.conflictMessage);
    if (!outcome.avoidNotice.empty()) said << q(outcome.avoidNotice);
    if (!said.isEmpty()) QMessageBox::information(&w_, w_.windowTitle(), said.join('\n'));
}

GenerationController *installGenerationActions(MainWindow &w) {
    auto *c = new GenerationController(w);
    if (auto *b = child<QPushButton>(w, "按钮生成")) QObject::connect(b, &QPushButton::clicked, c, [c] { c->generate(); });
    if (auto *b = child<QPushButton>(w, "按钮经典生成"))
        QObject::connect(b, &QPushButton::clicked, c, [c] { c->runInto(QString::fromUtf8(kClassicList)); });
    if (auto *b = child<QPushButton>(w, "按钮高分模式生成"))
        QObject::connect(b, &QPushButton::clicked, c, [c, &w] {
            if (auto *view = w.findChild<QAbstractItemView *>(QString::fromUtf8(kHighScoreList))) clearList(view);
            c->runInto(QString::fromUtf8(kHighScoreList));
        });
    return c;
}

} // namespace zudora::ui
