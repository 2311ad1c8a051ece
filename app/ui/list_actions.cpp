#include "app/ui/list_actions.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QClipboard>
#include <QItemSelectionModel>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QToolButton>
#include <QTreeWidget>

#include "app/ui/main_window.h"
#include "app/ui/qt_text.h"
#include "naming/char_tables.h"
#include "naming/ui/score_window.h"

namespace zudora::ui {
namespace {

// A result list inside an open tool window, found by the list's own name so
// the window is picked up whatever class builds it.
QAbstractItemView *listInOpenWindow(const char *listName) {
    const QString name = QString::fromUtf8(listName);
    for (QWidget *top : QApplication::topLevelWidgets()) {
        if (!top->isVisible()) continue;
        if (top->objectName() == name)
            if (auto *v = qobject_cast<QAbstractItemView *>(top)) return v;
        if (auto *v = top->findChild<QAbstractItemView *>(name)) return v;
    }
    return nullptr;
}

QWidget *panelOf(MainWindow &w) { return w.findChild<QWidget *>("图片框1"); }

void hidePanel(MainWindow &w) {
    if (auto *p = panelOf(w)) p->hide();
}

// Score action: hides nothing itself; the caller decides about the panel.
void scorePicked(MainWindow &w, bool withAttributeView) {
    auto name = pickName(w, withAttributeView);
    if (!name || name->empty()) return;
    reportName(w, *name);
}

void copyPicked(MainWindow &w) {
    hidePanel(w);
    auto name = pickName(w, false);
    if (!name || name->empty()) return;
    QApplication::clipboard()->setText(q(*name));
    QMessageBox::information(&w, w.windowTitle(), QString::fromUtf8("复制成功"));
}

void addPickedToFavorites(MainWindow &w) {
    hidePanel(w);
    auto name = pickName(w, false);
    if (!name || name->empty()) return;
    w.state().selectedName = *name;
    w.runHook("addFavorite");
}

void openFavorites(MainWindow &w) {
    hidePanel(w);
    w.runHook("favorites");
}

void showPanel(MainWindow &w, QAbstractItemView *list, const QPoint &viewportPos) {
    if (auto name = pickName(w, false)) w.state().selectedName = *name;
    QWidget *panel = panelOf(w);
    if (!panel || w.state().selectedName.empty()) return;
    // Just below the cursor, kept inside the window so every button stays reachable.
    QWidget *parent = panel->parentWidget();
    QPoint at = parent->mapFromGlobal(list->viewport()->mapToGlobal(viewportPos)) + QPoint(0, 20);
    at.setX(std::clamp(at.x(), 0, std::max(0, parent->width() - panel->width())));
    at.setY(std::clamp(at.y(), 0, std::max(0, parent->height() - panel->height())));
    panel->move(at);
    panel->raise();
    panel->show();
}

} // namespace

PickedList pickList(MainWindow &w, bool withAttributeView) {
    if (auto *v = listInOpenWindow("超级列表框超吉生成")) return {v, 1};
    if (auto *v = listInOpenWindow("超级列表框超级生成")) return {v, 1};
    if (withAttributeView)
        if (auto *v = listInOpenWindow("超级列表框查看各名字属性")) return {v, 1};
    struct PageList { int page; const char *name; int column; } pages[] = {
        {5, "超级列表框高分模式", 1}, {6, "超级列表框组合模式", 1}, {7, "超级列表框经典模式", 0}, {9, "超级列表框明星模式", 0}};
    for (auto &p : pages)
        if (w.currentPage() == p.page) return {w.findChild<QAbstractItemView *>(QString::fromUtf8(p.name)), p.column};
    return {};
}

QString selectedRowText(const PickedList &list) {
    if (!list.view || !list.view->model() || !list.view->selectionModel()) return {};
    // A view keeps its current index after the selection is cleared; only a
    // row that is really selected counts, or the action would act on a row
    // that no longer looks chosen.
    const QModelIndex current = list.view->currentIndex();
    if (!current.isValid()) return {};
    auto *sel = list.view->selectionModel();
    if (!sel->isSelected(current) && !sel->isRowSelected(current.row(), current.parent())) return {};
    const QModelIndex cell = list.view->model()->index(current.row(), list.column, current.parent());
    return cell.isValid() ? cell.data(Qt::DisplayRole).toString() : QString();
}

std::optional<std::string> pickName(MainWindow &w, bool withAttributeView) {
    PickedList list = pickList(w, withAttributeView);
    if (!list.view) return std::nullopt;
    // List texts come from GBK data; anything else is no name.
    return g(selectedRowText(list)).value_or(std::string());
}

QString starListText(MainWindow &w) {
    QString text;
    if (auto *list = w.findChild<QTreeWidget *>("超级列表框明星模式"))
        for (int i = 0; i < list->topLevelItemCount(); ++i) text += list->topLevelItem(i)->text(0) + "\r\n";
    return text;
}

void installListActions(MainWindow &w) {
    for (const char *name : {"超级列表框高分模式", "超级列表框组合模式", "超级列表框经典模式", "超级列表框明星模式"}) {
        auto *list = w.findChild<QAbstractItemView *>(QString::fromUtf8(name));
        if (!list) continue;
        list->setContextMenuPolicy(Qt::CustomContextMenu);
        QObject::connect(list, &QAbstractItemView::doubleClicked, &w, [&w] { scorePicked(w, true); });
        QObject::connect(list, &QWidget::customContextMenuRequested, &w,
                         [&w, list](const QPoint &pos) { showPanel(w, list, pos); });
    }

    auto button = [&w](const char *name) { return w.findChild<QToolButton *>(QString::fromUtf8(name)); };
    if (auto *b = button("超级按钮名字评分"))
        QObject::connect(b, &QToolButton::clicked, &w, [&w] {
            hidePanel(w);
            scorePicked(w, false);
        });
    if (auto *b = button("超级按钮复制此名")) QObject::connect(b, &QToolButton::clicked, &w, [&w] { copyPicked(w); });
    if (auto *b = button("超级按钮加入列表"))
        QObject::connect(b, &QToolButton::clicked, &w, [&w] { addPickedToFavorites(w); });
    if (auto *b = button("超级按钮查看自选")) QObject::connect(b, &QToolButton::clicked, &w, [&w] { openFavorites(w); });

    if (auto *menu = w.findChild<QMenu *>("右键菜单")) {
        for (QAction *a : menu->actions()) {
            const QString text = a->text();
            if (text == QString::fromUtf8("名字评分"))
                QObject::connect(a, &QAction::triggered, &w, [&w] {
                    hidePanel(w);
                    scorePicked(w, true);
                });
            else if (text == QString::fromUtf8("复制此名"))
                QObject::connect(a, &QAction::triggered, &w, [&w] { copyPicked(w); });
            else if (text == QString::fromUtf8("加入列表"))
                QObject::connect(a, &QAction::triggered, &w, [&w] { addPickedToFavorites(w); });
            else if (text == QString::fromUtf8("查看自选"))
                QObject::connect(a, &QAction::triggered, &w, [&w] { openFavorites(w); });
        }
    }

    QWidget *starPage = w.findChild<QWidget *>("page9");
    if (auto *copyAll = starPage ? starPage->findChild<QPushButton *>("按钮1") : nullptr)
        QObject::connect(copyAll, &QPushButton::clicked, &w,
                         [&w] { QApplication::clipboard()->setText(starListText(w)); });

    w.setHook("kangxiOfQing", [](MainWindow &m) {
        QMessageBox::information(&m, m.windowTitle(),
                                 QString::number(naming::KangxiStrokesOfChar(gbk::G("清"))));
    });
}

} // namespace zudora::ui
