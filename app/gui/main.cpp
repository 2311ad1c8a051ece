// `zudora-gui`: the workbench.
#include <QApplication>
#include <QCommandLineParser>
#include <QFontDatabase>
#include <QEvent>
#include <QTimer>

#include "app/ui/skin_window.h"
#include <cstdio>
#include <cstring>

#include "app/ui/locale_setup.h"
#include "app/ui/page_print.h"
#include "app/ui/window_picture.h"
#include "app/ui/workbench.h"

namespace {

// Printing to a file, the help and the version need no screen: they run
// without one (over ssh, in a build) unless a platform is named.
bool needsNoScreen(int argc, char **argv) {
    for (int i = 1; i < argc; ++i) {
        const char *a = argv[i];
        if (std::strcmp(a, "--print") == 0 || std::strncmp(a, "--print=", 8) == 0 || std::strcmp(a, "--help") == 0 ||
            std::strcmp(a, "-h") == 0 || std::strcmp(a, "--help-all") == 0 || std::strcmp(a, "--version") == 0 ||
            std::strcmp(a, "-v") == 0)
            return true;
    }
    return false;
}

// `--print PAGE --pdf OUT`: the page through the print path into a PDF, no
// window shown. 0 done, 2 a page that cannot be read or a missing argument,
// 1 a PDF that cannot be written.
int printToPdf(const QString &page, const QString &pdf) {
    if (page.isEmpty() || pdf.isEmpty()) {
        std::fprintf(stderr, "zudora-gui: --print 需要页面文件和 --pdf 输出文件\n");
        return 2;
    }
    QString why;
    bool unreadable = false;
    if (zudora::ui::printPageToPdf(page.toStdString(), pdf, &why, &unreadable)) return 0;
    std::fprintf(stderr, "zudora-gui: %s\n", qPrintable(why));
    return unreadable ? 2 : 1;
}

// Quits the application at the first paint of the window it watches once
// the workspace is ready (start-up runs just after the window shows).
class QuitOnFirstPaint : public QObject {
public:
    void ready(QWidget *w) {
        ready_ = true;
        w->update();
    }
    bool eventFilter(QObject *o, QEvent *e) override {
        if (e->type() == QEvent::Paint && ready_ && !done_) {
            done_ = true;
            QTimer::singleShot(0, qApp, &QApplication::quit);
        }
        return QObject::eventFilter(o, e);
    }

private:
    bool ready_ = false, done_ = false;
};
} // namespace

int main(int argc, char **argv) {
    if (needsNoScreen(argc, argv) && !qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setApplicationName("zudora");
    QApplication::setApplicationVersion(ZUDORA_VERSION);
    zudora::ui::useChineseEverywhere();
    QCommandLineParser cmd;
    cmd.addHelpOption();
    cmd.addVersionOption();
    QCommandLineOption reset("reset-workspace", "本次启动时删除并重建工作区（自选列表保留）。");
    QCommandLineOption shot("screenshot", "把主窗口的图片存为 PNG 文件 FILE，然后退出。", "FILE");
    QCommandLineOption page("page", "启动时先显示的页面（0-9）。", "N", "0");
    QCommandLineOption skin("skin", "以第 N 套皮肤启动（0 为初始皮肤，1-12）。", "N", "0");
    QCommandLineOption print("print", "把保存的页面 PAGE（GBK 编码的 HTML）打印到 --pdf 给出的 PDF 文件，不显示窗口，完成后退出。", "PAGE");
    QCommandLineOption pdf("pdf", "--print 写出的 PDF 文件。", "OUT");
    QCommandLineOption painted("quit-after-first-paint", "主窗口第一次绘出后即退出（用于测量启动时间）。");
    QCommandLineOption check("check-database",
                             "本次启动时除参考表外，再检查主数据库的每一页。");
    cmd.addOptions({reset, shot, page, skin, print, pdf, check, painted});
    cmd.process(app);
    if (cmd.isSet(print) || cmd.isSet(pdf)) return printToPdf(cmd.value(print), cmd.value(pdf));

    zudora::AppState state;
    auto options = zudora::WorkspaceOptions::defaults();
    options.reset = cmd.isSet(reset);
    options.fullDatabaseCheck = cmd.isSet(check);
    // The workbench attaches the chosen skin as it is made (a skin that cannot
    // be read leaves the start skin).
    if (cmd.isSet(skin)) zudora::ui::setStartSkin(cmd.value(skin).toInt());
    // The check of the reference tables runs on the other core while the window is built.
    zudora::startEarlyReferenceCheck(state, options);
    auto window = zudora::ui::createWorkbench(state, options);
    QuitOnFirstPaint quitter;
    if (cmd.isSet(painted)) {
        window->installEventFilter(&quitter);
        QObject::connect(window.get(), &zudora::ui::MainWindow::workspaceReady, &quitter,
                         [&quitter, w = window.get()] { quitter.ready(w); });
    }
    window->show();
    window->showPage(cmd.value(page).toInt());
    int status = 0;
    if (cmd.isSet(shot)) {
        QTimer::singleShot(800, window.get(), [&] {
            QString why;
            if (!zudora::ui::saveWindowPicture(window.get(), cmd.value(shot), &why)) {
                std::fprintf(stderr, "zudora-gui: 无法写出 %s：%s\n", qPrintable(cmd.value(shot)), qPrintable(why));
                status = 1;
            }
            QApplication::quit();
        });
    }
    const int rc = QApplication::exec();
    return status ? status : rc;
}
