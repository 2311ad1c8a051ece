/*
 * A dialog that lists the favorite names kept in the main database and shows the saved score page
 * of each, plus the functions that add a name and register the main window's hooks. Data flows one
 * way: reload calls relist to fill the list from FavoriteNames, and showEntry finds the page
 * through FavoritePage and hands it to showFile, which renders it in the browser. Delete and clear
 * call into the favorites functions, then relist and show the blank page 123.htm. After a name is
 * added, every open window is reloaded so each lists it.
 */
#include "favorites/ui/favorites_window.h"

#include <QApplication>
#include <QBoxLayout>
#include <QInputDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QPrinter>
#include <QProgressBar>
#include <QPushButton>
#include <QTextBrowser>
#include <QTreeWidget>

#include "app/ui/list_actions.h"
#include "app/ui/main_window.h"
#include "app/ui/qt_text.h"
#include "base/gbk.h"
#include "favorites/favorites.h"
#include "favorites/ui/list_export.h"
#include "naming/ui/score_window.h"
#include "store/favorites_db.h"

namespace fs = std::filesystem;

namespace zudora::ui {
namespace {

// The blank page a clearing that went through has left in the favorites
// folder (the page WriteBlankPage writes), written again only when missing.
fs::path clearedBlankPage(const fs::path &dataDir) {
    // Reuses 123.htm when it is already a regular file and writes it only when it is missing, so a
    // clear that went through does not rewrite the page it left behind.
    const fs::path blank = favorites::FavoritesFolder(dataDir) / "123.htm";
    std::error_code ec;
    return fs::is_regular_file(blank, ec) ? blank : favorites::WriteBlankPage(dataDir);
}

void reloadOpenFavoriteWindows() {
    // Every top-level widget that is a FavoritesWindow reloads, so a window left open lists a name
    // added from the main window.
    for (QWidget *top : QApplication::topLevelWidgets())
        if (auto *f = qobject_cast<FavoritesWindow *>(top)) f->reload();
}

} // namespace

FavoritesWindow::FavoritesWindow(MainWindow &main, QWidget *parent) : QDialog(parent), main_(main) {
    setObjectName("FavoritesWindow");
    setWindowTitle(QString::fromUtf8("自选名字列表"));
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    setSizeGripEnabled(true);

    list_ = new QListWidget(this);
    list_->setObjectName("窗口_自选列表_列表框1");
    list_->setContextMenuPolicy(Qt::CustomContextMenu);
    // Names are short; the score page beside them needs the width (its
    // tables wrap pinyin and grid numbers when squeezed).
    list_->setMaximumWidth(210);
    browser_ = new QTextBrowser(this);
    browser_->setObjectName("窗口_自选列表_超文本浏览框1");
    // Links in a score page do not navigate the browser away from the page.
    browser_->setOpenLinks(false);

    auto *surname = new QPushButton(QString::fromUtf8("重设姓氏"), this);
    surname->setObjectName("窗口_自选列表_按钮_重设姓氏");
    auto *print = new QPushButton(QString::fromUtf8("打印"), this);
    print->setObjectName("窗口_自选列表_按钮_打印");
    auto *preview = new QPushButton(QString::fromUtf8("打印预览"), this);
    preview->setObjectName("窗口_自选列表_按钮_打印预览");

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(surname);
    buttons->addStretch();
    buttons->addWidget(print);
    buttons->addWidget(preview);
    auto *body = new QHBoxLayout;
    body->addWidget(list_);
    body->addWidget(browser_, 1);
    auto *lay = new QVBoxLayout(this);
    lay->addLayout(buttons);
    lay->addLayout(body, 1);

    menu_ = new QMenu(this);
    menu_->setObjectName("自选右键");
    deleteAction_ = menu_->addAction(QString::fromUtf8("删除"));
    deleteAction_->setObjectName("删除");
    QAction *clear = menu_->addAction(QString::fromUtf8("清空名字列表"));
    clear->setObjectName("清空名字列表");

    // Selecting a row shows its page; the empty text that a cleared list or row -1 gives is
    // ignored.
    connect(list_, &QListWidget::currentTextChanged, this, [this](const QString &text) {
        if (!text.isEmpty()) showEntry(text);
    });
    connect(list_, &QWidget::customContextMenuRequested, this, [this](const QPoint &pos) {
        // The caption is set just before the menu opens, so it names the entry under the current
        // selection.
        prepareMenu();
        menu_->popup(list_->viewport()->mapToGlobal(pos));
    });
    connect(deleteAction_, &QAction::triggered, this, &FavoritesWindow::deleteSelected);
    connect(clear, &QAction::triggered, this, &FavoritesWindow::clearAll);
    connect(surname, &QPushButton::clicked, this, &FavoritesWindow::askSurname);
    connect(print, &QPushButton::clicked, this, &FavoritesWindow::pageSetup);
    connect(preview, &QPushButton::clicked, this, &FavoritesWindow::printPreview);

    resize(1000, 640);
    // The window opens with the first entry's page shown.
    reload();
}

FavoritesWindow::~FavoritesWindow() = default;

void FavoritesWindow::reload() {
    relist();
    // The first entry's page is shown while nothing is selected, because relist left the current
    // row at -1.
    if (list_->count() && !list_->item(0)->text().isEmpty()) showEntry(list_->item(0)->text());
}

void FavoritesWindow::relist() {
    // The blocker keeps clear, addItem and setCurrentRow(-1) from firing currentTextChanged;
    // otherwise each refill would load a page.
    const QSignalBlocker block(list_);
    list_->clear();
    // Without a main database the list stays empty.
    if (!main_.state().mainDb) return;
    // The filter is the main window's surname box, so a changed surname changes which names are
    // listed.
    for (const std::string &name : favorites::FavoriteNames(*main_.state().mainDb, surnameBoxText(main_)))
        list_->addItem(q(name));
    list_->setCurrentRow(-1);
    list_->clearSelection();
}

void FavoritesWindow::showEntry(const QString &entry) {
    if (!main_.state().mainDb) return;
    auto name = g(entry);
    if (!name) return;
    if (auto page = favorites::FavoritePage(*main_.state().mainDb, main_.state().dataDir(), *name)) showFile(*page);
}

void FavoritesWindow::showFile(const fs::path &file) {
    if (!showGbkPage(browser_, file))
        browser_->setHtml(QString::fromUtf8("<p>找不到这个名字保存的评分页：%1</p>")
                              .arg(QString::fromStdString(file.string()).toHtmlEscaped()));
    // The path is recorded even when the page is missing, so shownPage reports what was asked for,
    // not what rendered.
    shown_ = file;
}

void FavoritesWindow::prepareMenu() {
    const auto selected = list_->selectedItems();
    const QString text = selected.isEmpty() ? QString() : selected.first()->text();
    // For "王小明_wáng xiǎo míng " the bar is at 3, so the caption becomes "删除 王小明"; text without "_"
    // keeps the previous caption.
    const int bar = text.indexOf('_');
    if (bar >= 0) deleteAction_->setText(QString::fromUtf8("删除 ") + text.left(bar));
}

void FavoritesWindow::deleteSelected() {
    const auto selected = list_->selectedItems();
    if (selected.isEmpty() || !main_.state().mainDb) return;
    auto entry = g(selected.first()->text());
    if (!entry) return;
    std::string error;
    // RemoveFavorite returns false with no error when no row matched, and that case stays silent;
    // only a database refusal warns.
    if (!favorites::RemoveFavorite(*main_.state().mainDb, main_.state().dataDir(), *entry, &error) && !error.empty())
        QMessageBox::warning(this, windowTitle(), QString::fromStdString(error));
    relist();
    // After any delete, the blank page is written again and shown in place of the removed name's
    // page.
    showFile(favorites::WriteBlankPage(main_.state().dataDir()));
}

void FavoritesWindow::clearAll() {
    if (!main_.state().mainDb) return;
    store::MainDb &db = *main_.state().mainDb;
    const long long count = store::favoriteNameCount(db);
    // An empty list is cleared without asking; otherwise the question names the count, with No as
    // the default.
    if (count > 0) {
        const auto answer = QMessageBox::question(
            this, windowTitle(),
            QString::fromUtf8("清空名字列表将删除全部 %1 个名字及其评分页，不能恢复。确定清空吗？").arg(count),
            QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
        if (answer != QMessageBox::Yes) return;
    }
    std::string error;
    const bool cleared = favorites::ClearFavorites(db, main_.state().dataDir(), &error);
    if (!cleared) QMessageBox::warning(this, windowTitle(), QString::fromStdString(error));
    relist();
    // After a failed clear, the blank page is written here, because ClearFavorites wrote none.
    showFile(cleared ? clearedBlankPage(main_.state().dataDir()) : favorites::WriteBlankPage(main_.state().dataDir()));
}

void FavoritesWindow::resetSurname(const QString &surname) {
    std::string error;
    auto value = g(surname, &error);
    // A surname that does not convert is reported and changes nothing.
    if (!value) {
        QMessageBox::warning(this, windowTitle(), QString::fromStdString(error));
        return;
    }
    main_.state().currentSurname = *value;
    // The main window's surname box is updated when it exists, so the next relist filters by the
    // new surname.
    if (auto *box = main_.findChild<QLineEdit *>("编辑框姓氏")) box->setText(q(*value));
    reload();
}

void FavoritesWindow::askSurname() {
    bool ok = false;
    const QString answer = QInputDialog::getText(this, QString::fromUtf8("重设姓氏"), QString::fromUtf8("请输入你的姓氏"),
                                                 QLineEdit::Normal, q(main_.state().currentSurname), &ok);
    // A cancelled dialog leaves the surname as it was.
    if (ok) resetSurname(answer);
}

// Preview and page setup use the same printer_ member.
void FavoritesWindow::printPreview() { previewPage(this, printer_, browser_); }

void FavoritesWindow::pageSetup() { setUpPage(this, printer_); }

// ------------------------------------------------------------------ actions ----

bool addNameToFavorites(MainWindow &w, const std::string &fullName) {
    // The panel 图片框1 is hidden before anything else, even when the name turns out to be empty.
    if (auto *panel = w.findChild<QWidget *>("图片框1")) panel->hide();
    // Blanks removed here too: the messages show the name as it is stored.
    const std::string name = gbk::withoutBlanks(fullName);
    if (name.empty()) return false;
    AppState &state = w.state();
    const QString title = w.windowTitle();
    if (!state.mainDb) {
        QMessageBox::warning(&w, title, QString::fromUtf8("主数据库没有打开，无法加入自选。"));
        return false;
    }
    favorites::AddOutcome out = favorites::AddToFavorites(*state.mainDb, state.dataDir(), scoreReportInput(w, name));
    if (!out.added) {
        // An outcome without an error, such as a name with no characters, fails silently.
        if (!out.error.empty())
            QMessageBox::warning(&w, title,
                                 QString::fromUtf8("名字  ") + q(name) + QString::fromUtf8("  未能加入自选：") +
                                     QString::fromStdString(out.error));
        return false;
    }
    // Open favorites windows reload before the success message appears, so they already list the
    // name.
    reloadOpenFavoriteWindows();
    QMessageBox::information(&w, title, QString::fromUtf8("名字  ") + q(name) + QString::fromUtf8("  加入成功！"));
    return true;
}

void installFavorites(MainWindow &w) {
    w.setHook("addFavorite", [](MainWindow &m) {
        if (auto name = pickName(m, false)) addNameToFavorites(m, *name);
    });
    w.setHook("addFavoriteName", [](MainWindow &m) { addNameToFavorites(m, m.state().selectedName); });
    w.setHook("favorites", [](MainWindow &m) {
        // The non-modal window is owned by the main window and deleted when closed; several can be
        // open at once.
        auto *window = new FavoritesWindow(m, &m);
        window->setAttribute(Qt::WA_DeleteOnClose);
        window->setModal(false);
        window->show();
    });
    w.setHook("favoritesModal", [](MainWindow &m) {
        // The modal window lives on the stack and is gone when exec returns.
        FavoritesWindow window(m, &m);
        window.exec();
    });

    // The export progress bar at the bottom edge of the window.
    auto *progress = w.findChild<QProgressBar *>("进度条导出名字");
    // The bar is made once. A later call finds it by name, and it joins the layout only when the
    // central widget's layout is a QBoxLayout.
    if (!progress && w.centralWidget()) {
        progress = new QProgressBar(w.centralWidget());
        progress->setObjectName("进度条导出名字");
        progress->setMaximumHeight(16);
        progress->hide();
        if (auto *lay = qobject_cast<QBoxLayout *>(w.centralWidget()->layout())) lay->addWidget(progress);
    }
    // "导出名字" of the high-score page (the combination page wires its own).
    struct Export { const char *button, *list; } exports[] = {{"按钮高分模式导出名字", "超级列表框高分模式"}};
    for (const Export &e : exports)
        if (auto *button = w.findChild<QPushButton *>(QString::fromUtf8(e.button)))
            QObject::connect(button, &QPushButton::clicked, &w, [&w, progress, list = e.list] {
                // The tree widget is looked up by name on each click, so the button uses whatever
                // list exists at that time.
                ExportListWithDialog(&w, w.findChild<QTreeWidget *>(QString::fromUtf8(list)), progress);
            });
}

} // namespace zudora::ui
