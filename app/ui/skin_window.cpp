#include "app/ui/skin_window.h"

#include <QApplication>
#include <QGridLayout>
#include <QPushButton>

#include "app/skins.h"
#include "app/ui/main_window.h"

namespace zudora::ui {

bool attachSkin(int n) {
    const auto sheet = readSkin(n);
    if (!sheet) return false;
    qApp->setStyleSheet(QString::fromStdString(*sheet));
    return true;
}

void detachSkin() { qApp->setStyleSheet(QString()); }

SkinWindow::SkinWindow(QWidget *parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("更换皮肤"));
    setObjectName("SkinWindow");
    auto *lay = new QGridLayout(this);
    for (int n = 1; n <= kSkinCount; ++n) {
        auto *b = new QPushButton(QString::number(n), this);
        b->setObjectName(QStringLiteral("按钮%1").arg(n));
        b->setFixedSize(64, 40);
        lay->addWidget(b, (n - 1) / 3, (n - 1) % 3);
        connect(b, &QPushButton::clicked, this, [n] { attachSkin(n); });
    }
}

namespace {
int chosenStartSkin = 0;
} // namespace

void setStartSkin(int n) { chosenStartSkin = n; }

void installSkins(MainWindow &w) { installSkins(w, chosenStartSkin); }

void installSkins(MainWindow &w, int startSkin) {
    if (!attachSkin(startSkin) && startSkin != 0) attachSkin(0);
    w.setHook("skins", [](MainWindow &m) {
        SkinWindow skins(&m);
        skins.exec();
    });
    QObject::connect(&w, &QObject::destroyed, [] { detachSkin(); });
}

} // namespace zudora::ui
