// `zudora-gui`: the workbench.
#include <QApplication>
#include <QCommandLineParser>
#include <QFontDatabase>
#include <QImage>
#include <QTimer>

#include "app/ui/skin_window.h"
#include <cstdio>

#include "app/ui/workbench.h"

int main(int argc, char **argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName("zudora");
    QCommandLineParser cmd;
    cmd.addHelpOption();
    QCommandLineOption reset("reset-workspace", "Delete and rebuild the workspace at this start.");
    QCommandLineOption shot("screenshot", "Save a picture of the main window to FILE and quit.", "FILE");
    QCommandLineOption page("page", "Page to show first (0-9).", "N", "0");
    QCommandLineOption skin("skin", "Start with skin N (0 the start skin, 1-12).", "N", "0");
    cmd.addOptions({reset, shot, page, skin});
    cmd.process(app);

    zudora::AppState state;
    auto options = zudora::WorkspaceOptions::defaults();
    options.reset = cmd.isSet(reset);
    auto window = zudora::ui::createWorkbench(state, options);
    if (cmd.isSet(skin)) zudora::ui::attachSkin(cmd.value(skin).toInt());
    window->show();
    window->showPage(cmd.value(page).toInt());
    int status = 0;
    if (cmd.isSet(shot)) {
        QTimer::singleShot(800, window.get(), [&] {
            // Three bytes a pixel: the window is opaque, and the picture is
            // the largest single thing a start with --screenshot holds.
            const qreal ratio = window->devicePixelRatioF();
            QImage picture(window->size() * ratio, QImage::Format_RGB888);
            picture.setDevicePixelRatio(ratio);
            window->render(&picture);
            if (!picture.save(cmd.value(shot))) {
                std::fprintf(stderr, "zudora-gui: cannot write %s\n", qPrintable(cmd.value(shot)));
                status = 1;
            }
            QApplication::quit();
        });
    }
    const int rc = QApplication::exec();
    return status ? status : rc;
}
