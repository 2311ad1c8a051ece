// Qt's own dialogs and names speak Chinese even when the environment says
// LANG=C: the standard buttons of a question, the file dialog's texts and
// icons, month and weekday names.
#include <QFileDialog>
#include <QImage>
#include <QMessageBox>
#include <QPushButton>
#include <QToolButton>
#include <QtTest>

#include "app/ui/locale_setup.h"
#include "app/ui/skin_window.h"

namespace {

// True when the icon draws something at 16 x 16.
bool drawsSomething(const QIcon &icon) {
    const QImage image = icon.pixmap(16, 16).toImage();
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) > 0) return true;
    return false;
}

} // namespace

class ChineseUiTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { zudora::ui::useChineseEverywhere(); }

    void questionSaysYesNoInChinese() {
        QStringList texts;
        QTimer timer;
        timer.setInterval(20);
        connect(&timer, &QTimer::timeout, [&] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box) return;
            texts << box->button(QMessageBox::Yes)->text() << box->button(QMessageBox::No)->text();
            box->button(QMessageBox::No)->click();
        });
        timer.start();
        QCOMPARE(QMessageBox::question(nullptr, "t", "?", QMessageBox::Yes | QMessageBox::No), QMessageBox::No);
        QCOMPARE(texts.size(), 2);
        QVERIFY2(texts[0].startsWith(QStringLiteral("是")), qPrintable(texts[0]));
        QVERIFY2(texts[1].startsWith(QStringLiteral("否")), qPrintable(texts[1]));
    }

    void namesOfMonthsAndDays() {
        QCOMPARE(QLocale().standaloneMonthName(12), QStringLiteral("十二月"));
        QCOMPARE(QLocale().dayName(1), QStringLiteral("星期一"));
    }

    void fileDialogTextsAndIcons() {
        QFileDialog dialog(nullptr, "t", QDir::tempPath());
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        QStringList buttons;
        for (auto *b : dialog.findChildren<QPushButton *>()) buttons << b->text().remove('&');
        QVERIFY2(buttons.join(' ').contains(QStringLiteral("保存")), qPrintable(buttons.join(' ')));
        QVERIFY2(buttons.join(' ').contains(QStringLiteral("取消")), qPrintable(buttons.join(' ')));
        const auto tools = dialog.findChildren<QToolButton *>();
        QVERIFY(tools.size() >= 4);
        for (auto *b : tools) QVERIFY2(drawsSomething(b->icon()), qPrintable(b->objectName()));
    }

    // Under a skin the dialog's small tool buttons still have room for their
    // icons (the skins' padding for text buttons once squeezed them out).
    void fileDialogButtonsUnderASkin() {
        QVERIFY(zudora::ui::attachSkin(0));
        QFileDialog dialog(nullptr, "t", QDir::tempPath());
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        const auto tools = dialog.findChildren<QToolButton *>();
        QVERIFY(tools.size() >= 4);
        for (auto *b : tools) {
            if (!b->isVisible()) continue;
            // What the skin's border and padding take leaves room for the icon.
            const int chrome = b->sizeHint().width() - b->iconSize().width();
            const QString what = QStringLiteral("%1: %2 px for the icon").arg(b->objectName()).arg(b->width() - chrome);
            QVERIFY2(b->width() - chrome >= 10, qPrintable(what));
        }
        zudora::ui::detachSkin();
    }
};

int main(int argc, char **argv) {
    // What a machine without a Chinese environment says.
    qputenv("LANG", "C");
    qputenv("LC_ALL", "C");
    qputenv("LANGUAGE", "");
    QApplication app(argc, argv);
    ChineseUiTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "chinese_ui_test.moc"
