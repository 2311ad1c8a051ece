// The screening windows, the combination page, the attribute view and the
// birth chart's "补五行", offscreen over an isolated workspace.
#include <QAction>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTimer>
#include <QTreeWidget>
#include <QtTest>

#include "app/ui/workbench.h"
#include "app/ui/qt_text.h"
#include "base/gbk.h"
#include "calendar/birth_chart.h"
#include "calendar/ui/birth_chart_window.h"
#include "generation/avoid_list.h"
#include "generation/combination.h"
#include "generation/screening.h"
#include "generation/ui/screening_tools.h"
#include "generation/ui/screening_windows.h"
#include "test_util.h"

using namespace zudora;

namespace {

// The open window of that objectName, if any.
template <class T> T *openWindow(const char *name, bool visibleOnly = false) {
    for (QWidget *x : QApplication::topLevelWidgets())
        if (x->objectName() == name && (!visibleOnly || x->isVisible())) return qobject_cast<T *>(x);
    return nullptr;
}

QStringList names(QTreeWidget *list, int column = 1) {
    QStringList out;
    for (int i = 0; i < list->topLevelItemCount(); ++i) out << list->topLevelItem(i)->text(column);
    return out;
}

void shot(QWidget *w, const char *file) {
    if (!qEnvironmentVariableIsSet("ZUDORA_SHOTS")) return;
    QTest::qWait(50);
    w->grab().save(qEnvironmentVariable("ZUDORA_SHOTS") + "/" + file);
}

} // namespace

class ScreeningUiTest : public QObject {
    Q_OBJECT
    QTemporaryDir dir;
    AppState state;
    std::unique_ptr<ui::MainWindow> w;

    template <class T> T *find(const char *name) { return test::child<T>(w.get(), name); }
    ui::ScreeningTools *tools() { return w->findChild<ui::ScreeningTools *>("ScreeningTools"); }

    void generate(const char *radio) {
        find<QRadioButton>(radio)->setChecked(true);
        w->showPage(0);
        find<QPushButton>("按钮生成")->click();
    }
    // The core's answer over the stored names.
    template <class C> QStringList coreAnswer(const C &conditions) {
        generation::Screener s(conditions, generation::AvoidList::load(state.dataDir()), state.currentSurname);
        QStringList out;
        for (const auto &r : state.workDb->namesByScore())
            if (s.passes(r)) out << ui::q(r.name);
        return out;
    }

private slots:
    void initTestCase() {
        QVERIFY(test::startSavedWorkbench(w, state, dir));
        generate("单选框高分模式");
        QVERIFY(state.workDb->namesByScore().size() > 100);
    }

    void superScreeningListsWhatTheCoreLists() {
        find<QPushButton>("超级筛选_高分")->click();
        auto *win = openWindow<ui::SuperScreeningWindow>("SuperScreeningWindow");
        QVERIFY(win && win->isVisible());
        QCOMPARE(win->windowTitle(), QString("超级筛选"));
        auto *list = test::child<QTreeWidget>(win, "超级列表框超级生成");

        // Every condition off: all names, lowest score first.
        test::child<QPushButton>(win, "超级按钮生成")->click();
        QCOMPARE(list->topLevelItemCount(), int(state.workDb->namesByScore().size()));
        QCOMPARE(list->topLevelItem(0)->text(0), QString("1"));

        test::child<QCheckBox>(win, "选择框_第二个字五行限定")->setChecked(true);
        test::child<QCheckBox>(win, "选择框_木")->setChecked(true);
        test::child<QCheckBox>(win, "选择框_水")->setChecked(true);
        test::child<QRadioButton>(win, "单选框康熙笔画")->setChecked(true);
        test::child<QCheckBox>(win, "选择框名字总笔画数范围")->setChecked(true);
        test::child<QComboBox>(win, "组合框筛选设置最小笔画数3")->setCurrentText("12");
        test::child<QComboBox>(win, "组合框筛选设置最大笔画数3")->setCurrentText("30");
        test::child<QPushButton>(win, "超级按钮生成")->click();

        generation::ScreeningConditions c;
        c.elements.second.on = true;
        c.elements.second.tick(gbk::G("木"));
        c.elements.second.tick(gbk::G("水"));
        c.strokeKind = generation::StrokeKind::Kangxi;
        c.totalStrokes = {true, 12, 30};
        const QStringList expected = coreAnswer(c);
        QVERIFY(!expected.isEmpty());
        QVERIFY(expected.size() < int(state.workDb->namesByScore().size()));
        QCOMPARE(names(list), expected);
        shot(win, "super_screening.png");

        // No box ticked in the second-character row: nothing passes.
        test::child<QCheckBox>(win, "选择框_木")->setChecked(false);
        test::child<QCheckBox>(win, "选择框_水")->setChecked(false);
        test::child<QPushButton>(win, "超级按钮生成")->click();
        QCOMPARE(list->topLevelItemCount(), 0);
        win->close();
    }

    void controlRules() {
        auto *win = tools()->openSuperScreening();
        auto box = [&](const char *n) { return test::child<QCheckBox>(win, n); };
        box("选择框_第二个字五行限定")->setChecked(true);
        box("选择框_第三个字五行限定")->setChecked(true);
        QVERIFY(box("选择框_第二个字五行限定")->isChecked());   // both may be on
        box("选择框_金")->setChecked(true);
        box("选择框所以的字必须带五行")->setChecked(true);
        QVERIFY(!box("选择框_第二个字五行限定")->isChecked() && !box("选择框_第三个字五行限定")->isChecked());
        QVERIFY(!box("选择框_金")->isChecked() && !box("选择框_金")->isEnabled());
        QVERIFY(box("选择框_金2")->isEnabled() && !box("选择框_金3")->isEnabled());
        box("选择框_木2")->setChecked(true);
        box("选择框所以的字不能带五行")->setChecked(true);
        QVERIFY(!box("选择框所以的字必须带五行")->isChecked() && !box("选择框_木2")->isChecked());
        QVERIFY(!box("选择框_木2")->isEnabled() && box("选择框_木3")->isEnabled());
        box("选择框所以的字不能带五行")->setChecked(false);
        QVERIFY(!box("选择框_木3")->isEnabled());

        // A stroke range without a stroke kind: the message, and the box stays ticked.
        auto texts = test::answeringMessageBoxes([&] { box("选择框第二个字笔画数范围")->setChecked(true); });
        QCOMPARE(texts, QStringList({"请先选择简体笔画或康熙笔画"}));
        QVERIFY(box("选择框第二个字笔画数范围")->isChecked());

        // Pinyin options: 2nd and 3rd against "all"; the box follows its option.
        auto *second = test::child<QLineEdit>(win, "编辑框第二个字拼音限定");
        auto *all = test::child<QLineEdit>(win, "编辑框所有的字拼音限定");
        box("选择框所有的字拼音限定")->setChecked(true);
        QVERIFY(all->isEnabled());
        box("选择框第二个字拼音限定")->setChecked(true);
        QVERIFY(!box("选择框所有的字拼音限定")->isChecked() && !all->isEnabled() && second->isEnabled());
        test::child<QLineEdit>(win, "编辑框1")->setText("张");
        test::child<QPushButton>(win, "按钮找拼音1")->click();
        QCOMPARE(second->text(), QString("zhāng "));
        win->close();
        QTest::qWait(20);
    }

    void cancelAndCloseStopARunningScreening() {
        for (bool closeIt : {false, true}) {
            auto *win = tools()->openSuperScreening();
            QPointer<ui::SuperScreeningWindow> alive(win);
            auto *list = test::child<QTreeWidget>(win, "超级列表框超级生成");
            // Pressed while the screening lets events run after its first row.
            QTimer::singleShot(0, win, [&] {
                QVERIFY(alive->screening());
                if (closeIt) alive->close();
                else test::child<QPushButton>(alive, "超级按钮2")->click();
            });
            const int listed = win->screen();
            QVERIFY2(listed < int(state.workDb->namesByScore().size()), qPrintable(QString::number(listed)));
            QVERIFY(state.stopFlag);
            if (!closeIt) {
                QCOMPARE(list->topLevelItemCount(), listed);
                win->close();
            }
            QTest::qWait(20);
            QVERIFY(!alive);
        }
        // The super-auspicious window, with every row passing so that rows would keep coming.
        auto *win = tools()->openSuperAuspicious();
        QPointer<ui::SuperAuspiciousWindow> alive(win);
        test::child<QLineEdit>(win, "编辑框五格人格")->setText(ui::q(generation::AllGridNumbersList()));
        QTimer::singleShot(0, win, [&] { alive->close(); });
        QVERIFY(win->screen() <= 1);
        QVERIFY(w->isVisible());
        QTest::qWait(20);
        QVERIFY(!alive);
    }

    void superAuspiciousListsWhatTheCoreLists() {
        find<QPushButton>("超吉筛选_高分")->click();
        auto *win = w->findChild<ui::ScreeningTools *>("ScreeningTools")->openSuperAuspicious();
        QVERIFY(win->windowTitle().startsWith("超吉筛选     （姓氏<王>属性为<"));
        QCOMPARE(test::child<QLineEdit>(win, "编辑框1")->text(), ui::q(generation::AllGridNumbersList()));
        test::child<QPushButton>(win, "按钮超吉生成")->click();
        auto *list = test::child<QTreeWidget>(win, "超级列表框超吉生成");
        QCOMPARE(names(list), coreAnswer(generation::AuspiciousConditions{}));
        QCOMPARE(test::child<QLabel>(win, "标签超级筛选数")->text(),
                 ui::q(generation::CounterText(list->topLevelItemCount())));
        QVERIFY(list->topLevelItemCount() > 0);
        for (int i = 0; i < list->topLevelItemCount(); ++i) QVERIFY(list->topLevelItem(i)->text(7).toInt() >= 90);
        shot(win, "super_auspicious.png");

        // The number window: 大吉 ticked, then 半吉 unticked leaves 55 unticked.
        QLineEdit *person = test::child<QLineEdit>(win, "编辑框五格人格");
        QTimer::singleShot(50, [&] {
            auto *dlg = qobject_cast<ui::GridNumbersWindow *>(QApplication::activeModalWidget());
            QVERIFY(dlg);
            QCOMPARE(dlg->objectName(), QString("GridNumbersWindow"));
            auto *rows = test::child<QTreeWidget>(dlg, "超级列表框81表");
            QCOMPARE(rows->topLevelItemCount(), 81);
            auto *great = test::child<QCheckBox>(dlg, "选择框81表大吉");
            great->click();   // off
            great->click();   // on
            test::child<QCheckBox>(dlg, "选择框81表半吉")->click();   // off
            test::child<QCheckBox>(dlg, "选择框81表凶")->click();     // on
            QCOMPARE(rows->topLevelItem(54)->checkState(0), Qt::Unchecked);
            test::child<QPushButton>(dlg, "按钮确定")->click();
        });
        win->openSelection(1);
        const QString list55 = person->text();
        QVERIFY(!("," + list55).contains(",55,"));
        QVERIFY(("," + list55).contains(",1,") && ("," + list55).contains(",4,") &&
                !("," + list55).contains(",6,"));

        // The three-talent window ticks the 39 good combinations; "凶" adds the rest.
        QTimer::singleShot(50, [&] {
            auto *dlg = qobject_cast<ui::ThreeTalentsWindow *>(QApplication::activeModalWidget());
            QVERIFY(dlg);
            QCOMPARE(dlg->windowTitle(), QString("三才筛选"));
            auto *rows = test::child<QTreeWidget>(dlg, "超级列表框三才筛选");
            int ticked = 0;
            for (int i = 0; i < rows->topLevelItemCount(); ++i) ticked += rows->topLevelItem(i)->checkState(0) == Qt::Checked;
            QCOMPARE(ticked, 39);
            test::child<QCheckBox>(dlg, "选择框三才筛选凶")->click();
            test::child<QPushButton>(dlg, "按钮三才筛选确定")->click();
        });
        win->openSelection(5);
        QCOMPARE(test::child<QLineEdit>(win, "编辑框5")->text().count(','), 125);

        // The heaven window ticks all 81; its "确定" writes them back in order.
        test::child<QLineEdit>(win, "编辑框1")->setText("1,");
        QTimer::singleShot(50, [&] {
            auto *dlg = qobject_cast<ui::GridNumbersWindow *>(QApplication::activeModalWidget());
            QVERIFY(dlg);
            QCOMPARE(dlg->objectName(), QString("HeavenGridNumbersWindow"));
            test::child<QPushButton>(dlg, "按钮确定")->click();
        });
        win->openSelection(0);
        QCOMPARE(test::child<QLineEdit>(win, "编辑框1")->text(), ui::q(generation::AllGridNumbersList()));

        // Its own menu: "名字评分" reports the selected row, "复制此名" copies it.
        test::child<QPushButton>(win, "按钮超吉生成")->click();
        QVERIFY(list->topLevelItemCount() > 0);
        list->setCurrentItem(list->topLevelItem(0));
        const QString name = list->topLevelItem(0)->text(1);
        QTimer closer;
        closer.setInterval(20);
        connect(&closer, &QTimer::timeout, [] {
            if (auto *d = qobject_cast<QDialog *>(QApplication::activeModalWidget())) d->reject();
        });
        closer.start();
        test::child<QAction>(win, "名字评分")->trigger();
        closer.stop();
        QCOMPARE(ui::q(state.selectedName), name);
        test::child<QAction>(win, "复制此名")->trigger();
        QCOMPARE(QApplication::clipboard()->text(), name);
        win->close();
        QTest::qWait(20);
    }

    void combinationPageListsEveryPair() {
        w->showPage(6);
        find<QLineEdit>("编辑框组合模式字")->setText("李，明！2a");
        find<QLineEdit>("编辑框姓氏")->setText("张");
        find<QPushButton>("按钮组合模式生成")->click();
        auto *list = find<QTreeWidget>("超级列表框组合模式");
        QTRY_VERIFY(!tools()->combinationFiller()->running());
        QCOMPARE(names(list), QStringList({"张李李", "张李明", "张明李", "张明明"}));
        QCOMPARE(names(list, 0), QStringList({"1", "2", "3", "4"}));
        QCOMPARE(find<QPlainTextEdit>("编辑框组合模式临时用")->toPlainText().split('\n').mid(0, 4),
                 QStringList({"张李李", "张李明", "张明李", "张明明"}));

        find<QLineEdit>("编辑框组合模式字")->setText("在此输入自选字");
        find<QPushButton>("按钮组合模式生成")->click();
        QTRY_VERIFY(!tools()->combinationFiller()->running());
        QCOMPARE(list->topLevelItemCount(), 49);
        shot(w.get(), "combination_page.png");

        // Without a surname: a message and the profile page, nothing listed.
        find<QLineEdit>("编辑框姓氏")->clear();
        auto texts = test::answeringMessageBoxes([&] { find<QPushButton>("按钮组合模式生成")->click(); });
        QCOMPARE(texts, QStringList({"请先在“宝宝信息设置”里填写姓氏。"}));
        QCOMPARE(w->currentPage(), 1);
        QCOMPARE(list->topLevelItemCount(), 0);
        find<QLineEdit>("编辑框姓氏")->setText("王");
    }

    // Opened from the combination page, both windows screen that page's list
    // (not the last generation run); an empty list is said to be empty.
    void screeningsFromTheCombinationPage() {
        w->showPage(6);
        find<QLineEdit>("编辑框组合模式字")->setText("李明杰");
        find<QLineEdit>("编辑框姓氏")->setText("张");
        find<QPushButton>("按钮组合模式生成")->click();
        QTRY_VERIFY(!tools()->combinationFiller()->running());
        auto *combination = find<QTreeWidget>("超级列表框组合模式");
        const QStringList pairs = names(combination);
        QCOMPARE(pairs.size(), 9);
        // The core's answer over the combination rows.
        std::vector<store::NameRecord> rows;
        auto talents = naming::ThreeTalentTable::forDb(*state.mainDb);
        for (const QString &n : pairs) rows.push_back(generation::AttributeRecord(ui::gs(n), gbk::G("张"), *talents));
        auto coreOver = [&](const auto &conditions) {
            generation::Screener s(conditions, generation::AvoidList::load(state.dataDir()), gbk::G("张"));
            QStringList out;
            for (const auto &r : rows)
                if (s.passes(r)) out << ui::q(r.name);
            return out;
        };

        find<QPushButton>("按钮超级筛选")->click();
        auto *screening = openWindow<ui::SuperScreeningWindow>("SuperScreeningWindow", true);
        QVERIFY(screening);
        QCOMPARE(test::child<QLabel>(screening, "标签筛选来源")->text(), QString("筛选对象：组合模式列表（共 9 个名字）"));
        test::child<QPushButton>(screening, "超级按钮生成")->click();
        QCOMPARE(names(test::child<QTreeWidget>(screening, "超级列表框超级生成")), pairs);

        find<QPushButton>("按钮超吉筛选")->click();
        auto *auspicious = openWindow<ui::SuperAuspiciousWindow>("SuperAuspiciousWindow", true);
        QVERIFY(auspicious);
        test::child<QPushButton>(auspicious, "按钮超吉生成")->click();
        QCOMPARE(names(test::child<QTreeWidget>(auspicious, "超级列表框超吉生成")),
                 coreOver(generation::AuspiciousConditions{}));

        // Nothing on the page yet: nothing listed, and the window says why.
        combination->clear();
        QCOMPARE(screening->screen(), 0);
        QCOMPARE(test::child<QLabel>(screening, "标签筛选来源")->text(),
                 QString("组合模式列表里还没有名字：请先在组合模式页输入自选字并生成名字。"));
        QCOMPARE(auspicious->screen(), 0);
        QVERIFY(test::child<QLabel>(auspicious, "标签筛选来源")->text().startsWith("组合模式列表里还没有名字"));

        // From the high-score page again: the last run, which is not empty.
        find<QPushButton>("超级筛选_高分")->click();
        QCOMPARE(screening->screen(), int(state.workDb->namesByScore().size()));
        QCOMPARE(ui::ScreeningSource{}.describe(0), QString("还没有生成的名字：请先生成名字，再来筛选。"));
        screening->close();
        auspicious->close();
        QTest::qWait(20);
        find<QLineEdit>("编辑框姓氏")->setText("王");
    }

    void attributeViewFillsAndStops() {
        generate("单选框经典模式");
        const int classic = find<QListWidget>("超级列表框经典模式")->count();
        QVERIFY(classic > 0);
        auto *win = tools()->openAttributeView();
        QVERIFY(!w->isVisible());
        QTRY_VERIFY(!win->filler()->running());
        QCOMPARE(win->list()->topLevelItemCount(), classic);
        QCOMPARE(win->list()->topLevelItem(0)->text(1), find<QListWidget>("超级列表框经典模式")->item(0)->text());
        win->close();
        QVERIFY(w->isVisible());
        QVERIFY(state.stopFlag);
    }

    void birthChartFillsMissingElements() {
        // A birth moment whose chart lacks elements.
        QString y, m, d, h;
        std::vector<std::string> lacking;
        for (int day = 1; day <= 28 && lacking.empty(); ++day) {
            const auto two = [](int v) { return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0')); };
            auto r = cal::BuildBirthChart("2012", "05", two(day).toStdString(), "08");
            if (!r.ok || !r.lacking) continue;
            y = "2012", m = "05", d = two(day), h = "08";
            for (int i = 0; i < 5; ++i)
                if (r.counts[i] == 0) lacking.push_back(cal::ElementName(static_cast<cal::Element>(i)));
        }
        QVERIFY(!lacking.empty());
        BirthChartWindow chart(y, m, d, h, w.get());
        chart.show();
        test::child<QPushButton>(&chart, "按钮补五行")->click();
        auto *win = openWindow<ui::SuperScreeningWindow>("SuperScreeningWindow", true);
        QVERIFY(win);
        QVERIFY(test::child<QCheckBox>(win, "选择框所以的字必须带五行")->isChecked());
        const char *boxes[] = {"选择框_金2", "选择框_木2", "选择框_水2", "选择框_火2", "选择框_土2"};
        const char *elements[] = {"金", "木", "水", "火", "土"};
        for (int i = 0; i < 5; ++i) {
            bool want = false;
            for (auto &e : lacking) want = want || e == gbk::G(elements[i]);
            QCOMPARE(test::child<QCheckBox>(win, boxes[i])->isChecked(), want);
        }
        win->close();
        QTest::qWait(20);

        // Nothing lacking: the button says so.
        bool checked = false;
        for (int day = 1; day <= 28 && !checked; ++day) {
            const QString dd = QStringLiteral("%1").arg(day, 2, 10, QLatin1Char('0'));
            auto r = cal::BuildBirthChart("2012", "06", dd.toStdString(), "10");
            if (!r.ok || r.lacking) continue;
            BirthChartWindow full("2012", "06", dd, "10", w.get());
            auto texts = test::answeringMessageBoxes([&] { test::child<QPushButton>(&full, "按钮补五行")->click(); });
            QCOMPARE(texts, QStringList({"五行什么都不缺，不需要补五行。"}));
            checked = true;
        }
        QVERIFY(checked);
    }

    // The favourable elements: the chart shows them, and 按喜用神 opens the
    // super screening with 名字五行为喜用神 ticked for exactly them (金 水 for
    // 2012-05-01 08, whose surface count lacks 金 and 火).
    void birthChartOffersTheFavourableElements() {
        BirthChartWindow chart("2012", "05", "01", "08", w.get());
        chart.show();
        QVERIFY(test::child<QPlainTextEdit>(&chart, "编辑框_喜用神")->toPlainText().contains("喜用神： 金 水"));
        test::child<QPushButton>(&chart, "按钮按喜用神")->click();
        auto *win = openWindow<ui::SuperScreeningWindow>("SuperScreeningWindow", true);
        QVERIFY(win);
        QVERIFY(test::child<QCheckBox>(win, "选择框_名字五行为喜用神")->isChecked());
        const char *boxes[] = {"选择框_金4", "选择框_木4", "选择框_水4", "选择框_火4", "选择框_土4"};
        const bool want[] = {true, false, true, false, false};
        for (int i = 0; i < 5; ++i) QCOMPARE(test::child<QCheckBox>(win, boxes[i])->isChecked(), want[i]);
        win->close();
        QTest::qWait(20);
    }

    void avoidListEditedInTheWindowAppliesToGeneration() {
        auto *win = tools()->openSuperScreening();
        auto *box = test::child<QLineEdit>(win, "编辑框避用字");
        QCOMPARE(box->text(), ui::q(generation::AvoidList::defaults().text()));
        test::child<QPushButton>(win, "按钮清空避用字")->click();
        QVERIFY(generation::AvoidList::load(state.dataDir()).empty());
        box->setText("伟 明");
        test::child<QPushButton>(win, "按钮保存避用字")->click();
        QCOMPARE(ui::q(generation::AvoidList::load(state.dataDir()).text()), QString("伟明"));
        test::child<QTabWidget>(win, "高级选择夹1")->setCurrentIndex(4);
        shot(win, "avoid_page.png");
        win->close();
        QTest::qWait(20);
        generate("单选框高分模式");
        for (const auto &r : state.workDb->namesByScore()) {
            const QString given = ui::q(r.name).mid(1);
            QVERIFY2(!given.contains("伟") && !given.contains("明"), qPrintable(ui::q(r.name)));
        }
        generation::AvoidList::defaults().save(state.dataDir());
    }

    void avoidBoxAppliesToTheScreeningAndIsSaved() {
        // A character of the first stored name's given part, typed into the
        // box without pressing "保存": "确定" saves it and screens with it.
        const auto all = state.workDb->namesByScore();
        QVERIFY(!all.empty());
        const QString avoided = ui::q(all.front().name).mid(1, 1);
        auto *win = tools()->openSuperScreening();
        auto *box = test::child<QLineEdit>(win, "编辑框避用字");
        box->setText(" " + avoided + " ");
        test::child<QPushButton>(win, "超级按钮生成")->click();
        QCOMPARE(ui::q(generation::AvoidList::load(state.dataDir()).text()), avoided);
        QCOMPARE(box->text(), avoided);
        const QStringList listed = names(test::child<QTreeWidget>(win, "超级列表框超级生成"));
        QVERIFY(!listed.isEmpty() && listed.size() < int(all.size()));
        for (const QString &n : listed) QVERIFY2(!n.mid(1).contains(avoided), qPrintable(n));
        QCOMPARE(listed, coreAnswer(generation::ScreeningConditions{}));
        win->close();
        QTest::qWait(20);
        generation::AvoidList::defaults().save(state.dataDir());
    }

    void unfortunateHomophonesAreDroppedWhenAsked() {
        // A stored name that sounds like an insult, among the run's names.
        store::NameRecord bad;
        bad.name = gbk::G("王八单");
        bad.score = 60;
        QVERIFY(state.workDb->insertName(bad));
        find<QPushButton>("超级筛选_高分")->click();
        auto *win = openWindow<ui::SuperScreeningWindow>("SuperScreeningWindow");
        auto *list = test::child<QTreeWidget>(win, "超级列表框超级生成");
        auto *box = test::child<QCheckBox>(win, "复选框排除不雅谐音");
        test::child<QPushButton>(win, "超级按钮生成")->click();
        QVERIFY(names(list).contains("王八单"));
        box->setChecked(true);
        test::child<QPushButton>(win, "超级按钮生成")->click();
        generation::ScreeningConditions c;
        c.excludeIndecent = true;
        const QStringList expected = coreAnswer(c);
        QVERIFY(!expected.contains("王八单"));
        QCOMPARE(names(list), expected);
        box->setChecked(false);
        win->close();
        QTest::qWait(20);
    }

    // 豆 is on the default avoid list; a run with 豆 fixed keeps it, and the
    // screenings do not then drop those names for it.
    void fixedCharacterSurvivesTheScreenings() {
        find<QCheckBox>("选择框自定义名字")->setChecked(true);
        find<QComboBox>("组合框名字限定字位数")->setCurrentText("3");
        find<QLineEdit>("编辑框限定字")->setText("豆");
        test::answeringMessageBoxes([&] { generate("单选框高分模式"); });
        const int run = int(state.workDb->namesByScore().size());
        QVERIFY(run > 100);
        auto *screening = tools()->openSuperScreening();
        QCOMPARE(screening->screen(), run);
        screening->close();
        auto *auspicious = tools()->openSuperAuspicious();
        auspicious->screen();
        // The drawn characters hold nothing avoided, so only the fixed 豆 could have been dropped.
        generation::Screener unavoided(generation::AuspiciousConditions{}, {}, state.currentSurname);
        QStringList expected;
        for (const auto &r : state.workDb->namesByScore())
            if (unavoided.passes(r)) expected << ui::q(r.name);
        QCOMPARE(names(test::child<QTreeWidget>(auspicious, "超级列表框超吉生成")), expected);
        auspicious->close();
        find<QCheckBox>("选择框自定义名字")->setChecked(false);
        QTest::qWait(20);
    }
};

QTEST_MAIN(ScreeningUiTest)
#include "screening_ui_test.moc"
