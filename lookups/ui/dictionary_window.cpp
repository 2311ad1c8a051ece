#include "lookups/ui/dictionary_window.h"

#include <QApplication>
#include <chrono>
#include <future>
#include <QBoxLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QPrinter>
#include <QPushButton>
#include <QStringDecoder>
#include <QTextBrowser>

#include "app/ui/main_window.h"
#include "app/ui/qt_text.h"
#include "lookups/dictionary.h"
#include "lookups/fortune_queries.h"
#include "lookups/services.h"
#include "naming/ui/score_window.h"

namespace zudora::ui {
namespace {

QPushButton *makeButton(QWidget *parent, const char *text, const char *name) {
    auto *b = new QPushButton(QString::fromUtf8(text), parent);
    b->setObjectName(QString::fromUtf8(name));
    return b;
}

} // namespace

QString CharacterPageHtml(MainWindow &w, const QString &text) {
    std::string error;
    auto chars = g(text, &error);
    if (!chars) return QString::fromUtf8("<p>%1</p>").arg(QString::fromStdString(error).toHtmlEscaped());
    if (!w.state().mainDb) return QString::fromUtf8("<p>主数据库没有打开，无法查字典。</p>");
    // Shown straight from memory: no file is written for a page only shown.
    // The pages are GBK whatever their meta tag says; decoded here so the
    // browser never guesses the code page itself.
    const std::string page = lookups::CharacterPage(*w.state().mainDb, *chars);
    QStringDecoder decode("GB18030");
    return decode(QByteArrayView(page.data(), static_cast<qsizetype>(page.size())));
}

DictionaryWindow::DictionaryWindow(MainWindow &main, QWidget *parent) : QWidget(parent, Qt::Window), main_(main) {
    setObjectName("DictionaryWindow");
    browser_ = new QTextBrowser(this);
    browser_->setObjectName("超文本浏览框1");
    browser_->setOpenLinks(false);
    back_ = makeButton(this, "后退", "超级按钮后退");
    forward_ = makeButton(this, "前进", "超级按钮前进");
    auto *print = makeButton(this, "打印", "超级按钮打印");
    auto *close = makeButton(this, "关闭", "超级按钮关闭");
    auto *searchButton = makeButton(this, "搜索汉字", "超级按钮搜索汉字");

    search_ = new QGroupBox(QString::fromUtf8("搜索汉字"), this);
    search_->setObjectName("分组框1");
    edit_ = new QLineEdit(search_);
    edit_->setObjectName("编辑框1");
    edit_->setMaxLength(20);
    auto *ok = makeButton(search_, "确定", "按钮确定");
    auto *cancel = makeButton(search_, "取消", "按钮取消");
    auto *sl = new QHBoxLayout(search_);
    sl->addWidget(edit_, 1);
    sl->addWidget(ok);
    sl->addWidget(cancel);

    auto *bar = new QHBoxLayout;
    for (QPushButton *b : {back_, forward_, print, searchButton, close}) bar->addWidget(b);
    bar->addStretch();
    auto *lay = new QVBoxLayout(this);
    lay->addLayout(bar);
    lay->addWidget(search_);
    lay->addWidget(browser_, 1);

    connect(back_, &QPushButton::clicked, this, &DictionaryWindow::back);
    connect(forward_, &QPushButton::clicked, this, &DictionaryWindow::forward);
    connect(print, &QPushButton::clicked, this, &DictionaryWindow::print);
    connect(close, &QPushButton::clicked, this, &QWidget::close);
    connect(searchButton, &QPushButton::clicked, this, [this] {
        search_->show();
        edit_->setFocus();
        edit_->selectAll();
    });
    connect(ok, &QPushButton::clicked, this, [this] { lookUp(edit_->text()); });
    connect(edit_, &QLineEdit::returnPressed, this, [this] { lookUp(edit_->text()); });
    connect(cancel, &QPushButton::clicked, search_, &QWidget::hide);

    updateButtons();
    resize(720, 560);
}

DictionaryWindow::~DictionaryWindow() = default;

void DictionaryWindow::lookUp(const QString &text) {
    show(CharacterPageHtml(main_, text));
    search_->hide();
}

void DictionaryWindow::show(const QString &html) {
    // A new page drops the pages ahead of the current one, as a browser does.
    history_.resize(static_cast<std::size_t>(at_ + 1));
    history_.push_back(html);
    at_ = static_cast<int>(history_.size()) - 1;
    browser_->setHtml(html);
    updateButtons();
}

void DictionaryWindow::back() {
    if (!canGoBack()) return;
    browser_->setHtml(history_[static_cast<std::size_t>(--at_)]);
    updateButtons();
}

void DictionaryWindow::forward() {
    if (!canGoForward()) return;
    browser_->setHtml(history_[static_cast<std::size_t>(++at_)]);
    updateButtons();
}

QString DictionaryWindow::shownHtml() const { return at_ >= 0 ? history_[static_cast<std::size_t>(at_)] : QString(); }

void DictionaryWindow::updateButtons() {
    back_->setEnabled(canGoBack());
    forward_->setEnabled(canGoForward());
}

void DictionaryWindow::print() { printPage(this, printer_, browser_); }

namespace {

// The fun-tools quick search: 编辑框2 and "查字典", the page in 超文本浏览框2.
void buildQuickSearch(MainWindow &w, QWidget *page) {
    auto *group = new QGroupBox(QString::fromUtf8("汉字字典"), page);
    group->setObjectName("分组框20");
    auto *edit = new QLineEdit(group);
    edit->setObjectName("编辑框2");
    edit->setMaxLength(20);
    auto *button = makeButton(group, "查字典", "按钮查字典");
    auto *gl = new QHBoxLayout(group);
    gl->addWidget(edit, 1);
    gl->addWidget(button);
    auto *browser = new QTextBrowser(page);
    browser->setObjectName("超文本浏览框2");
    browser->setOpenLinks(false);
    auto *lay = new QVBoxLayout(page);
    lay->setContentsMargins(0, 24, 0, 0);   // room for the usage hint above the pages
    lay->addWidget(group);
    lay->addWidget(browser, 1);
    auto look = [&w, edit, browser] { browser->setHtml(CharacterPageHtml(w, edit->text())); };
    QObject::connect(button, &QPushButton::clicked, &w, look);
    QObject::connect(edit, &QLineEdit::returnPressed, &w, look);
}

} // namespace

void installDictionary(MainWindow &w) {
    // A character the table lacks is asked of the online dictionary when its
    // address is configured. The request runs on its own thread while window
    // events keep running, so a slow service never freezes the window; its
    // time-outs bound the wait. The page comes back without scripts or remote loads.
    const std::filesystem::path ini = w.state().iniPath();
    lookups::SetOnlineCharacterPage([ini](const std::string &gbkText) -> std::optional<std::string> {
        const lookups::ServiceSettings settings = lookups::LoadServiceSettings(ini);
        if (!settings.has(lookups::Service::Dict)) return std::nullopt;
        auto pending = std::async(std::launch::async,
                                  [gbkText, settings] { return lookups::fetchOnlineDictionaryPage(gbkText, settings); });
        while (pending.wait_for(std::chrono::milliseconds(15)) != std::future_status::ready)
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        return pending.get();
    });

    w.setHook("dictionary", [](MainWindow &m) {
        for (QWidget *top : QApplication::topLevelWidgets())
            if (auto *d = qobject_cast<DictionaryWindow *>(top); d && d->isVisible()) {
                d->raise();
                d->activateWindow();
                return;
            }
        auto *window = new DictionaryWindow(m, &m);
        window->setAttribute(Qt::WA_DeleteOnClose);
        window->QWidget::show();
    });

    // The fun-tools quick search, built when its page first shows.
    if (auto *page = w.findChild<QWidget *>("高级选择夹2_8"))
        w.fillWhenFirstShown(page, [&w, page] { buildQuickSearch(w, page); });

    setCharacterPageLookup([&w](const std::string &gbkChar) -> std::filesystem::path {
        if (!w.state().mainDb) return {};
        return lookups::LookupCharacterPage(*w.state().mainDb, gbkChar);
    });
}

} // namespace zudora::ui
