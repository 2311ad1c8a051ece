// Skins: every skin loads, keeps its texts readable, and every page of the main
// window lays out under it; the skin window and the attach/detach cycle.
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTabWidget>
#include <QtTest>
#include <cmath>

#include "app/skins.h"
#include "app/ui/skin_window.h"
#include "app/ui/workbench.h"
#include "calendar/ui/lunar_clock_window.h"
#include "test_util.h"

using namespace zudora;

namespace {

// Never asked in this test; present so nothing here can reach the real system.
struct InertSystem : cal::SystemControl {
    bool setLocalTime(const cal::DateTime &, std::string &) override { return false; }
    bool powerOff(std::string &) override { return false; }
};

double luminance(const QColor &c) {
    auto ch = [](double v) {
        v /= 255.0;
        return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * ch(c.red()) + 0.7152 * ch(c.green()) + 0.0722 * ch(c.blue());
}
double contrast(const QColor &a, const QColor &b) {
    double la = luminance(a), lb = luminance(b);
    if (la < lb) std::swap(la, lb);
    return (la + 0.05) / (lb + 0.05);
}

// Every rule of a style sheet that sets a text colour and a background: the
// pairs (text, background) and (selection text, selection background).
QStringList weakPairs(const QString &sheet) {
    QStringList weak;
    static const QRegularExpression color(R"((?:^|[\s;{])color:\s*(#[0-9a-fA-F]{6}))");
    static const QRegularExpression background(R"(background-color:\s*(#[0-9a-fA-F]{6}))");
    static const QRegularExpression selColor(R"(selection-color:\s*(#[0-9a-fA-F]{6}))");
    static const QRegularExpression selBackground(R"(selection-background-color:\s*(#[0-9a-fA-F]{6}))");
    for (const QString &rule : sheet.split('}')) {
        const QString body = rule.section('{', 1);
        auto check = [&](const QRegularExpression &f, const QRegularExpression &b) {
            const auto fm = f.match(body), bm = b.match(body);
            if (!fm.hasMatch() || !bm.hasMatch()) return;
            const double r = contrast(QColor(fm.captured(1)), QColor(bm.captured(1)));
            if (r < 4.5) weak << QStringLiteral("%1: %2").arg(rule.section('{', 0, 0).trimmed()).arg(r, 0, 'f', 2);
        };
        check(color, background);
        check(selColor, selBackground);
    }
    return weak;
}

// Visible widgets of a page that stick out of it or got less than their
// minimum size.
QStringList badLayout(QWidget *page) {
    QStringList bad;
    for (QWidget *c : page->findChildren<QWidget *>()) {
        if (!c->isVisible() || c->isWindow()) continue;
        const QRect r(c->mapTo(page, QPoint(0, 0)), c->size());
        if (!page->rect().adjusted(-1, -1, 1, 1).contains(r))
            bad << QStringLiteral("%1 outside").arg(c->objectName().isEmpty() ? c->metaObject()->className()
                                                                               : c->objectName());
        if (c->width() < c->minimumWidth() || c->height() < c->minimumHeight())
            bad << QStringLiteral("%1 squeezed").arg(c->objectName());
    }
    return bad;
}

} // namespace

class SkinsTest : public QObject {
    Q_OBJECT

private slots:
    void everySkinLoadsAndIsReadable() {
        for (int n = 0; n <= kSkinCount; ++n) {
            const auto sheet = readSkin(n);
            QVERIFY2(sheet && !sheet->empty(), qPrintable(QString::number(n)));
            const QString qss = QString::fromStdString(*sheet);
            QVERIFY2(qss.contains("QWidget {"), qPrintable(QString::number(n)));
            const QStringList weak = weakPairs(qss);
            QVERIFY2(weak.isEmpty(), qPrintable(QStringLiteral("skin %1: %2").arg(n).arg(weak.join("; "))));
        }
        // Thirteen different skins.
        QSet<QString> distinct;
        for (int n = 0; n <= kSkinCount; ++n) distinct.insert(QString::fromStdString(*readSkin(n)).section('\n', 1));
        QCOMPARE(distinct.size(), kSkinCount + 1);
        QVERIFY(!readSkin(13));
        QVERIFY(!readSkin(-1));
    }

    void missingSkinChangesNothingAndSaysNothing() {
        QVERIFY(ui::attachSkin(2));
        const QString before = qApp->styleSheet();
        const QStringList boxes = test::answeringMessageBoxes([] { QVERIFY(!ui::attachSkin(99)); });
        QVERIFY(boxes.isEmpty());
        QCOMPARE(qApp->styleSheet(), before);
        QTemporaryDir empty;
        QVERIFY(!readSkin(1, empty.path().toStdString()));
        ui::detachSkin();
        QVERIFY(qApp->styleSheet().isEmpty());
    }

    void skinWindowButtons() {
        ui::SkinWindow w;
        w.show();
        QCOMPARE(w.windowTitle(), QString("更换皮肤"));
        // Four rows of three: 1-3, 4-6, 7-9, 10-12.
        for (int n = 1; n <= kSkinCount; ++n) {
            auto *b = test::child<QPushButton>(&w, QStringLiteral("按钮%1").arg(n).toUtf8().constData());
            QCOMPARE(b->text(), QString::number(n));
            auto *first = test::child<QPushButton>(&w, QStringLiteral("按钮%1").arg((n - 1) / 3 * 3 + 1).toUtf8().constData());
            auto *top = test::child<QPushButton>(&w, QStringLiteral("按钮%1").arg((n - 1) % 3 + 1).toUtf8().constData());
            QCOMPARE(b->y(), first->y());
            QCOMPARE(b->x(), top->x());
            if (n > 3) QVERIFY(b->y() > test::child<QPushButton>(&w, QStringLiteral("按钮%1").arg(n - 3).toUtf8().constData())->y());
        }
        test::child<QPushButton>(&w, "按钮7")->click();
        QCOMPARE(qApp->styleSheet(), QString::fromStdString(*readSkin(7)));
        ui::detachSkin();
    }

    // The skin chosen before the workbench is made (zudora-gui --skin N) is the
    // one it attaches; one that cannot be read leaves the start skin.
    void startSkinChosenBeforeTheWorkbench() {
        const struct {
            int chosen, attached;
        } cases[] = {{3, 3}, {12, 12}, {0, 0}, {13, 0}, {-1, 0}, {99, 0}};
        const auto back = qScopeGuard([] { ui::setStartSkin(0); });
        for (const auto &c : cases) {
            ui::detachSkin();
            ui::setStartSkin(c.chosen);
            QTemporaryDir dir;
            AppState state;
            auto w = ui::createWorkbench(state, test::isolatedWorkspace(dir));
            QVERIFY2(qApp->styleSheet() == QString::fromStdString(*readSkin(c.attached)),
                     qPrintable(QStringLiteral("--skin %1").arg(c.chosen)));
        }
        QVERIFY(qApp->styleSheet().isEmpty());   // the last workbench went and took its skin with it
    }

    void mainWindowUnderEverySkin() {
        QTemporaryDir dir;
        AppState state;
        auto w = ui::createWorkbench(state, test::isolatedWorkspace(dir));
        // The start skin is attached when the window is created.
        QCOMPARE(qApp->styleSheet(), QString::fromStdString(*readSkin(0)));
        w->resize(980, 800);
        w->show();
        auto *tabs = test::child<QTabWidget>(w.get(), "高级选择夹1");
        for (int n = 0; n <= kSkinCount; ++n) {
            QVERIFY(ui::attachSkin(n));
            // Still fits a 1280 × 960 screen: no skin may blow the pages up.
            const QSize least = w->minimumSizeHint();
            QVERIFY2(least.width() <= 1280 && least.height() <= 960,
                     qPrintable(QStringLiteral("skin %1 needs %2 x %3").arg(n).arg(least.width()).arg(least.height())));
            for (int p = 0; p < tabs->count(); ++p) {
                w->showPage(p);
                QApplication::processEvents();
                const QStringList bad = badLayout(tabs->widget(p));
                QVERIFY2(bad.isEmpty(), qPrintable(QStringLiteral("skin %1 page %2: %3").arg(n).arg(p).arg(bad.join(", "))));
            }
            if (qEnvironmentVariableIsSet("ZUDORA_SHOTS") && (n == 0 || n == 3 || n == 6 || n == 10)) {
                w->showPage(4);
                QApplication::processEvents();
                w->grab().save(qEnvironmentVariable("ZUDORA_SHOTS") + QStringLiteral("/skin%1_page4.png").arg(n));
                w->showPage(1);
                QApplication::processEvents();
                w->grab().save(qEnvironmentVariable("ZUDORA_SHOTS") + QStringLiteral("/skin%1_page1.png").arg(n));
                ui::LunarClockWindow clock(std::make_shared<InertSystem>());
                clock.show();
                QApplication::processEvents();
                clock.grab().save(qEnvironmentVariable("ZUDORA_SHOTS") + QStringLiteral("/skin%1_clock.png").arg(n));
            }
        }
        // The skin window opens from "更换皮肤" (modal).
        bool sawModal = false;
        QTimer::singleShot(200, [&sawModal] {
            if (auto *d = qobject_cast<ui::SkinWindow *>(QApplication::activeModalWidget())) {
                sawModal = true;
                d->done(0);
            }
        });
        test::child<QPushButton>(w.get(), "按钮5")->click();
        QVERIFY(sawModal);
        // Detached when the main window goes.
        w.reset();
        QVERIFY(qApp->styleSheet().isEmpty());
    }
};

QTEST_MAIN(SkinsTest)
#include "skins_test.moc"
