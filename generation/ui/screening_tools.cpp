#include "generation/ui/screening_tools.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "app/ui/main_window.h"
#include "app/ui/qt_text.h"
#include "calendar/ui/birth_chart_window.h"
#include "favorites/ui/list_export.h"
#include "generation/combination.h"
#include "generation/poetry.h"
#include "generation/screening.h"
#include "generation/ui/screening_windows.h"
#include "naming/numerology.h"
#include "naming/ui/score_window.h"

namespace zudora::ui {
namespace {

QString U8(const char *s) { return QString::fromUtf8(s); }

constexpr std::size_t kBatch = 64;   // rows handed to the GUI thread at a time

} // namespace

// ------------------------------------------------------------ ListFiller ----

ListFiller::ListFiller(QTreeWidget *list, QObject *parent) : QObject(parent), list_(list) {}

ListFiller::~ListFiller() {
    worker_.request_stop();
    if (worker_.joinable()) worker_.join();
}

void ListFiller::start(std::size_t count, std::function<store::NameRecord(std::size_t)> rowOf,
                       const std::atomic<bool> *stop) {
    // A fill still going is ended first; its rows, still queued, carry the
    // old run number and are dropped.
    worker_.request_stop();
    if (worker_.joinable()) worker_.join();
    const unsigned run = ++run_;
    rowNumber_ = 0;
    running_ = true;
    auto deliver = [this, run](std::vector<store::NameRecord> rows) {
        QMetaObject::invokeMethod(
            this,
            [this, run, rows = std::move(rows)] {
                if (run != run_ || !list_) return;
                for (const auto &r : rows) appendScreeningRow(list_, r, ++rowNumber_);
            },
            Qt::QueuedConnection);
    };
    worker_ = std::jthread([this, run, count, rowOf = std::move(rowOf), stop, deliver](std::stop_token st) {
        std::vector<store::NameRecord> batch;
        for (std::size_t i = 0; i < count; ++i) {
            if (st.stop_requested() || (stop && stop->load())) break;
            batch.push_back(rowOf(i));
            if (batch.size() == kBatch) deliver(std::exchange(batch, {}));
        }
        if (!batch.empty()) deliver(std::move(batch));
        QMetaObject::invokeMethod(
            this,
            [this, run] {
                if (run != run_) return;
                running_ = false;
                emit finished();
            },
            Qt::QueuedConnection);
    });
}

void ListFiller::finish() {
    if (worker_.joinable()) worker_.join();
}

// ------------------------------------------------------- attribute view ----

AttributeViewWindow::AttributeViewWindow(MainWindow &w) : QWidget(nullptr, Qt::Window), w_(w) {
    setObjectName("AttributeViewWindow");
    setWindowTitle(U8("查看各名字属性"));
    setAttribute(Qt::WA_DeleteOnClose);
    resize(786, 503);
    auto *lay = new QVBoxLayout(this);
    lay->setContentsMargins(3, 3, 3, 32);
    list_ = attributeColumnsList(this, "超级列表框查看各名字属性");
    lay->addWidget(list_);
    filler_ = new ListFiller(list_, this);
    connect(list_, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem *item) {
        if (auto name = g(item->text(1)); name && !name->empty()) reportName(w_, *name);
    });

    AppState &state = w.state();
    w.hide();
    state.stopFlag = false;
    std::vector<std::string> names;
    if (auto *classic = w.findChild<QListWidget *>(U8("超级列表框经典模式")))
        for (int i = 0; i < classic->count(); ++i)
            if (auto n = g(classic->item(i)->text())) names.push_back(*n);
    if (!state.mainDb) return;
    auto talents = naming::ThreeTalentTable::forDb(*state.mainDb);
    const std::string surname = state.currentSurname;
    const std::size_t count = names.size();
    filler_->start(
        count,
        [names = std::move(names), talents, surname](std::size_t i) {
            return generation::AttributeRecord(names[i], surname, *talents);
        },
        &state.stopFlag);
}

AttributeViewWindow::~AttributeViewWindow() = default;

void AttributeViewWindow::closeEvent(QCloseEvent *e) {
    w_.show();
    w_.state().stopFlag = true;
    filler_->finish();   // the worker sees the flag at its next row
    e->accept();
}

// -------------------------------------------------------- the controller ----

ScreeningTools::ScreeningTools(MainWindow &w) : QObject(&w), w_(w) {
    setObjectName("ScreeningTools");
    buildCombinationControls();
}

ScreeningTools::~ScreeningTools() {
    // The tool windows are top-level windows of their own; they go with the main window.
    delete screening_.data();
    delete auspicious_.data();
    delete attributes_.data();
}

void ScreeningTools::buildCombinationControls() {
    QWidget *page = w_.findChild<QWidget *>("page6");
    auto *list = w_.findChild<QTreeWidget *>(U8("超级列表框组合模式"));
    if (!page || !list) return;
    auto *lay = qobject_cast<QVBoxLayout *>(page->layout());
    if (!lay) return;

    auto *top = new QHBoxLayout;
    auto *text = new QLineEdit(U8("在此输入自选字"), page);
    text->setObjectName(U8("编辑框组合模式字"));
    auto *go = new QPushButton(U8("生成名字"), page);
    go->setObjectName(U8("按钮组合模式生成"));
    auto *hintBox = new QGroupBox(U8("提示："), page);
    hintBox->setObjectName(U8("分组框14"));
    auto *hl = new QVBoxLayout(hintBox);
    auto *hint = new QLabel(U8("请输入要用于取名的汉字。格式随意，软件会智能提取汉字。"), hintBox);
    hint->setObjectName(U8("标签35"));
    hl->addWidget(hint);
    top->addWidget(text, 2);
    top->addWidget(go);
    top->addWidget(hintBox, 3);
    lay->insertLayout(1, top);

    auto *transfer = new QPlainTextEdit(page);
    transfer->setObjectName(U8("编辑框组合模式临时用"));
    transfer->hide();

    auto *exportButton = new QPushButton(U8("导出名字"), page);
    exportButton->setObjectName(U8("按钮导出名字1"));
    if (auto *row = qobject_cast<QHBoxLayout *>(lay->itemAt(lay->count() - 1)->layout())) row->addWidget(exportButton);
    connect(exportButton, &QPushButton::clicked, this, [this, list] {
        ExportListWithDialog(&w_, list, w_.findChild<QProgressBar *>(U8("进度条导出名字")));
    });

    enableHeaderSorting(list);
    combination_ = new ListFiller(list, this);
    connect(go, &QPushButton::clicked, this, &ScreeningTools::combine);
    connect(text, &QLineEdit::returnPressed, this, &ScreeningTools::combine);
}

void ScreeningTools::combine() {
    auto *list = w_.findChild<QTreeWidget *>(U8("超级列表框组合模式"));
    auto *text = w_.findChild<QLineEdit *>(U8("编辑框组合模式字"));
    auto *transfer = w_.findChild<QPlainTextEdit *>(U8("编辑框组合模式临时用"));
    auto *surnameBox = w_.findChild<QLineEdit *>(U8("编辑框姓氏"));
    if (!list || !text || !transfer || !surnameBox || !combination_) return;
    AppState &state = w_.state();
    list->clear();
    transfer->clear();
    // Characters GBK lacks cannot be name characters; they are dropped like punctuation.
    const std::string characters = generation::ExtractCharacters(gbk::G(text->text().toStdString()));
    const std::string surname = gbk::withoutBlanks(gbk::G(surnameBox->text().toStdString()));
    if (surname.empty()) {
        // Without a surname the names and their grids would mean nothing.
        QMessageBox::information(&w_, w_.windowTitle(), U8("请先在“宝宝信息设置”里填写姓氏。"));
        w_.showPage(1);
        surnameBox->setFocus();
        return;
    }
    if (auto problem = generation::PairPoolProblem(gbk::charCount(characters)); !problem.empty()) {
        QMessageBox::information(&w_, w_.windowTitle(), QString::fromStdString(problem));
        return;
    }
    state.currentSurname = gbk::G(surnameBox->text().toStdString());
    auto names = generation::CombinationNames(characters, surname);
    QString lines;
    for (const auto &n : names) lines += q(n) + "\r\n";
    transfer->setPlainText(lines);
    if (!state.mainDb) return;
    auto talents = naming::ThreeTalentTable::forDb(*state.mainDb);
    combination_->start(names.size(), [names, talents, surname](std::size_t i) {
        return generation::AttributeRecord(names[i], surname, *talents);
    });
}

SuperScreeningWindow *ScreeningTools::openSuperScreening(const ScreeningSource &source) {
    if (!screening_) screening_ = new SuperScreeningWindow(w_);
    screening_->setSource(source);
    screening_->show();
    screening_->raise();
    screening_->activateWindow();
    return screening_;
}

SuperAuspiciousWindow *ScreeningTools::openSuperAuspicious(const ScreeningSource &source) {
    if (!auspicious_) auspicious_ = new SuperAuspiciousWindow(w_);
    auspicious_->setSource(source);
    auspicious_->show();
    auspicious_->raise();
    auspicious_->activateWindow();
    return auspicious_;
}

AttributeViewWindow *ScreeningTools::openAttributeView() {
    if (!attributes_) attributes_ = new AttributeViewWindow(w_);
    attributes_->show();
    attributes_->raise();
    return attributes_;
}

ScreeningTools *installScreeningTools(MainWindow &w) {
    auto *tools = new ScreeningTools(w);
    auto connectButton = [&w, tools](const char *name, auto slot) {
        if (auto *b = w.findChild<QPushButton *>(U8(name))) QObject::connect(b, &QPushButton::clicked, tools, slot);
    };
    // Each page's buttons screen that page's list.
    const ScreeningSource combination{U8(kCombinationList)};
    connectButton("超级筛选_高分", [tools] { tools->openSuperScreening(); });
    connectButton("按钮超级筛选", [tools, combination] { tools->openSuperScreening(combination); });
    connectButton("超吉筛选_高分", [tools] { tools->openSuperAuspicious(); });
    connectButton("按钮超吉筛选", [tools, combination] { tools->openSuperAuspicious(combination); });
    connectButton("按钮查看各名字五行属性", [tools] { tools->openAttributeView(); });
    w.setHook("superScreening",
              [tools](MainWindow &m) { tools->openSuperScreening(ScreeningSource::ofCurrentPage(m)); });
    w.setHook("superAuspicious",
              [tools](MainWindow &m) { tools->openSuperAuspicious(ScreeningSource::ofCurrentPage(m)); });
    w.setHook("attributeView", [tools](MainWindow &) { tools->openAttributeView(); });
    w.setHook("combination", [](MainWindow &m) {
        if (auto *e = m.findChild<QLineEdit *>(U8("编辑框组合模式字"))) {
            e->setFocus();
            e->selectAll();
        }
    });
    QPointer<ScreeningTools> guard(tools);
    BirthChartWindow::setFillElementsAction([guard](QWidget *chart, const std::vector<std::string> &lacking) {
        if (!guard) return;
        if (auto *d = qobject_cast<QDialog *>(chart)) d->accept();
        guard->openSuperScreening()->elements().requireElements(lacking);
    });
    BirthChartWindow::setFillFavourableAction([guard](QWidget *chart, const std::vector<std::string> &favourable) {
        if (!guard) return;
        if (auto *d = qobject_cast<QDialog *>(chart)) d->accept();
        guard->openSuperScreening()->elements().requireFavourable(favourable);
    });
    return tools;
}

} // namespace zudora::ui
