// The calendar pages of the fun-tools page (wedding days, festivals, zodiac
// years, and the page that opens the lunar clock) and the hook that opens the
// clock from the main window.
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include "app/ui/fit.h"
#include "app/ui/main_window.h"
#include "app/ui/qt_text.h"
#include "calendar/almanac.h"
#include "calendar/ui/lunar_clock_window.h"

namespace zudora::ui {
namespace {

QString isoDate(const cal::DateTime &t) { return QDate(t.year, t.month, t.day).toString("yyyy-MM-dd"); }
QString weekday(const cal::DateTime &t) { return q(cal::WeekdayName(cal::WeekdayNumber(t))); }

QTableWidget *table(QWidget *parent, const char *name, const QStringList &headers) {
    auto *t = new QTableWidget(parent);
    t->setObjectName(QString::fromUtf8(name));
    t->setColumnCount(static_cast<int>(headers.size()));
    t->setHorizontalHeaderLabels(headers);
    t->setEditTriggers(QAbstractItemView::NoEditTriggers);
    t->setSelectionBehavior(QAbstractItemView::SelectRows);
    t->verticalHeader()->hide();
    t->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    t->horizontalHeader()->setStretchLastSection(true);
    return t;
}

void setRow(QTableWidget *t, int row, const QStringList &cells) {
    for (int c = 0; c < cells.size(); ++c) t->setItem(row, c, new QTableWidgetItem(cells[c]));
}

QSpinBox *yearBox(QWidget *parent, const char *name) {
    auto *y = new QSpinBox(parent);
    y->setObjectName(QString::fromUtf8(name));
    y->setRange(cal::kAlmanacFirstYear, cal::kAlmanacLastYear);
    y->setValue(std::clamp(QDate::currentDate().year(), cal::kAlmanacFirstYear, cal::kAlmanacLastYear));
    y->setSuffix(QStringLiteral("年"));
    y->setKeyboardTracking(false);
    roomForArrows(y);
    return y;
}

QLabel *title(QWidget *parent, const char *name) {
    auto *l = new QLabel(parent);
    l->setObjectName(QString::fromUtf8(name));
    l->setStyleSheet("font-size:15px;font-weight:bold;");
    return l;
}

// The main window's usage hint floats over the top of every page: leave it room.
constexpr int kRoomForHint = 36;

void buildWeddingPage(QWidget *page) {
    auto *lay = new QVBoxLayout(page);
    lay->addSpacing(kRoomForHint);
    auto *head = new QHBoxLayout;
    auto *caption = title(page, "黄道吉日标题");
    auto *year = yearBox(page, "黄道吉日年份");
    head->addWidget(caption);
    head->addStretch();
    head->addWidget(new QLabel(QStringLiteral("年份："), page));
    head->addWidget(year);
    lay->addLayout(head);
    auto *list = table(page, "黄道吉日列表", {"公历日期", "星期", "农历", "建除", "黄道"});
    lay->addWidget(list, 1);
    auto *rules = new QLabel(q(cal::WeddingDayRules()), page);
    rules->setObjectName("黄道吉日规则");
    rules->setWordWrap(true);
    lay->addWidget(rules);
    auto fill = [caption, list](int y) {
        caption->setText(QStringLiteral("%1年结婚黄道吉日一览表").arg(y));
        const auto days = cal::WeddingDays(y);
        list->setRowCount(static_cast<int>(days.size()));
        for (int i = 0; i < static_cast<int>(days.size()); ++i) {
            const auto &d = days[static_cast<std::size_t>(i)];
            setRow(list, i,
                   {isoDate(d.date), weekday(d.date),
                    q(cal::LunarMonthName(d.lunar.month, d.lunar.leap) + cal::LunarDayName(d.lunar.day)),
                    q(cal::DayOfficerName(d.officer)), q(cal::DaySpiritName(d.spirit))});
        }
        list->resizeColumnsToContents();
    };
    QObject::connect(year, &QSpinBox::valueChanged, page, fill);
    fill(year->value());
}

void buildFestivalPage(QWidget *page) {
    auto *lay = new QVBoxLayout(page);
    lay->addSpacing(kRoomForHint);
    auto *head = new QHBoxLayout;
    auto *caption = title(page, "节日大全标题");
    auto *year = yearBox(page, "节日年份");
    head->addWidget(caption);
    head->addStretch();
    head->addWidget(new QLabel(QStringLiteral("年份："), page));
    head->addWidget(year);
    lay->addLayout(head);
    auto *list = table(page, "节日列表", {"日期", "星期", "节日", "历法"});
    lay->addWidget(list, 1);
    auto *note = new QLabel(QStringLiteral("农历节日按当年农历推算，清明、冬至按节气交节之日；"
                                           "公历节日按今天的日期列出，不论该节日在那一年是否已经设立。"),
                            page);
    note->setWordWrap(true);
    lay->addWidget(note);
    auto fill = [caption, list](int y) {
        caption->setText(QStringLiteral("%1年节日大全").arg(y));
        const auto fs = cal::Festivals(y);
        list->setRowCount(static_cast<int>(fs.size()));
        for (int i = 0; i < static_cast<int>(fs.size()); ++i) {
            const auto &f = fs[static_cast<std::size_t>(i)];
            setRow(list, i, {isoDate(f.date), weekday(f.date), q(f.name), f.lunar ? "农历" : "公历"});
        }
        list->resizeColumnsToContents();
    };
    QObject::connect(year, &QSpinBox::valueChanged, page, fill);
    fill(year->value());
}

// Filled when first shown: the years outside the calendar service are solved
// from the astronomical core, which takes a moment.
void buildZodiacPage(QWidget *page, QTabWidget *inner) {
    auto *lay = new QVBoxLayout(page);
    lay->addSpacing(kRoomForHint);
    auto *caption = title(page, "生肖纪年标题");
    caption->setText(QStringLiteral("生肖纪年对照表（%1—%2年）").arg(cal::kZodiacFirstYear).arg(cal::kZodiacLastYear));
    lay->addWidget(caption);
    auto *list = table(page, "生肖纪年列表", {"年份", "干支", "生肖", "农历年起", "农历年止"});
    lay->addWidget(list, 1);
    auto *note = new QLabel(QStringLiteral("农历年从正月初一起，到腊月最后一天（除夕）止；"
                                           "生肖按农历年计，不按公历元旦，也不按立春。"),
                            page);
    note->setWordWrap(true);
    lay->addWidget(note);
    auto fill = [list] {
        if (list->rowCount() > 0) return;
        const auto rows = cal::ZodiacYears();
        list->setRowCount(static_cast<int>(rows.size()));
        for (int i = 0; i < static_cast<int>(rows.size()); ++i) {
            const auto &z = rows[static_cast<std::size_t>(i)];
            setRow(list, i, {QString::number(z.year), q(z.name), q(z.animal), isoDate(z.start), isoDate(z.end)});
        }
        list->resizeColumnsToContents();
    };
    QObject::connect(inner, &QTabWidget::currentChanged, page, [inner, page, fill](int) {
        if (inner->currentWidget() == page) fill();
    });
    if (inner->currentWidget() == page) fill();
}

QPointer<LunarClockWindow> &besideWindow() {
    static QPointer<LunarClockWindow> w;
    return w;
}

// Opens the clock beside the main window (one at a time).
void openBeside(MainWindow &w) {
    auto &win = besideWindow();
    if (!win) {
        win = new LunarClockWindow(makeSystemControl(), {}, &w);
        win->setAttribute(Qt::WA_DeleteOnClose);
        win->setModal(false);
        const QRect g = w.frameGeometry();
        win->move(g.right() + 8, g.top());
    }
    win->show();
    win->raise();
}

void buildClockPage(MainWindow &w, QWidget *page) {
    auto *lay = new QVBoxLayout(page);
    lay->addSpacing(kRoomForHint);
    auto *text = new QLabel(QStringLiteral("农历时钟工具：农历与公历月历、日历牌、四柱换算、二十四节气、"
                                           "世界时钟和定时事务。"),
                            page);
    text->setWordWrap(true);
    auto *open = new QPushButton(QStringLiteral("打开万年历"), page);
    open->setObjectName("按钮打开万年历");
    lay->addWidget(text);
    lay->addWidget(open, 0, Qt::AlignLeft);
    lay->addStretch();
    QObject::connect(open, &QPushButton::clicked, &w, [&w] { openBeside(w); });
}

} // namespace

void installLunarClock(MainWindow &w) {
    w.setHook("lunarClock", [](MainWindow &m) {
        LunarClockWindow clock(makeSystemControl(), {}, &m);
        clock.exec();
    });
    auto *inner = w.findChild<QTabWidget *>("高级选择夹2");
    if (!inner) return;
    auto page = [&w](int n) { return w.findChild<QWidget *>(QStringLiteral("高级选择夹2_%1").arg(n)); };
    // The pages are built when first shown.
    if (auto *p = page(0)) w.fillWhenFirstShown(p, [p] { buildWeddingPage(p); });
    if (auto *p = page(1)) w.fillWhenFirstShown(p, [p] { buildFestivalPage(p); });
    if (auto *p = page(5)) w.fillWhenFirstShown(p, [p, inner] { buildZodiacPage(p, inner); });
    if (auto *p = page(15)) {
        w.fillWhenFirstShown(p, [&w, p] { buildClockPage(w, p); });
        QObject::connect(inner, &QTabWidget::currentChanged, &w, [&w, inner, p](int) {
            if (inner->currentWidget() == p) openBeside(w);
        });
    }
}

} // namespace zudora::ui
