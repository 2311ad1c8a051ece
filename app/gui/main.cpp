// `zudora-gui`: the workbench.
#include <QApplication>
#include <QCommandLineParser>
#include <QFontDatabase>
#include <QTimer>

#include "app/ui/skin_window.h"
#include <cstdio>

#include "app/ui/window_picture.h"
#include "app/ui/workbench.h"

int main(int argc, char **argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName("zudora");
    QApplication::setApplicationVersion(ZUDORA_VERSION);
    QCommandLineParser cmd;
    cmd.addHelpOption();
    cmd.addVersionOption();
    QCommandLineOption reset("reset-workspace", "Delete and rebuild the workspace at this start.");
    QCommandLineOption shot("screenshot", "Save a PNG picture of the main window to FILE and quit.", "FILE");
    QCommandLineOption page("page", "Page to show first (0-9).", "N", "0");
    QCommandLineOption skin("skin", "Start with skin N (0 the start skin, 1-12).", "N", "0");
    cmd.addOptions({reset, shot, page, skin});
    cmd.process(app);

    zudora::AppState state;
    auto options = zudora::WorkspaceOptions::defaults();
    options.reset = cmd.isSet(reset);
    // The workbench attaches the chosen skin as it is made (a skin that cannot
    // be read leaves the start skin).
    if (cmd.isSet(skin)) zudora::ui::setStartSkin(cmd.value(skin).toInt());
    auto window = zudora::ui::createWorkbench(state, options);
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
