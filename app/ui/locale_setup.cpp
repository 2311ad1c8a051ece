#include "app/ui/locale_setup.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QIcon>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace zudora::ui {
namespace {

bool themeInstalled(const QString &name) {
    for (const QString &base : QIcon::themeSearchPaths())
        if (QFileInfo::exists(base + "/" + name + "/index.theme")) return true;
    return false;
}

} // namespace

void useChineseEverywhere() {
    static bool done = false;
    if (done || !QCoreApplication::instance()) return;
    done = true;
    const QLocale chinese(QLocale::Chinese, QLocale::SimplifiedChineseScript, QLocale::China);
    QLocale::setDefault(chinese);

    // qtbase_zh_CN holds the texts of the widgets and dialogs; qt_zh_CN is the
    // meta catalogue over it on some installs.
    const QString dir = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    for (const char *catalogue : {"qtbase", "qt"}) {
        auto *t = new QTranslator(QCoreApplication::instance());
        if (t->load(chinese, catalogue, "_", dir) && QCoreApplication::installTranslator(t)) break;
        delete t;
    }

    // Without a desktop Qt looks in "hicolor", which carries next to no
    // action icons: the file dialog's buttons then show blank squares.
    const QString theme = QIcon::themeName();
    if (theme.isEmpty() || theme == "hicolor" || !themeInstalled(theme)) {
        for (const char *name : {"Adwaita", "breeze"}) {
            if (themeInstalled(name)) {
                QIcon::setThemeName(name);
                break;
            }
        }
    }
    if (QIcon::fallbackThemeName().isEmpty() && themeInstalled("Adwaita")) QIcon::setFallbackThemeName("Adwaita");
}

} // namespace zudora::ui
