#include "lookups/ui/fortune_tools.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QStringList>
#include <QTextBrowser>
#include <QThreadPool>
#include <QVBoxLayout>

#include <atomic>
#include <functional>

#include "app/ui/main_window.h"
#include "app/ui/qt_text.h"
#include "base/atomic_file.h"
#include "lookups/fortune_queries.h"
#include "lookups/fortune_tables.h"
#include "lookups/ganzhi_relations.h"
#include "lookups/offline_fortune.h"
#include "lookups/services.h"
#include "lookups/web_client.h"
#include "naming/numerology.h"
#include "naming/score_report.h"

namespace zudora::ui {
namespace {

using namespace zudora::lookups;
using namespace zudora::lookups::ganzhi;

std::atomic<int> gRunning{0};

// Runs `work` on a pool thread and hands its result to `done` on the GUI
// thread, unless `ctx` is gone by then.
template <class T>
void inBackground(QObject *ctx, std::function<T()> work, std::function<void(const T &)> done) {
    ++gRunning;
    QPointer<QObject> guard(ctx);
    QThreadPool::globalInstance()->start([guard, work = std::move(work), done = std::move(done)] {
        T result = work();
        QObject *target = guard.data();
        if (!target) {
            --gRunning;
            return;
        }
        QMetaObject::invokeMethod(
            target,
            [guard, result = std::move(result), done] {
                if (guard) done(result);
                --gRunning;
            },
            Qt::QueuedConnection);
    });
}

QString U8(const char *utf8) { return QString::fromUtf8(utf8); }

std::string G8(const char *utf8) { return gbk::G(utf8); }

// GBK text of an edit box or a combo box; characters GBK lacks are dropped.
std::string textOf(QWidget *root, const char *name) {
    QString t;
    if (auto *e = root->findChild<QLineEdit *>(U8(name))) t = e->text();
    else if (auto *c = root->findChild<QComboBox *>(U8(name))) t = c->currentText();
    return gs(t);
}

template <class T> T *named(QWidget *root, const char *name) { return root->findChild<T *>(U8(name)); }

template <class T> T *make(QWidget *parent, const char *name) {
    auto *w = new T(parent);
    w->setObjectName(U8(name));
    return w;
}

QComboBox *comboBox(QWidget *parent, const char *name, const QStringList &items, bool editable = false) {
    auto *c = make<QComboBox>(parent, name);
    c->setEditable(editable);
    c->addItems(items);
    return c;
}

QPushButton *pushButton(QWidget *parent, const char *name, const char *text) {
    auto *b = make<QPushButton>(parent, name);
    b->setText(U8(text));
    return b;
}

QLabel *labelNamed(QWidget *parent, const char *name, const QString &text = {}) {
    auto *l = make<QLabel>(parent, name);
    l->setText(text);
    l->setWordWrap(true);
    l->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return l;
}

QPlainTextEdit *resultBox(QWidget *parent, const char *name) {
    auto *e = make<QPlainTextEdit>(parent, name);
    e->setReadOnly(true);
    return e;
}

QTextBrowser *browserBox(QWidget *parent, const char *name) {
    auto *b = make<QTextBrowser>(parent, name);
    b->setOpenLinks(false);   // pages received are shown, never followed
    return b;
}

// GBK text with CRLF into a plain-text box.
void setPlain(QPlainTextEdit *box, const std::string &gbkText) { box->setPlainText(q(gbkText).remove('\r')); }

// A page (GBK HTML) into a browser box, without scripts or remote loads. The
// result page is written without closing its head (as the services' pages
// are); the browser box would take everything for head, so it is closed after
// the title for display.
void showPage(QTextBrowser *b, const std::string &gbkHtml) {
    std::string page = SanitizePage(gbkHtml);
    QString lower = QString::fromLatin1(page.data(), static_cast<qsizetype>(page.size())).toLower();
    if (lower.contains("<head") && !lower.contains("</head>")) {
        const auto title = lower.indexOf("</title>");
        if (title >= 0) page.insert(static_cast<std::size_t>(title) + 8, "</head><body>");
    }
    b->setHtml(q(page));
}

// A result page (rewritten by every query) into the workspace's data folder.
void writePage(MainWindow &w, const char *name, const std::string &bytes) {
    writeFileAtomically(w.state().dataDir() / name, bytes, nullptr, false);
}

// The service settings; those that were given but not used are said in the
// status bar.
ServiceSettings settingsOf(MainWindow &w) {
    ServiceSettings s = LoadServiceSettings(w.state().iniPath());
    QStringList ignored;
    for (const std::string &why : s.ignored) ignored << QString::fromStdString(why);
    if (!ignored.isEmpty()) w.setStatus(ignored.join(QStringLiteral("；")));
    return s;
}

std::string withLabel(const std::string &text) { return OfflineLabel() + "\r\n" + text; }

std::string simplePage(const std::string &title, const std::string &bodyGbk) {
    return G8("<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=gb2312\" /><title>") + title +
           "</title></head><body>" + bodyGbk + "</body></html>";
}

// ------------------------------------------------------------ page 2 ----

struct ChartPage {
    MainWindow *w;
    QWidget *page;
    QTextBrowser *browser;
    QPushButton *once, *twice;
};

BirthChartForm chartForm(QWidget *page) {
    return {textOf(page, "编辑框生辰八字姓"), textOf(page, "编辑框生辰八字名字"), textOf(page, "组合框生辰八字性别"),
            textOf(page, "组合框生辰八字年"),  textOf(page, "组合框生辰八字月"),   textOf(page, "组合框生辰八字日"),
            textOf(page, "组合框生辰八字时"),  textOf(page, "组合框生辰八字分")};
}

// The reading from the program's own birth chart, with a failure line above
// it when a service was asked and failed.
void showOfflineChart(const ChartPage &c, const BirthChartForm &f, const std::string &score, const std::string &failure) {
    std::string why;
    auto fragment = OfflineBirthChartHtml({f.surname, f.given, f.sex, f.year, f.month, f.day, f.hour, f.minute}, score, &why);
    std::string body;
    if (!failure.empty()) body += "<p style=\"color:#c00000\">" + naming::HtmlEscapeGbk(FailureText(failure)) + "</p>";
    body += fragment ? *fragment : "<p>" + naming::HtmlEscapeGbk(why) + "</p>";
    const std::string page = simplePage(G8("生辰八字"), body);
    writePage(*c.w, "scbz.htm", page);
    showPage(c.browser, page);
    c.w->setStatus(U8("已完成"));
}

void askBirthChart(const ChartPage &c, bool second) {
    MainWindow &w = *c.w;
    const BirthChartForm f = chartForm(c.page);
    if (auto problem = CheckBirthChartForm(f)) {
        QMessageBox::information(&w, w.windowTitle(), q(problem->message));
        if (auto *box = c.page->findChild<QWidget *>(U8(problem->focus))) box->setFocus();
        return;
    }
    w.setStatus(U8("正在查询生辰八字，请稍后....."));
    // The score counts the page's own surname, so a compound surname typed
    // here is scored as one.
    const std::string score =
        w.state().mainDb ? naming::ScoreName(f.surname + f.given, f.surname, *w.state().mainDb) : std::string();
    const ServiceSettings s = settingsOf(w);
    if (!s.has(Service::Fortune)) {
        showOfflineChart(c, f, score, "");
        return;
    }
    c.once->setEnabled(false);
    c.twice->setEnabled(false);
    inBackground<OnlineResult>(
        c.browser, [f, score, second, s] { return AskBirthChart(f, score, second, s); },
        [c, f, score](const OnlineResult &r) {
            c.once->setEnabled(true);
            c.twice->setEnabled(true);
            if (!r.ok) {
                showOfflineChart(c, f, score, r.reason);
                return;
            }
            writePage(*c.w, "scbz.htm", r.page);
            showPage(c.browser, r.page);
            c.w->setStatus(U8("已完成"));
        });
}

void installBirthChartPage(MainWindow &w) {
    auto *page = w.findChild<QWidget *>("page2");
    if (!page) return;
    // The frame built a bare form; it becomes the query form with its given
    // name, sex and the two buttons, under the names the handlers use.
    auto *surname = named<QLineEdit>(page, "编辑框生辰八字姓");
    auto *browser = named<QTextBrowser>(page, "超文本浏览框_生辰八字");
    auto *once = named<QPushButton>(page, "按钮测试八字");
    if (!surname || !browser || !once) return;
    browser->setObjectName(U8("超文本浏览框生辰八字"));
    browser->setOpenLinks(false);
    once->setObjectName(U8("按钮_开始算命"));
    for (auto *l : page->findChildren<QLabel *>(QString(), Qt::FindDirectChildrenOnly)) delete l;
    delete page->layout();

    auto *given = make<QLineEdit>(page, "编辑框生辰八字名字");
    auto *sex = comboBox(page, "组合框生辰八字性别", {U8("男"), U8("女")});
    sex->setMinimumContentsLength(3);   // room for one Chinese character and the arrow
    auto *twice = pushButton(page, "按钮3", "测试八字");
    twice->setToolTip(U8("按服务的第二种页面格式查询"));
    surname->setMaximumWidth(90);
    given->setMaximumWidth(120);

    auto *lay = new QGridLayout(page);
    auto *form = new QHBoxLayout;
    form->addWidget(new QLabel(U8("姓："), page));
    form->addWidget(surname);
    form->addWidget(new QLabel(U8("名："), page));
    form->addWidget(given);
    form->addWidget(new QLabel(U8("性别："), page));
    form->addWidget(sex);
    form->addSpacing(12);
    form->addWidget(new QLabel(U8("出生："), page));
    const char *dateBoxes[] = {"组合框生辰八字年", "组合框生辰八字月", "组合框生辰八字日", "组合框生辰八字时", "组合框生辰八字分"};
    const char *units[] = {"年", "月", "日", "时", "分"};
    for (int i = 0; i < 5; ++i) {
        form->addWidget(named<QComboBox>(page, dateBoxes[i]));
        form->addWidget(new QLabel(U8(units[i]), page));
    }
    form->addStretch(1);
    form->addWidget(once);
    form->addWidget(twice);
    lay->addLayout(form, 0, 0);
    lay->setRowMinimumHeight(1, 24);   // room for the frame's usage hint
    lay->addWidget(browser, 2, 0);
    browser->setHtml(U8("<p style=\"color:#888\">填好姓名、性别和出生时间后按“测试八字”。未配置算命服务时，"
                        "按本程序的八字排盘离线推算，并给出名字的五格分数。</p>"));
    lay->setRowStretch(2, 1);

    const ChartPage c{&w, page, browser, once, twice};
    QObject::connect(once, &QPushButton::clicked, page, [c] { askBirthChart(c, false); });
    QObject::connect(twice, &QPushButton::clicked, page, [c] { askBirthChart(c, true); });

    // The sex follows the profile like the other boxes of the page.
    auto copySex = [&w, sex] {
        if (auto *female = w.findChild<QRadioButton *>(U8("单选框女"))) sex->setCurrentIndex(female->isChecked() ? 1 : 0);
    };
    QObject::connect(&w, &MainWindow::profileSaved, page, copySex);
    QObject::connect(&w, &MainWindow::workspaceReady, page, copySex);
}

// ------------------------------------------------------------ page 3 ----

void updateStarSign(QWidget *page) {
    const int month = named<QComboBox>(page, "组合框名字评分月")->currentText().toInt();
    const int day = named<QComboBox>(page, "组合框名字评分日")->currentText().toInt();
    const StarSign s = StarSignOf(month, day);
    auto *cn = named<QLabel>(page, "标签今日运程1");
    cn->setText(q(s.chinese));
    cn->setProperty("tag", QString::number(s.number));
    named<QLabel>(page, "标签星座英文")->setText(QString::fromStdString(s.english));
}

void askHoroscope(MainWindow &w, QWidget *page, int n) {
    auto *browser = named<QTextBrowser>(page, "超文本浏览框1");
    const std::string sign = named<QLabel>(page, "标签星座英文")->text().toStdString();
    const ServiceSettings s = settingsOf(w);
    if (sign.empty()) {
        browser->setHtml(U8("<p>请先选择生日的月和日。</p>"));
        return;
    }
    // Offline, the sign's profile, said plainly to be no forecast.
    auto paragraphs = [](const std::string &gbkText) {
        return ReplacePairs(naming::HtmlEscapeGbk(gbkText), {{"\r\n", "<br>"}});
    };
    const std::string offline = "<p>" + paragraphs(withLabel(OfflineStarProfile(sign, n))) + "</p>";
    if (!s.has(Service::Horoscope)) {
        browser->setHtml(q(offline));
        return;
    }
    browser->setHtml(U8("<p>正在查询……</p>"));
    inBackground<OnlineResult>(
        browser, [sign, n, s] { return AskHoroscope(sign, n, s); },
        [&w, browser, offline, paragraphs](const OnlineResult &r) {
            if (!r.ok) {
                browser->setHtml(q("<p>" + paragraphs(FailureText(r.reason)) + "</p>" + offline));
                return;
            }
            writePage(w, "jryc.htm", r.page);
            showPage(browser, r.page);
        });
}

void installScorePageFortune(MainWindow &w) {
    auto *page = w.findChild<QWidget *>("page3");
    auto *grid = page ? qobject_cast<QGridLayout *>(page->layout()) : nullptr;
    if (!grid) return;
    auto *box = new QGroupBox(U8("星座运程"), page);
    auto *lay = new QGridLayout(box);
    lay->setContentsMargins(9, 30, 9, 9);   // room for the frame's usage hint
    QStringList months, days;
    for (int i = 1; i <= 12; ++i) months << QString::number(i).rightJustified(2, '0');
    for (int i = 1; i <= 31; ++i) days << QString::number(i).rightJustified(2, '0');
    auto *month = comboBox(box, "组合框名字评分月", months);
    auto *day = comboBox(box, "组合框名字评分日", days);
    auto *row = new QHBoxLayout;
    row->addWidget(new QLabel(U8("生日："), box));
    row->addWidget(month);
    row->addWidget(new QLabel(U8("月"), box));
    row->addWidget(day);
    row->addWidget(new QLabel(U8("日"), box));
    row->addSpacing(12);
    row->addWidget(labelNamed(box, "标签今日运程1"));
    row->addWidget(labelNamed(box, "标签星座英文"));
    row->addSpacing(12);
    struct B { const char *name, *text; } buttons[] = {
        {"按钮今日运程", "今日运程"}, {"按钮明日运程", "明日运程"}, {"按钮本周运程", "本周运程"},
        {"按钮本月运程", "本月运程"}, {"按钮今年运程", "今年运程"}, {"按钮今年爱情运势", "今年爱情运势"}};
    for (int n = 0; n < 6; ++n) {
        auto *b = pushButton(box, buttons[n].name, buttons[n].text);
        row->addWidget(b);
        QObject::connect(b, &QPushButton::clicked, box, [&w, page, n] { askHoroscope(w, page, n); });
    }
    row->addStretch(1);
    lay->addLayout(row, 0, 0);
    lay->addWidget(browserBox(box, "超文本浏览框1"), 1, 0);
    grid->addWidget(box, 1, 0, 1, grid->columnCount());

    auto update = [page] { updateStarSign(page); };
    QObject::connect(month, &QComboBox::currentIndexChanged, box, update);
    QObject::connect(day, &QComboBox::currentIndexChanged, box, update);
    QObject::connect(&w, &MainWindow::pageChanged, box, update);
    // The date starts as the baby's birthday of the profile.
    auto fromProfile = [&w, month, day] {
        if (auto *m = w.findChild<QComboBox *>(U8("组合框月1"))) month->setCurrentText(m->currentText());
        if (auto *d = w.findChild<QComboBox *>(U8("组合框日1"))) day->setCurrentText(d->currentText());
    };
    QObject::connect(&w, &MainWindow::profileSaved, box, fromProfile);
    QObject::connect(&w, &MainWindow::workspaceReady, box, fromProfile);
    fromProfile();
    update();
}

// ------------------------------------------------------- fun-tools pages ----

QWidget *toolPage(MainWindow &w, int n) { return w.findChild<QWidget *>(QStringLiteral("高级选择夹2_%1").arg(n)); }

QLabel *title(QWidget *parent, const char *text) {
    auto *l = new QLabel(U8(text), parent);
    l->setStyleSheet("font-weight:bold;color:#8b0000;");
    return l;
}

// A tool page's layout under its title, leaving room for the frame's usage
// hint, which sits over every page at the same height.
QVBoxLayout *toolLayout(QWidget *p, const char *text) {
    auto *lay = new QVBoxLayout(p);
    lay->addWidget(title(p, text));
    lay->addSpacing(24);
    return lay;
}

QStringList fromStrings(const std::vector<std::string> &items) {
    QStringList out;
    for (const auto &s : items) out << q(s);
    return out;
}

// Fills the boy-or-girl lists once, when the page is built; the values never change.
void fillBoyGirlLists(QWidget *p) {
    auto fill = [](QComboBox *c, const QStringList &items) {
        const QString keep = c->currentText();
        c->addItems(items);
        // Select the kept value's item, so the arrows step from what is shown.
        const QString want = keep.isEmpty() ? items.value(0) : keep;
        const int at = c->findText(want);
        if (at >= 0) c->setCurrentIndex(at);
        else c->setCurrentText(want);
    };
    const QStringList ages = fromStrings(BoyGirlAges()), months = fromStrings(BoyGirlMonths());
    fill(named<QComboBox>(p, "组合框生男生女岁数"), ages);
    fill(named<QComboBox>(p, "组合框生男生女岁数1"), ages);
    fill(named<QComboBox>(p, "组合框生男生女月"), months);
}

void buildBoyGirlPage(MainWindow &w, QWidget *p) {
    auto *lay = toolLayout(p, "生男生女");
    auto *want = new QGroupBox(U8("我要查询适合怀孕的月份："), p);
    auto *wl = new QHBoxLayout(want);
    wl->addWidget(new QLabel(U8("姓名："), want));
    wl->addWidget(make<QLineEdit>(want, "编辑框生男生女名字1"));
    wl->addWidget(new QLabel(U8("虚岁："), want));
    auto *age1 = comboBox(want, "组合框生男生女岁数1", {}, true);
    age1->setCurrentText("22");
    wl->addWidget(age1);
    wl->addWidget(new QLabel(U8("想要："), want));
    wl->addWidget(comboBox(want, "组合框生男生女男女", {U8("小王子"), U8("小公主")}, true));
    auto *conceive = pushButton(want, "按钮开始想要男女推算", "开始推算");
    wl->addWidget(conceive);
    wl->addStretch(1);
    lay->addWidget(want);

    auto *predict = new QGroupBox(U8("要预测宝宝性别："), p);
    auto *pl = new QHBoxLayout(predict);
    pl->addWidget(new QLabel(U8("母亲姓名："), predict));
    pl->addWidget(make<QLineEdit>(predict, "编辑框生男生女名字"));
    pl->addWidget(new QLabel(U8("虚岁："), predict));
    auto *age = comboBox(predict, "组合框生男生女岁数", {}, true);
    age->setCurrentText("22");
    pl->addWidget(age);
    pl->addWidget(new QLabel(U8("受孕农历月："), predict));
    auto *month = comboBox(predict, "组合框生男生女月", {}, true);
    month->setCurrentText("1");
    pl->addWidget(month);
    auto *guess = pushButton(predict, "按钮开始推算男女", "开始推算");
    pl->addWidget(guess);
    pl->addStretch(1);
    lay->addWidget(predict);
    auto *result = resultBox(p, "编辑框生男生女查询结果");
    lay->addWidget(result, 1);
    fillBoyGirlLists(p);

    QObject::connect(conceive, &QPushButton::clicked, p, [p, result] {
        result->clear();
        setPlain(result, ConceptionAdvice(textOf(p, "组合框生男生女岁数1"), textOf(p, "组合框生男生女男女")));
    });
    QObject::connect(guess, &QPushButton::clicked, p, [&w, p, result, guess] {
        result->clear();
        const std::string name = textOf(p, "编辑框生男生女名字"), age = textOf(p, "组合框生男生女岁数"),
                          month = textOf(p, "组合框生男生女月");
        std::string offline = OfflineBoyGirl(age, month);
        offline = offline.empty() ? G8("母亲虚岁应为18至45岁，受孕月份为农历1至12月。") : withLabel(offline);
        const ServiceSettings s = settingsOf(w);
        if (!s.has(Service::Predict)) {
            setPlain(result, offline);
            return;
        }
        guess->setEnabled(false);
        inBackground<OnlineResult>(
            result, [name, age, month, s] { return AskBoyGirl(name, age, month, s); },
            [result, guess, offline](const OnlineResult &r) {
                guess->setEnabled(true);
                setPlain(result, r.ok ? r.pieces.at(0) : FailureText(r.reason) + "\r\n\r\n" + offline);
            });
    });
}

void buildBloodPage(MainWindow &w, QWidget *p) {
    auto *lay = toolLayout(p, "血型配对");
    auto *row = new QHBoxLayout;
    const QStringList types = {"A", "B", "O", "AB"};
    row->addWidget(new QLabel(U8("男方血型："), p));
    row->addWidget(comboBox(p, "组合框血型", types));
    row->addWidget(new QLabel(U8("女方血型："), p));
    row->addWidget(comboBox(p, "组合框血型1", types));
    auto *go = pushButton(p, "按钮查看血型配对", "查看");
    row->addWidget(go);
    row->addStretch(1);
    lay->addLayout(row);
    auto *result = resultBox(p, "编辑框血型配对");
    lay->addWidget(result, 1);
    QObject::connect(go, &QPushButton::clicked, p, [&w, p, result, go] {
        const ServiceSettings s = settingsOf(w);
        const std::string a = textOf(p, "组合框血型"), b = textOf(p, "组合框血型1");
        const std::string offline = withLabel(OfflineBloodMatch(a, b));
        if (!s.has(Service::Match)) {
            setPlain(result, offline);
            return;
        }
        go->setEnabled(false);
        setPlain(result, G8("正在查询……"));
        inBackground<OnlineResult>(
            result, [a, b, s] { return AskBlood(a, b, s); },
            [result, go, offline](const OnlineResult &r) {
                go->setEnabled(true);
                setPlain(result, r.ok ? r.pieces.at(0) : FailureText(r.reason) + "\r\n\r\n" + offline);
            });
    });
}

void buildZodiacYearPage(QWidget *p) {
    auto *lay = toolLayout(p, "2013年生肖运程");
    auto *row = new QHBoxLayout;
    row->addWidget(new QLabel(U8("介绍:12生肖流年运势,为你预测今年运势走向:"), p));
    auto *combo = comboBox(p, "组合框生肖人士运程", fromStrings(ZodiacYearItems()));
    row->addWidget(combo);
    row->addStretch(1);
    lay->addLayout(row);
    auto *text = resultBox(p, "编辑框龙年总体运势");
    lay->addWidget(text, 1);
    auto show = [combo, text] {
        const std::string body = ZodiacYearTextForItem(gs(combo->currentText()));
        if (!body.empty()) setPlain(text, body);
    };
    QObject::connect(combo, &QComboBox::currentIndexChanged, p, show);
    show();
}

void buildFingerprintPage(MainWindow &w, QWidget *p) {
    auto *lay = toolLayout(p, "指纹预测");
    lay->addWidget(new QLabel(U8("依次写出五个手指的指纹：斗形（螺旋）记 o，箕形（流线）记 x，例如 xoxox。"), p));
    auto *row = new QHBoxLayout;
    row->addWidget(new QLabel(U8("指纹代码："), p));
    auto *code = make<QLineEdit>(p, "编辑框指纹代码");
    code->setMaxLength(10);
    row->addWidget(code);
    auto *go = pushButton(p, "按钮指纹代码测算", "立刻测算");
    row->addWidget(go);
    row->addStretch(1);
    lay->addLayout(row);
    auto *codeRow = new QHBoxLayout;
    auto *prefix = labelNamed(p, "标签指纹代码为", U8("您的指纹代码为："));
    prefix->setWordWrap(false);
    codeRow->addWidget(prefix);
    codeRow->addWidget(labelNamed(p, "标签指纹代码"), 1);
    lay->addLayout(codeRow);
    auto *result = labelNamed(p, "标签性格解析");
    result->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    lay->addWidget(result, 1);
    QObject::connect(go, &QPushButton::clicked, p, [&w, p, go, result, prefix] {
        const std::string c = textOf(p, "编辑框指纹代码");
        auto *codeLabel = named<QLabel>(p, "标签指纹代码");
        if (auto problem = CheckFingerprintCode(c)) {
            codeLabel->setText(q(problem->message));
            prefix->clear();
            return;
        }
        prefix->setText(U8("您的指纹代码为："));
        codeLabel->setText(q(c));
        // The folk count needs exactly five letters x or o; the service takes any code.
        const std::string rule = OfflineFingerprint(c);
        const std::string offline =
            rule.empty() ? G8("离线推算需要正好5个x或o的字母（斗记o，箕记x）。") : withLabel(rule);
        const ServiceSettings s = settingsOf(w);
        if (!s.has(Service::Predict)) {
            result->setText(q(offline));
            return;
        }
        go->setEnabled(false);
        result->setText(U8("正在查询……"));
        inBackground<OnlineResult>(
            result, [c, s] { return AskFingerprint(c, s); },
            [result, go, offline](const OnlineResult &r) {
                go->setEnabled(true);
                result->setText(q(r.ok ? r.pieces.at(0) : FailureText(r.reason) + "\r\n\r\n" + offline));
            });
    });
}

QStringList signNames() {
    QStringList out;
    for (int n = 1; n <= 12; ++n) out << q(StarSignAt(n).chinese);
    return out;
}

void buildStarMatchPage(MainWindow &w, QWidget *p) {
    auto *lay = toolLayout(p, "星座配对");
    auto *row = new QHBoxLayout;
    row->addWidget(new QLabel(U8("男方星座："), p));
    row->addWidget(comboBox(p, "组合框星座", signNames()));
    row->addWidget(new QLabel(U8("女方星座："), p));
    row->addWidget(comboBox(p, "组合框星座1", signNames()));
    auto *go = pushButton(p, "按钮查看星座配对", "开始配对");
    row->addWidget(go);
    row->addStretch(1);
    lay->addLayout(row);
    auto *head = labelNamed(p, "标签星座配对结果");
    auto *head1 = labelNamed(p, "标签星座配对结果1");
    auto *result = resultBox(p, "编辑框星座配对结果");
    lay->addWidget(head);
    lay->addWidget(head1);
    lay->addWidget(result, 1);
    QObject::connect(go, &QPushButton::clicked, p, [&w, p, go, head, head1, result] {
        const std::string a = textOf(p, "组合框星座"), b = textOf(p, "组合框星座1");
        const std::string offline = OfflineStarMatch(a, b);
        const ServiceSettings s = settingsOf(w);
        head1->clear();
        if (!s.has(Service::Match)) {
            head->setText(U8("星座配对结果：") + q(OfflineLabel()));
            setPlain(result, offline);
            return;
        }
        go->setEnabled(false);
        head->setText(U8("正在查询……"));
        inBackground<OnlineResult>(
            result, [a, b, s] { return AskStarMatch(a, b, s); },
            [go, head, head1, result, offline](const OnlineResult &r) {
                go->setEnabled(true);
                if (r.ok) {
                    head->setText(q(r.pieces[0]));
                    head1->setText(q(r.pieces[1]).remove('\r'));
                    setPlain(result, r.pieces[2]);
                } else {
                    head->setText(q(FailureText(r.reason)));
                    setPlain(result, withLabel(offline));
                }
            });
    });
}

void buildNumberPage(MainWindow &w, QWidget *p) {
    auto *lay = toolLayout(p, "号码分析");
    auto *row = new QHBoxLayout;
    row->addWidget(new QLabel(U8("号码："), p));
    auto *number = make<QLineEdit>(p, "编辑框分析号码");
    row->addWidget(number);
    auto *group = new QButtonGroup(p);
    struct R { const char *name, *text; } radios[] = {
        {"单选框手机号", "手机号"}, {"单选框QQ号", "QQ号"}, {"单选框其它号码", "其它号码"}};
    for (auto &r : radios) {
        auto *b = make<QRadioButton>(p, r.name);
        b->setText(U8(r.text));
        group->addButton(b);
        row->addWidget(b);
    }
    named<QRadioButton>(p, "单选框手机号")->setChecked(true);
    auto *go = pushButton(p, "按钮号码吉凶开始分析", "开始分析");
    row->addWidget(go);
    row->addStretch(1);
    lay->addLayout(row);
    auto *r0 = make<QLineEdit>(p, "编辑框分析号码结果");
    auto *r1 = make<QLineEdit>(p, "编辑框分析号码结果1");
    r0->setReadOnly(true);
    r1->setReadOnly(true);
    auto *r2 = resultBox(p, "编辑框分析号码结果2");
    lay->addWidget(r0);
    lay->addWidget(r1);
    lay->addWidget(r2, 1);
    QObject::connect(go, &QPushButton::clicked, p, [&w, p, go, number, r0, r1, r2] {
        NumberKind kind = NumberKind::None;
        if (named<QRadioButton>(p, "单选框QQ号")->isChecked()) kind = NumberKind::QQ;
        if (named<QRadioButton>(p, "单选框其它号码")->isChecked()) kind = NumberKind::Other;
        const std::string text = gs(number->text());
        if (named<QRadioButton>(p, "单选框手机号")->isChecked()) {
            if (auto problem = CheckMobileNumber(text)) {
                number->setFocus();
                QMessageBox::information(&w, w.windowTitle(), q(problem->message));
                return;
            }
            kind = NumberKind::Mobile;
        }
        // The answer from the 81-number rule, for no service or a failed one.
        auto offline = [&w, text, r0, r1, r2](const std::string &failure) {
            r0->setText(failure.empty() ? U8("您分析的号码：") + q(text) : q(FailureText(failure)));
            if (!w.state().mainDb) {
                r1->clear();
                r2->setPlainText(U8("数据库没有打开，无法按八十一数理推算。"));
                return;
            }
            const NumberLuck luck = OfflineNumberLuck(text, *w.state().mainDb);
            if (!luck.ok) {
                r1->clear();
                r2->setPlainText(U8("号码中没有数字。"));
                return;
            }
            r1->setText(U8("号码吉凶分析：") + q(luck.grade) + q(OfflineLabel()));
            setPlain(r2, luck.text);
        };
        const ServiceSettings s = settingsOf(w);
        if (!s.has(Service::Predict)) {
            offline("");
            return;
        }
        go->setEnabled(false);
        r0->setText(U8("正在查询……"));
        r1->clear();
        r2->clear();
        inBackground<OnlineResult>(
            r2, [text, kind, s] { return AskNumber(text, kind, s); },
            [go, r0, r1, r2, offline](const OnlineResult &r) {
                go->setEnabled(true);
                if (!r.ok) {
                    offline(r.reason);
                    return;
                }
                r0->setText(q(r.pieces[0]));
                r1->setText(q(r.pieces[1]));
                setPlain(r2, r.pieces[2]);
            });
    });
}

void buildZodiacMatchPage(MainWindow &w, QWidget *p) {
    auto *lay = toolLayout(p, "生肖配对");
    QStringList animals;
    for (int b = 0; b < 12; ++b) animals << q(AnimalName(b));
    auto *row = new QHBoxLayout;
    row->addWidget(new QLabel(U8("男方生肖："), p));
    row->addWidget(comboBox(p, "组合框生肖", animals));
    row->addWidget(new QLabel(U8("女方生肖："), p));
    row->addWidget(comboBox(p, "组合框生肖1", animals));
    auto *go = pushButton(p, "按钮查看生肖", "查看配对");
    row->addWidget(go);
    row->addStretch(1);
    lay->addLayout(row);
    auto *result = resultBox(p, "编辑框生肖查看");
    lay->addWidget(result, 1);
    QObject::connect(go, &QPushButton::clicked, p, [&w, p, go, result] {
        result->clear();
        const std::string a = textOf(p, "组合框生肖"), b = textOf(p, "组合框生肖1");
        const std::string offline = withLabel(OfflineZodiacMatch(a, b));
        const ServiceSettings s = settingsOf(w);
        if (!s.has(Service::Zodiac)) {
            setPlain(result, offline);
            return;
        }
        go->setEnabled(false);
        inBackground<OnlineResult>(
            result, [a, b, s] { return AskZodiac(a, b, s); },
            [go, result, offline](const OnlineResult &r) {
                go->setEnabled(true);
                setPlain(result, r.ok ? r.pieces.at(0) : FailureText(r.reason) + "\r\n\r\n" + offline);
            });
    });
}

// The local page of the current surname from 姓氏起源.
std::string localOriginPage(MainWindow &w) {
    const std::string surname = w.state().currentSurname;
    std::string body;
    if (surname.empty())
        body = G8("<p>请先在“宝宝信息设置”页输入姓氏并保存。</p>");
    else if (!w.state().mainDb)
        body = G8("<p>数据库没有打开。</p>");
    else if (std::string origin = w.state().mainDb->surnameOrigin(surname); !origin.empty())
        body = origin;
    else
        body = G8("<p>没有找到“") + naming::HtmlEscapeGbk(surname) + G8("”姓的起源资料。</p>");
    return simplePage(G8("姓氏起源"), body);
}

void showOrigin(MainWindow &w, QTextBrowser *b) {
    const ServiceSettings s = settingsOf(w);
    if (!s.has(Service::Origin)) {
        showPage(b, localOriginPage(w));
        return;
    }
    const std::string url = s.of(Service::Origin) + "/qm/xsqy";
    inBackground<std::pair<bool, std::string>>(
        b,
        [url, s] {
            HttpOutcome o;
            std::string page = HttpRequestText(url, "GET", "", "", "", nullptr, &o, s.limits);
            return std::pair{o.ok && o.status < 400 && !page.empty(), page};
        },
        [&w, b](const std::pair<bool, std::string> &r) { showPage(b, r.first ? r.second : localOriginPage(w)); });
}

void buildOriginPage(MainWindow &w, QWidget *p) {
    auto *lay = toolLayout(p, "姓氏起源");
    auto *b = browserBox(p, "超文本浏览框6");
    lay->addWidget(b, 1);
    // The page is built when it first opens, and shows the current surname's
    // origin then and at every later opening.
    if (auto *inner = w.findChild<QTabWidget *>(U8("高级选择夹2")))
        QObject::connect(inner, &QTabWidget::currentChanged, p, [&w, inner, p, b](int) {
            if (inner->currentWidget() == p) showOrigin(w, b);
        });
    showOrigin(w, b);
}

} // namespace

int fortuneQueriesRunning() { return gRunning.load(); }

void installFortuneTools(MainWindow &w) {
    installBirthChartPage(w);
    installScorePageFortune(w);
    // The fun-tools pages are built when first shown.
    const std::pair<int, void (*)(MainWindow &, QWidget *)> pages[] = {
        {2, buildBoyGirlPage},   {3, buildBloodPage},      {4, [](MainWindow &, QWidget *p) { buildZodiacYearPage(p); }}, {6, buildFingerprintPage},
        {7, buildStarMatchPage}, {9, buildNumberPage},     {10, buildZodiacMatchPage}, {11, buildOriginPage}};
    for (const auto &[n, build] : pages)
        if (auto *p = toolPage(w, n)) w.fillWhenFirstShown(p, [&w, p, build = build] { build(w, p); });
}

} // namespace zudora::ui
