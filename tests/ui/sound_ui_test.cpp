// The score window showing the 音律 block of a name with an unfortunate
// homophone; pictured when ZUDORA_SHOTS names a folder.
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QTextBrowser>
#include <QtTest>

#include "app/workspace.h"
#include "base/gbk.h"
#include "naming/score_report.h"
#include "naming/ui/score_window.h"

using namespace zudora;

class SoundUiTest : public QObject {
    Q_OBJECT
private slots:
    void scoreWindowShowsTheSoundBlock() {
        QTemporaryDir dir;
        auto db = openMainDatabaseForTools();
        QVERIFY(db);
        const std::string name = gbk::G("杜子腾"), surname = gbk::G("杜");
        auto rep = naming::NameScoreReport({name, surname, surname, db->surnameOrigin(surname)}, *db,
                                           dir.path().toStdString());
        QVERIFY(rep.written);

        ui::ScoreWindow win(dir.path().toStdString(), name, surname);
        win.resize(760, 560);
        win.show();
        QVERIFY(QTest::qWaitForWindowExposed(&win));
        auto *browser = win.findChild<QTextBrowser *>("超文本浏览框1");
        QVERIFY(browser);
        const QString text = browser->toPlainText();
        QVERIFY(text.contains(QString::fromUtf8("音律：全名读作 dù zǐ téng，声调 4-3-2（仄仄平）。")));
        QVERIFY(text.contains(QString::fromUtf8("全名读如“肚子疼”（dù zi téng，bellyache），是不雅谐音（病痛）。")));
        // The block comes after the three-talent block.
        QVERIFY(text.indexOf(QString::fromUtf8("对性格的影响")) < text.indexOf(QString::fromUtf8("音律：")));

        if (qEnvironmentVariableIsSet("ZUDORA_SHOTS")) {
            browser->find(QString::fromUtf8("音律："));
            browser->ensureCursorVisible();
            QScrollBar *bar = browser->verticalScrollBar();
            bar->setValue(bar->value() + browser->cursorRect().top() - 8);   // the block at the top
            QTextCursor plain = browser->textCursor();
            plain.clearSelection();
            browser->setTextCursor(plain);
            QTest::qWait(50);
            win.grab().save(qEnvironmentVariable("ZUDORA_SHOTS") + "/sound_score_window.png");
        }
    }
};

QTEST_MAIN(SoundUiTest)
#include "sound_ui_test.moc"
