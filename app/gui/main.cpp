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

bool asksToPrint(int argc, char **argv) {
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--print") == 0 || std::strncmp(argv[i], "--print=", 8) == 0) return true;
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
    // Printing to a file needs no screen: run without one unless told otherwise.
    if (asksToPrint(argc, argv) && !qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setApplicationName("zudora");
    QApplication::setApplicationVersion(ZUDORA_VERSION);
    zudora::ui::useChineseEverywhere();
    QCommandLineParser cmd;
    cmd.addHelpOption();
    cmd.addVersionOption();
    QCommandLineOption reset("reset-workspace", "Delete and rebuild the workspace at this start.");
    QCommandLineOption shot("screenshot", "Save a PNG picture of the main window to FILE and quit.", "FILE");
    QCommandLineOption page("page", "Page to show first (0-9).", "N", "0");
    QCommandLineOption skin("skin", "Start with skin N (0 the start skin, 1-12).", "N", "0");
    QCommandLineOption print("print", "Print the saved page PAGE (GBK HTML) into the PDF file of --pdf, show no window, and quit.", "PAGE");
    QCommandLineOption pdf("pdf", "The PDF file --print writes.", "OUT");
    QCommandLineOption painted("quit-after-first-paint", "Quit once the main window has painted (to time a start).");
    QCommandLineOption check("check-database",
                             "Check every page of the main database at this start, besides its reference tables.");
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
                std::fprintf(stderr, "zudora-gui: cannot write %s: %s\n", qPrintable(cmd.value(shot)), qPrintable(why));
                status = 1;
            }
            QApplication::quit();
        });
    }
    const int rc = QApplication::exec();
    return status ? status : rc;
}
