#include "generation/ui/name_tools.h"

#include <QApplication>
#include <QButtonGroup>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <chrono>

#include "app/app_state.h"
#include "app/ui/main_window.h"
#include "generation/ui/paced_events.h"
#include "app/ui/qt_text.h"
#include "generation/english_names.h"
#include "generation/ui/list_sort.h"
#include "generation/ui/poetry_window.h"

namespace zudora::ui {
namespace {

QString u(const char *utf8) { return QString::fromUtf8(utf8); }

void showMain(QPointer<MainWindow> &main) {
    if (!main) return;
    main->showNormal();
    main->activateWindow();
}

} // namespace

// ------------------------------------------------------------ nicknames ----

NicknameWindow::NicknameWindow(MainWindow &main, QWidget *parent)
    : QWidget(parent), main_(&main), state_(main.state()),
      rng_(static_cast<std::mt19937::result_type>(std::chrono::high_resolution_clock::now().time_since_epoch().count())) {
    setObjectName("NicknameWindow");
    setWindowTitle(u("取小名"));
    resize(900, 600);
    if (state_.mainDb) verdicts_ = generation::NicknameVerdicts::fromRows(state_.mainDb->allN81());

    auto *root = new QVBoxLayout(this);
    auto *intro = new QLabel(u("“小名”一般只在家庭和亲朋好友之间使用。但“小名”却是我们“尊姓大名”的前身。"
                               "同一小名，不同人使用，数里评价不同"),
                             this);
    intro->setWordWrap(true);
    root->addWidget(intro);

    auto *shapeRow = new QHBoxLayout;
    const char *names[3] = {"单选框AA型", "单选框小A型", "单选框A儿型"};
    const char *captions[3] = {"【AA型】", "【小A型】", "【A儿型】"};
    const char *examples[3] = {"如(贝贝)", "如(小宇)", "如(花儿)"};
    auto *group = new QButtonGroup(this);
    for (int i = 0; i < 3; ++i) {
        shapes_[i] = new QRadioButton(u(captions[i]), this);
        shapes_[i]->setObjectName(u(names[i]));
        group->addButton(shapes_[i]);
        shapeRow->addWidget(shapes_[i]);
        shapeRow->addWidget(new QLabel(u(examples[i]), this));
        shapeRow->addSpacing(16);
    }
    shapes_[0]->setChecked(true);
    generateButton_ = new QPushButton(u("生成"), this);
    generateButton_->setObjectName(u("按钮生成"));
    shapeRow->addWidget(generateButton_);
    shapeRow->addStretch(1);
    root->addLayout(shapeRow);

    auto *ownRow = new QHBoxLayout;
    own_ = new QLineEdit(this);
    own_->setObjectName(u("编辑框1"));
    own_->installEventFilter(this);
    auto *test = new QPushButton(u("自定义测算"), this);
    test->setObjectName(u("按钮自定义测算"));
    ownRow->addWidget(own_, 1);
    ownRow->addWidget(test);
    ownRow->addStretch(2);
    root->addLayout(ownRow);

    list_ = new QTreeWidget(this);
    list_->setObjectName(u("超级列表框1"));
    list_->setRootIsDecorated(false);
    list_->setHeaderLabels({u("序号"), u("小名"), u("拼音"), u("五行"), u("笔画"), u("数理"), u("吉凶")});
    const int widths[7] = {46, 70, 110, 70, 90, 420, 50};
    for (int i = 0; i < 7; ++i) list_->setColumnWidth(i, widths[i]);
    root->addWidget(list_, 1);

    connect(generateButton_, &QPushButton::clicked, this, &NicknameWindow::generate);
    connect(test, &QPushButton::clicked, this, &NicknameWindow::testOwn);
    connect(list_, &QTreeWidget::itemDoubleClicked, this, [](QTreeWidgetItem *item) {
        QApplication::clipboard()->setText(item->text(1) + "  " + item->text(2) + "  " + item->text(5) + "  " +
                                           item->text(6));
    });
}

void NicknameWindow::addRow(int i, const generation::NicknameRow &r) {
    list_->addTopLevelItem(new QTreeWidgetItem(QStringList{QString::number(i), q(r.nickname), q(r.pinyin),
                                                           q(r.elements), q(r.formula), q(r.verdict), q(r.grade)}));
}

void NicknameWindow::generate() {
    if (running_) return;
    list_->clear();
    state_.stopFlag = false;
    int shape = -1;
    for (int i = 0; i < 3; ++i)
        if (shapes_[i]->isChecked()) shape = i;
    std::string surname = state_.currentSurname;
    if (surname.empty() && main_)
        if (auto *box = main_->findChild<QLineEdit *>(u("编辑框姓氏"))) surname = g(box->text()).value_or(std::string());
    const int g = generation::SurnameKangxi(surname);
    running_ = true;
    PacedEvents letEventsRun;
    if (shape >= 0) {
        for (int i = 1; i <= 300 && !state_.stopFlag; ++i) {
            generateButton_->setEnabled(false);
            addRow(i, generation::ComposeNickname(static_cast<generation::NicknameShape>(shape),
                                                  generation::DrawNicknameCharacter(rng_), g, verdicts_));
            letEventsRun();
        }
    }
    generateButton_->setEnabled(true);
    state_.stopFlag = true;
    running_ = false;
    SortListByColumn(list_, 6);
}

void NicknameWindow::testOwn() {
    own_->show();
    own_->setFocus();
    list_->clear();
    if (own_->text().isEmpty()) return;
    std::string error;
    auto text = g(own_->text(), &error);
    if (!text) {
        QMessageBox::warning(this, windowTitle(), QString::fromStdString(error));
        return;
    }
    std::string surname = state_.currentSurname;
    if (surname.empty() && main_)
        if (auto *box = main_->findChild<QLineEdit *>(u("编辑框姓氏"))) surname = g(box->text()).value_or(std::string());
    addRow(1, generation::TestNickname(*text, generation::SurnameKangxi(surname), verdicts_));
}

bool NicknameWindow::eventFilter(QObject *watched, QEvent *event) {
    if (watched == own_ && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton)
        own_->clear();
    return QWidget::eventFilter(watched, event);
}

void NicknameWindow::closeEvent(QCloseEvent *e) {
    // A run in progress finishes first; then the window closes.
    if (running_) {
        e->ignore();
        return;
    }
    showMain(main_);
    QWidget::closeEvent(e);
}

// -------------------------------------------------------- English names ----

EnglishNameWindow::EnglishNameWindow(MainWindow &main, QWidget *parent)
    : QWidget(parent), main_(&main), state_(main.state()) {
    setObjectName("EnglishNameWindow");
    setWindowTitle(u("取英文名"));
    resize(760, 560);
    auto *root = new QVBoxLayout(this);

    auto *input = new QGroupBox(u("输入中文姓名"), this);
    auto *row = new QHBoxLayout(input);
    surname_ = new QLineEdit(input);
    surname_->setObjectName(u("编辑框取英文名姓"));
    given_ = new QLineEdit(input);
    given_->setObjectName(u("编辑框取英文名名"));
    male_ = new QRadioButton(u("男"), input);
    male_->setObjectName(u("单选框取英文名男"));
    female_ = new QRadioButton(u("女"), input);
    female_->setObjectName(u("单选框取英文名女"));
    // Every initial can be chosen, also I, U and V, which begin no pinyin.
    letter_ = new QComboBox(input);
    letter_->setObjectName(u("组合框取英文名首字母"));
    for (char c = 'A'; c <= 'Z'; ++c) letter_->addItem(QString(QChar(c)));
    letter_->setCurrentIndex(-1);
    letter_->setMinimumContentsLength(2);
    letter_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    letter_->setToolTip(u("英文名的首字母：默认为名字拼音的首字母，也可另选"));
    auto *generate = new QPushButton(u("生成"), input);
    generate->setObjectName(u("按钮取英文名生成"));
    row->addWidget(new QLabel(u("姓："), input));
    row->addWidget(surname_);
    row->addWidget(new QLabel(u("名："), input));
    row->addWidget(given_);
    row->addWidget(new QLabel(u("性别："), input));
    row->addWidget(male_);
    row->addWidget(female_);
    row->addWidget(new QLabel(u("首字母："), input));
    row->addWidget(letter_);
    row->addWidget(generate);
    root->addWidget(input);

    auto *names = new QGroupBox(u("英文名"), this);
    auto *box = new QVBoxLayout(names);
    list_ = new QListWidget(names);
    list_->setObjectName(u("超级列表框1"));
    box->addWidget(list_);
    root->addWidget(names, 1);

    if (auto *mainSurname = main.findChild<QLineEdit *>(u("编辑框姓氏"))) surname_->setText(mainSurname->text());
    // The sex of the profile is the likely choice.
    if (auto *m = main.findChild<QRadioButton *>(u("单选框男")); m && m->isChecked()) male_->setChecked(true);
    if (auto *f = main.findChild<QRadioButton *>(u("单选框女")); f && f->isChecked()) female_->setChecked(true);
    connect(generate, &QPushButton::clicked, this, &EnglishNameWindow::generate);
    connect(given_, &QLineEdit::returnPressed, this, &EnglishNameWindow::generate);
    connect(given_, &QLineEdit::textChanged, this, &EnglishNameWindow::followGivenName);
}

void EnglishNameWindow::followGivenName() {
    char letter = 0;
    if (auto given = g(given_->text().trimmed(), nullptr)) letter = generation::EnglishKeyLetter(*given);
    letter_->setCurrentIndex(letter ? letter - 'A' : -1);
}

EnglishNameWindow::~EnglishNameWindow() { state_.stopFlag = true; }

void EnglishNameWindow::generate() {
    if (surname_->text().trimmed().isEmpty()) {
        surname_->setFocus();
        QMessageBox::information(this, windowTitle(), q(generation::AskSurnameMessage()));
        return;
    }
    if (given_->text().trimmed().isEmpty()) {
        given_->setFocus();
        QMessageBox::information(this, windowTitle(), q(generation::AskGivenNameMessage()));
        return;
    }
    const auto &lists = generation::EnglishNameLists::standard();
    const std::vector<generation::EnglishName> *list =
        male_->isChecked() ? &lists.male() : female_->isChecked() ? &lists.female() : nullptr;
    if (!list) return;
    std::string error;
    auto given = g(given_->text().trimmed(), &error);
    if (!given) {
        QMessageBox::warning(this, windowTitle(), QString::fromStdString(error));
        return;
    }
    list_->clear();
    state_.stopFlag = false;
    const char letter = generation::EnglishLetter(letter_->currentText().toStdString());
    PacedEvents letEventsRun;
    for (const auto &n : generation::EnglishNamesFor(*list, letter)) {
        if (state_.stopFlag) break;
        list_->addItem(q(n.line()));
        letEventsRun();
    }
}

void EnglishNameWindow::closeEvent(QCloseEvent *e) {
    state_.stopFlag = true;
    showMain(main_);
    QWidget::closeEvent(e);
}

// ------------------------------------------------------------ installer ----

namespace {

template <class Window> void openTool(MainWindow &w, const char *objectName) {
    if (auto *open = qobject_cast<Window *>(
            [&]() -> QWidget * {
                for (QWidget *top : QApplication::topLevelWidgets())
                    if (top->objectName() == QLatin1String(objectName) && top->isVisible()) return top;
                return nullptr;
            }())) {
        open->raise();
        open->activateWindow();
        return;
    }
    auto *win = new Window(w);
    win->setAttribute(Qt::WA_DeleteOnClose);
    // The tool goes with the workbench.
    QObject::connect(&w, &QObject::destroyed, win, [win] { delete win; });
    win->show();
    w.hide();
}

} // namespace

void installNameTools(MainWindow &w) {
    w.setHook("poetry", [](MainWindow &m) { openTool<PoetryWindow>(m, "PoetryWindow"); });
    w.setHook("nickname", [](MainWindow &m) { openTool<NicknameWindow>(m, "NicknameWindow"); });
    w.setHook("english", [](MainWindow &m) { openTool<EnglishNameWindow>(m, "EnglishNameWindow"); });
}

} // namespace zudora::ui
