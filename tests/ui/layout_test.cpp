// Every window and page of the workbench, opened as a user opens it, must show
// each label, button, box, spin box and list header in full: the text's font
// metrics plus the style's margins against the control's size. Controls must
// lie inside their parent, list cells hold plain text, and cells of columns the
// user cannot widen are not cut. With ZUDORA_SHOTS set, a picture of every
// window checked is saved there.
#include <QAbstractButton>
#include <QAction>
#include <QMenu>
#include <QMessageBox>
#include <QAbstractSpinBox>
#include <QAbstractScrollArea>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabBar>
#include <QTextEdit>
#include <QToolBar>
#include <QSpinBox>
#include <QStyleOption>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QtTest>
#include <set>

#include "app/ui/workbench.h"
#include "base/gbk.h"
#include "favorites/ui/favorites_window.h"
#include "generation/ui/screening_tools.h"
#include "generation/ui/screening_windows.h"
#include "naming/ui/score_window.h"
#include "test_util.h"

using namespace zudora;

namespace {

QString plain(QString text) { return text.remove(QRegularExpression("&(?!&)")); }

QString describe(const QWidget *c) {
    QString name = c->objectName();
    if (name.isEmpty()) name = c->metaObject()->className();
    return name;
}

int widestItem(const QComboBox *c) {
    int w = 0;
    for (int i = 0; i < c->count(); ++i) w = std::max(w, c->fontMetrics().horizontalAdvance(c->itemText(i)));
    return w;
}

// The widest text a spin box shows over its range (a date box: its text).
int widestValue(const QAbstractSpinBox *box) {
    const QFontMetrics fm = box->fontMetrics();
    if (auto *s = qobject_cast<const QSpinBox *>(box)) {
        int w = 0;
        for (int v : {s->minimum(), s->maximum()})
            w = std::max(w, fm.horizontalAdvance(s->prefix() + QString::number(v) + s->suffix()));
        return std::max(w, fm.horizontalAdvance(s->specialValueText()));
    }
    return fm.horizontalAdvance(box->text());
}

QString tooSmall(const QString &what, int need, int have) {
    return need <= have ? QString() : QStringLiteral("%1 needs %2 px, has %3").arg(what).arg(need).arg(have);
}

// Why the text of control `c` does not fit where its style draws it, or
// nothing.
QString textProblem(QWidget *c) {
    const QFontMetrics fm = c->fontMetrics();
    QStyle *style = c->style();
    if (auto *l = qobject_cast<QLabel *>(c)) {
        if (l->text().isEmpty() || l->hasScaledContents()) return {};
        if (l->wordWrap()) return tooSmall("wrapped text height", l->heightForWidth(l->width()), l->height());
        const QSize need = l->sizeHint();
        QString p = tooSmall("text width", need.width(), l->width());
        return p.isEmpty() ? tooSmall("text height", fm.height(), l->height()) : p;
    }
    if (auto *b = qobject_cast<QAbstractButton *>(c)) {
        if (b->text().isEmpty()) return {};
        const int text = fm.horizontalAdvance(plain(b->text()));
        QStyleOptionButton opt;
        opt.initFrom(b);
        opt.text = b->text();
        opt.icon = b->icon();
        opt.iconSize = b->iconSize();
        QStyle::SubElement part = QStyle::SE_PushButtonContents;
        int need = text + (b->icon().isNull() ? 0 : b->iconSize().width() + 4);
        if (qobject_cast<QCheckBox *>(b)) part = QStyle::SE_CheckBoxContents;
        else if (qobject_cast<QRadioButton *>(b)) part = QStyle::SE_RadioButtonContents;
        else if (auto *t = qobject_cast<QToolButton *>(b)) {
            if (t->toolButtonStyle() == Qt::ToolButtonIconOnly) return {};
            return tooSmall("text width", t->sizeHint().width(), t->width());
        }
        if (part != QStyle::SE_PushButtonContents) need = text;
        const QRect room = style->subElementRect(part, &opt, b);
        const QString p = tooSmall("text width", need, room.width());
        return p.isEmpty() ? tooSmall("text height", fm.height(), b->height()) : p;
    }
    if (auto *combo = qobject_cast<QComboBox *>(c)) {
        QStyleOptionComboBox opt;
        opt.initFrom(combo);
        opt.editable = combo->isEditable();
        opt.frame = combo->hasFrame();
        opt.subControls = QStyle::SC_All;
        const QRect field = style->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, combo);
        // A skinned box indents its text about 4 px into the field; an
        // editable box's line has 2 px margins.
        const QString p = tooSmall("widest item", widestItem(combo) + (combo->isEditable() ? 4 : 6), field.width());
        return p.isEmpty() ? tooSmall("text height", fm.height(), combo->height()) : p;
    }
    if (auto *spin = qobject_cast<QAbstractSpinBox *>(c)) {
        QStyleOptionSpinBox opt;
        opt.initFrom(spin);
        opt.frame = spin->hasFrame();
        opt.buttonSymbols = spin->buttonSymbols();
        opt.subControls = QStyle::SC_All;
        const QRect field = style->subControlRect(QStyle::CC_SpinBox, &opt, QStyle::SC_SpinBoxEditField, spin);
        QString p = tooSmall("widest value", widestValue(spin) + 4, field.width());
        if (p.isEmpty() && spin->buttonSymbols() != QAbstractSpinBox::NoButtons) {
            const QRect up = style->subControlRect(QStyle::CC_SpinBox, &opt, QStyle::SC_SpinBoxUp, spin);
            p = tooSmall("arrow height", 7, up.height());
        }
        return p.isEmpty() ? tooSmall("text height", fm.height(), spin->height()) : p;
    }
    if (auto *g = qobject_cast<QGroupBox *>(c)) {
        if (g->title().isEmpty()) return {};
        return tooSmall("title width", fm.horizontalAdvance(plain(g->title())) + 2 * fm.averageCharWidth(), g->width());
    }
    return {};
}

// Cells of `t` whose text its column cuts (every column when `all`, else the
// columns the user cannot widen).
QStringList cutCells(QTreeWidget *t, bool all) {
    QStringList out;
    const int margin = 2 * (t->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, t) + 1);
    const int rows = std::min(t->topLevelItemCount(), 300);
    for (int r = 0; r < rows; ++r) {
        QTreeWidgetItem *item = t->topLevelItem(r);
        for (int col = 0; col < t->columnCount(); ++col) {
            const QString text = item->text(col);
            if (t->isColumnHidden(col) || text.isEmpty() || t->wordWrap()) continue;
            if (!all && t->header()->sectionResizeMode(col) == QHeaderView::Interactive) continue;
            int need = t->fontMetrics().horizontalAdvance(text) + margin;
            if (item->data(col, Qt::CheckStateRole).isValid()) need += t->style()->pixelMetric(QStyle::PM_IndicatorWidth) + 6;
            if (need > t->columnWidth(col))
                out << QStringLiteral("cell (%1,%2) \"%3\" needs %4, has %5").arg(r).arg(col).arg(text).arg(need).arg(t->columnWidth(col));
        }
    }
    return out;
}

// Problems of the headers and cells of a tree or list.
QStringList listProblems(QWidget *c) {
    QStringList out;
    static const QRegularExpression markup("<\\s*/?\\s*[A-Za-z][A-Za-z0-9]*\\s*/?>");
    if (auto *t = qobject_cast<QTreeWidget *>(c)) {
        QHeaderView *h = t->header();
        const int margin = 2 * t->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, h);
        const QFontMetrics hfm = h->fontMetrics();
        for (int col = 0; col < t->columnCount(); ++col) {
            if (t->isColumnHidden(col) || h->isHidden()) continue;
            const QString title = t->headerItem()->text(col);
            const int need = hfm.horizontalAdvance(title) + margin;
            // A title that starts in view must show in full (a title scrolled
            // out of view entirely is no cut).
            const int start = h->sectionViewportPosition(col);
            const int shown = std::min(h->sectionSize(col), h->viewport()->width() - start);
            if (start < h->viewport()->width() && need > shown)
                out << QStringLiteral("header \"%1\" needs %2, shows %3").arg(title).arg(need).arg(shown);
        }
        const int rows = std::min(t->topLevelItemCount(), 300);
        for (int r = 0; r < rows; ++r)
            for (int col = 0; col < t->columnCount(); ++col)
                if (t->topLevelItem(r)->text(col).contains(markup))
                    out << QStringLiteral("cell (%1,%2) holds markup: %3").arg(r).arg(col).arg(t->topLevelItem(r)->text(col));
        out << cutCells(t, false);
    } else if (auto *l = qobject_cast<QListWidget *>(c)) {
        if (l->horizontalScrollBarPolicy() != Qt::ScrollBarAlwaysOff && l->textElideMode() == Qt::ElideNone) return out;
        const int width = l->viewport()->width();
        for (int r = 0; r < l->count(); ++r) {
            const QString text = l->item(r)->text();
            if (text.contains(markup)) out << QStringLiteral("item %1 holds markup: %2").arg(r).arg(text);
            if (l->isWrapping() || l->viewMode() == QListView::IconMode) continue;
            const int need = l->fontMetrics().horizontalAdvance(text) + 2 * l->style()->pixelMetric(QStyle::PM_FocusFrameHMargin) +
                             (l->item(r)->icon().isNull() ? 0 : l->iconSize().width() + 4);
            if (need > width) out << QStringLiteral("item \"%1\" needs %2, list has %3").arg(text).arg(need).arg(width);
        }
    }
    return out;
}

// The inner parts of a list, a browser, a spin box or a combo box: checked
// with the control they belong to.
bool partOfControl(const QWidget *c, const QWidget *window) {
    for (const QWidget *p = c->parentWidget(); p && p != window; p = p->parentWidget())
        if (qobject_cast<const QAbstractItemView *>(p) || qobject_cast<const QTextEdit *>(p) ||
            qobject_cast<const QPlainTextEdit *>(p) || qobject_cast<const QAbstractSpinBox *>(p) ||
            qobject_cast<const QComboBox *>(p))
            return true;
    return false;
}

// Every problem of the shown window `win`: for each visible control, its text
// against its size, its place inside its parent, and its list cells.
QStringList problemsOf(QWidget *win) {
    QStringList out;
    for (QWidget *c : win->findChildren<QWidget *>()) {
        if (!c->isVisible() || c->window() != win || partOfControl(c, win)) continue;
        const QString text = textProblem(c);
        if (!text.isEmpty()) out << describe(c) + ": " + text;
        for (const QString &p : listProblems(c)) out << describe(c) + ": " + p;
        // What the parent cuts off; a scrolled page may be larger than its
        // viewport, and a tab bar or tool bar hides what does not fit itself.
        const QWidget *parent = c->parentWidget();
        const bool control = qobject_cast<QAbstractButton *>(c) || qobject_cast<QComboBox *>(c) ||
                             qobject_cast<QAbstractSpinBox *>(c) || qobject_cast<QLabel *>(c) ||
                             qobject_cast<QLineEdit *>(c) || qobject_cast<QAbstractScrollArea *>(c);
        if (!control || !parent || parent->rect().contains(c->geometry())) continue;
        if (qobject_cast<const QAbstractScrollArea *>(parent->parentWidget()) || qobject_cast<const QTabBar *>(parent) ||
            qobject_cast<const QToolBar *>(parent))
            continue;
        out << describe(c) + QStringLiteral(": lies outside %1 (%2,%3 %4x%5 in %6x%7)")
                                 .arg(describe(parent)).arg(c->x()).arg(c->y()).arg(c->width()).arg(c->height())
                                 .arg(parent->width()).arg(parent->height());
    }
    return out;
}

void shot(QWidget *win, const QString &name) {
    if (!qEnvironmentVariableIsSet("ZUDORA_SHOTS")) return;
    QTest::qWait(30);
    win->grab().save(qEnvironmentVariable("ZUDORA_SHOTS") + "/" + name + ".png");
}

} // namespace

class LayoutTest : public QObject {
    Q_OBJECT
    QTemporaryDir dir;
    AppState state;
    std::unique_ptr<ui::MainWindow> w;
    QStringList problems;

    void checkShown(QWidget *win, const QString &name) {
        QApplication::processEvents();
        if (win->layout()) win->layout()->activate();
        shot(win, name);
        for (const QString &p : problemsOf(win)) problems << name + ": " + p;
    }

    // The window as it shows, then each other tab of its tab boxes.
    void check(QWidget *win, const QString &name) {
        checkShown(win, name);
        if (win == w.get()) return;   // its pages are walked one by one
        for (auto *tabs : win->findChildren<QTabWidget *>()) {
            if (!tabs->isVisible() || !tabs->tabBar()->isVisible()) continue;
            const int was = tabs->currentIndex();
            for (int i = 0; i < tabs->count(); ++i) {
                if (i == was) continue;
                tabs->setCurrentIndex(i);
                checkShown(win, name + QStringLiteral("_tab%1").arg(i));
            }
            tabs->setCurrentIndex(was);
        }
    }

    // Runs `open`; the window it shows (modal or not) is checked and closed.
    void checkOpened(const std::function<void()> &open, const QString &name) {
        const QWidgetList before = QApplication::topLevelWidgets();
        const std::set<QWidget *> known(before.begin(), before.end());
        bool seen = false;
        QTimer timer;
        timer.setInterval(50);
        connect(&timer, &QTimer::timeout, [&] {
            QWidget *modal = QApplication::activeModalWidget();
            if (!modal || modal == w.get() || seen) return;
            seen = true;
            check(modal, name);
            if (auto *box = qobject_cast<QMessageBox *>(modal); box && box->button(QMessageBox::No))
                box->button(QMessageBox::No)->click();
            else if (auto *dialog = qobject_cast<QDialog *>(modal))
                dialog->reject();
            else
                modal->close();
        });
        timer.start();
        open();
        timer.stop();
        if (seen) return;
        for (QWidget *x : QApplication::topLevelWidgets()) {
            if (known.count(x) || !x->isVisible() || qobject_cast<QMenu *>(x)) continue;
            QVERIFY(QTest::qWaitForWindowExposed(x));
            check(x, name);
            seen = true;
            x->close();
        }
        QVERIFY2(seen, qPrintable(name + " opened no window"));
        w->show();
    }

    void report() {
        const QString all = problems.join('\n');
        problems.clear();
        QVERIFY2(all.isEmpty(), qPrintable("\n" + all));
    }

private slots:
    void initTestCase() {
        QVERIFY(test::startSavedWorkbench(w, state, dir));
        // Names to list, score and screen.
        test::child<QRadioButton>(w.get(), "单选框高分模式")->setChecked(true);
        w->showPage(0);
        test::child<QPushButton>(w.get(), "按钮生成")->click();
        QVERIFY(!state.workDb->namesByScore().empty());
        w->resize(w->minimumSize().expandedTo(QSize(1, 1)));
        QApplication::processEvents();
    }

    void mainWindowPages() {
        auto *tabs = test::child<QTabWidget>(w.get(), "高级选择夹1");
        for (int page = 0; page < tabs->count(); ++page) {
            w->showPage(page);
            check(w.get(), QStringLiteral("main_page%1").arg(page));
        }
        report();
    }

    // The purple-star chart, all its palaces in view at the window's usual size.
    void purpleStarChartInView() {
        w->resize(980, 700);
        w->showPage(8);
        test::child<QPushButton>(w.get(), "按钮紫微斗数排盘")->click();
        auto *chart = test::child<QPlainTextEdit>(w.get(), "编辑框紫微斗数排盘");
        QApplication::processEvents();
        shot(w.get(), "main_page8_chart");
        QCOMPARE(chart->verticalScrollBar()->maximum(), 0);
        QCOMPARE(chart->horizontalScrollBar()->maximum(), 0);
        QVERIFY(chart->font().pointSizeF() >= 7.5);
        w->resize(w->minimumSize());
    }

    void funToolPages() {
        for (int n : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}) {
            test::openToolPage(*w, n);
            check(w.get(), QStringLiteral("tools_page%1").arg(n));
        }
        report();
    }

    void toolWindows() {
        const std::pair<const char *, const char *> hooks[] = {
            {"favorites", "favorites"},         {"poetry", "poetry"},
            {"nickname", "nickname"},           {"english", "english_names"},
            {"superScreening", "super_screening"}, {"superAuspicious", "super_auspicious"},
            {"attributeView", "attribute_view"}, {"dictionary", "dictionary"},
            {"lunarClock", "lunar_clock"},       {"skins", "skins"},
        };
        for (auto [hook, name] : hooks) checkOpened([&] { w->runHook(hook); }, name);
        checkOpened([&] { ui::reportName(*w, "王文艺"); }, "score");
        checkOpened([&] { w->showPage(1);
            test::child<QPushButton>(w.get(), "按钮五行缺什么")->click(); }, "birth_chart");
        report();
    }

    void screeningResultsAndSelections() {
        auto *tools = w->findChild<ui::ScreeningTools *>("ScreeningTools");
        QVERIFY(tools);
        auto *screening = tools->openSuperScreening();
        test::child<QPushButton>(screening, "超级按钮生成")->click();
        QVERIFY(QTest::qWaitForWindowExposed(screening));
        check(screening, "super_screening_listed");
        auto *picture = test::child<QLabel>(screening, "图片框2");
        auto *list = test::child<QTreeWidget>(screening, "超级列表框超级生成");
        const QRect listRect(list->mapTo(screening, QPoint()), list->size());
        const QRect pictureRect(picture->mapTo(screening, QPoint()), picture->size());
        if (picture->isVisible() && listRect.intersects(pictureRect)) problems << "图片框2 covers the list";
        screening->close();

        auto *auspicious = tools->openSuperAuspicious();
        QVERIFY(QTest::qWaitForWindowExposed(auspicious));
        QVERIFY(auspicious->screen() > 0);
        check(auspicious, "super_auspicious_listed");
        // Its columns start narrow: after a screening none cuts what it holds.
        for (const QString &p : cutCells(test::child<QTreeWidget>(auspicious, "超级列表框超吉生成"), true))
            problems << "super_auspicious_listed: " + p;
        const char *selections[] = {"heaven_grid_selection", "person_grid_selection", "", "", "", "three_talents_selection"};
        for (int which : {0, 1, 5}) checkOpened([&] { auspicious->openSelection(which); }, selections[which]);
        auspicious->close();
        report();
    }

    // Qt's own dialogs as the workbench opens them: a question, the export's
    // file dialog, print preview and page setup. Pictures only: their layout
    // is Qt's.
    void standardDialogs() {
        state.selectedName = gbk::G("王文艺");
        test::answeringMessageBoxes([&] { w->runHook("addFavoriteName"); });
        w->runHook("favorites");
        ui::FavoritesWindow *favorites = nullptr;
        for (QWidget *x : QApplication::topLevelWidgets())
            if (auto *f = qobject_cast<ui::FavoritesWindow *>(x); f && f->isVisible()) favorites = f;
        QVERIFY(favorites);
        QVERIFY(QTest::qWaitForWindowExposed(favorites));
        favorites->findChild<QListWidget *>()->setCurrentRow(0);
        shot(favorites, "favorites_entry");
        const QStringList kept = problems;
        checkOpened([&] { favorites->findChild<QAction *>("清空名字列表")->trigger(); }, "dialog_clear_question");
        checkOpened([&] { test::child<QPushButton>(favorites, "窗口_自选列表_按钮_打印预览")->click(); }, "dialog_print_preview");
        checkOpened([&] { test::child<QPushButton>(favorites, "窗口_自选列表_按钮_打印")->click(); }, "dialog_page_setup");
        favorites->close();
        w->showPage(5);
        checkOpened([&] { test::child<QPushButton>(w.get(), "按钮高分模式导出名字")->click(); }, "dialog_export_file");
        problems = kept;
    }
};

QTEST_MAIN(LayoutTest)
#include "layout_test.moc"


