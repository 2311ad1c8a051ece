// `zudora-gui`: the workbench.
#include <QApplication>
#include <QCommandLineParser>
#include <QFontDatabase>
#include <QEvent>
#include <QTimer>

#include "app/ui/skin_window.h"
#include <cstdio>

#include "app/ui/window_picture.h"
#include "app/ui/workbench.h"

namespace {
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
    QApplication app(argc, argv);
    QApplication::setApplicationName("zudora");
    QCommandLineParser cmd;
    cmd.addHelpOption();
    QCommandLineOption reset("reset-workspace", "Delete and rebuild the workspace at this start.");
    QCommandLineOption shot("screenshot", "Save a PNG picture of the main window to FILE and quit.", "FILE");
    QCommandLineOption page("page", "Page to show first (0-9).", "N", "0");
    QCommandLineOption skin("skin", "Start with skin N (0 the start skin, 1-12).", "N", "0");
    QCommandLineOption painted("quit-after-first-paint", "Quit once the main window has painted (to time a start).");
    QCommandLineOption check("check-database",
                             "Check every page of the main database at this start, besides its reference tables.");
    cmd.addOptions({reset, shot, page, skin, check, painted});
    cmd.process(app);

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
