#include "calendar/ui/lunar_clock_window.h"

#include <iterator>

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTextEdit>
#include <QTimeZone>
#include <QTimer>
#include <QVBoxLayout>

#include "app/ui/fit.h"
#include "app/ui/main_window.h"
#include "app/ui/qt_text.h"
#include "calendar/almanac.h"

namespace zudora::ui {
namespace {

cal::DateTime toCal(const QDateTime &t) {
    const QDate d = t.date();
    const QTime h = t.time();
    return {d.year(), d.month(), d.day(), h.hour(), h.minute(), h.second()};
}
cal::DateTime toCal(QDate d, int h = 0, int m = 0, int s = 0) { return {d.year(), d.month(), d.day(), h, m, s}; }
QDate toQDate(const cal::DateTime &t) { return QDate(t.year, t.month, t.day); }

// A time box holding no number counts as 0.
int number(const QLineEdit *box) {
    bool ok = false;
    const int n = box->text().trimmed().toInt(&ok);
    return ok ? n : 0;
}

QLineEdit *edit(QWidget *parent, const char *name, int width = 0) {
    auto *e = new QLineEdit(parent);
    e->setObjectName(QString::fromUtf8(name));
    if (width) e->setFixedWidth(width);
    return e;
}
QPushButton *button(QWidget *parent, const QString &text, const QString &name) {
    auto *b = new QPushButton(text, parent);
    b->setObjectName(name);
    return b;
}
QLabel *label(QWidget *parent, const QString &text, const QString &name = {}) {
    auto *l = new QLabel(text, parent);
    if (!name.isEmpty()) l->setObjectName(name);
    return l;
}

SystemControlFactory &factory() {
    static SystemControlFactory f = [] { return std::shared_ptr<cal::SystemControl>(cal::MakeSystemControl()); };
    return f;
}

// Page sizes of 万年历选择夹: 农历, 公历, 日历牌, 时间, 事务.
const QSize kPageSize[] = {{380, 326}, {287, 218}, {250, 290}, {410, 312}, {380, 286}};

} // namespace

void setSystemControlFactory(SystemControlFactory f) { factory() = std::move(f); }
std::shared_ptr<cal::SystemControl> makeSystemControl() { return factory()(); }

// ---- lunar month calendar ------------------------------------------------------

LunarMonthCalendar::LunarMonthCalendar(QWidget *parent) : QCalendarWidget(parent) {
    setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    setGridVisible(true);
}

void LunarMonthCalendar::setLunarView(bool lunar) {
    lunar_ = lunar;
    updateCells();
}

QString LunarMonthCalendar::cellText(QDate date, bool *special) {
    const cal::DateTime t = toCal(date);
    if (special) *special = true;
    const auto festivals = cal::FestivalsOnDay(t);
    if (!festivals.empty()) return q(festivals.front());
    if (const int term = cal::SolarTermOnDay(t.year, t.month, t.day)) return q(cal::SolarTermName(term));
    if (special) *special = false;
    cal::LunarDate l;
    if (!cal::SolarToLunar(t, l)) return {};
    return l.day == 1 ? q(cal::LunarMonthName(l.month, l.leap)) : q(cal::LunarDayName(l.day));
}

void LunarMonthCalendar::paintCell(QPainter *p, const QRect &rect, QDate date) const {
    p->save();
    const bool selected = date == selectedDate();
    const bool inMonth = date.month() == monthShown();
    const QPalette pal = palette();
    p->fillRect(rect, selected ? pal.color(QPalette::Highlight) : pal.color(QPalette::Base));
    QColor main = selected ? pal.color(QPalette::HighlightedText) : pal.color(QPalette::Text);
    if (!selected && (date.dayOfWeek() == 6 || date.dayOfWeek() == 7)) main = QColor(200, 0, 0);
    if (!inMonth) main.setAlpha(110);
    QColor small = main;
    bool special = false;
    const QString under = cellText(date, &special);
    if (special && !selected) small = QColor(0, 110, 0, inMonth ? 255 : 110);
    QFont big = font(), little = font();
    big.setPointSizeF(font().pointSizeF() * 1.05);
    big.setBold(true);
    little.setPointSizeF(font().pointSizeF() * 0.75);
    const QRect top(rect.left(), rect.top() + 1, rect.width(), rect.height() * 55 / 100);
    const QRect bottom(rect.left(), top.bottom(), rect.width(), rect.bottom() - top.bottom());
    const QString first = lunar_ ? under : QString::number(date.day());
    const QString second = lunar_ ? QString::number(date.day()) : under;
    p->setFont(big);
    p->setPen(lunar_ ? small : main);
    p->drawText(top, Qt::AlignHCenter | Qt::AlignBottom, first);
    p->setFont(little);
    p->setPen(lunar_ ? main : small);
    p->drawText(bottom, Qt::AlignHCenter | Qt::AlignTop, second);
    p->restore();
}

// ---- lunar date box -----------------------------------------------------------

LunarDateBox::LunarDateBox(QWidget *parent) : QWidget(parent) {
    auto *lay = new QHBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(2);
    year_ = new QSpinBox(this);
    year_->setRange(1901, 2048);
    year_->setSuffix(QStringLiteral("年"));
    roomForArrows(year_);
    month_ = new QComboBox(this);
    day_ = new QComboBox(this);
    lay->addWidget(year_);
    lay->addWidget(month_);
    lay->addWidget(day_);
    connect(year_, &QSpinBox::valueChanged, this, [this] { fillMonths(); pick(); });
    connect(month_, &QComboBox::currentIndexChanged, this, [this] { fillDays(); pick(); });
    connect(day_, &QComboBox::currentIndexChanged, this, [this] { pick(); });
    setDate(QDate::currentDate());
}

void LunarDateBox::fillMonths() {
    const bool was = filling_;
    filling_ = true;
    const QVariant keep = month_->currentData();
    month_->clear();
    const int leap = cal::LeapMonthOf(year_->value());
    for (int m = 1; m <= 12; ++m) {
        month_->addItem(q(cal::LunarMonthName(m, false)), m * 2);
        if (m == leap) month_->addItem(q(cal::LunarMonthName(m, true)), m * 2 + 1);
    }
    const int i = month_->findData(keep);
    month_->setCurrentIndex(i >= 0 ? i : 0);
    filling_ = was;
    fillDays();
}

void LunarDateBox::fillDays() {
    const bool was = filling_;
    filling_ = true;
    const int keep = day_->currentIndex();
    day_->clear();
    const int code = month_->currentData().toInt();
    const int days = cal::LunarMonthDays(year_->value(), code / 2, code % 2);
    for (int d = 1; d <= days; ++d) day_->addItem(q(cal::LunarDayName(d)));
    day_->setCurrentIndex(std::clamp(keep, 0, std::max(0, days - 1)));
    filling_ = was;
}

void LunarDateBox::pick() {
    if (filling_) return;
    const int code = month_->currentData().toInt();
    cal::DateTime g;
    if (!cal::LunarToSolar({year_->value(), code / 2, day_->currentIndex() + 1, (code % 2) != 0}, g)) return;
    const QDate d = toQDate(g);
    if (d == date_) return;
    date_ = d;
    emit dateChanged(d);
}

void LunarDateBox::setDate(QDate gregorian) {
    cal::LunarDate l;
    if (!cal::SolarToLunar(toCal(gregorian), l)) return;
    filling_ = true;
    year_->setValue(l.year);
    fillMonths();
    month_->setCurrentIndex(std::max(0, month_->findData(l.month * 2 + (l.leap ? 1 : 0))));
    fillDays();
    day_->setCurrentIndex(l.day - 1);
    filling_ = false;
    if (gregorian != date_) {
        date_ = gregorian;
        emit dateChanged(gregorian);
    }
}

// ---- analog clock ---------------------------------------------------------------

AnalogClock::AnalogClock(QWidget *parent) : QWidget(parent) {
    setFixedSize(160, 160);
    setAttribute(Qt::WA_StyledBackground, false);
}

void AnalogClock::setTime(int hour, int minute, int second) {
    hour_ = hour;
    minute_ = minute;
    second_ = second;
    update();
}

void AnalogClock::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    p.setRenderHint(QPainter::Antialiasing);
    // The dial: hour marks around the rim.
    const int cx = width() / 2, cy = height() / 2;
    p.setPen(QPen(QColor(90, 90, 90), 1));
    p.drawEllipse(QPoint(cx, cy), cx - 4, cy - 4);
    for (int i = 0; i < 12; ++i) {
        const double a = i * 30 * 3.14159265358979 / 180.0;
        const double r1 = cx - 6, r2 = i % 3 == 0 ? cx - 16 : cx - 11;
        p.setPen(QPen(QColor(60, 60, 60), i % 3 == 0 ? 3 : 1));
        p.drawLine(QPointF(cx + r1 * std::cos(a), cy + r1 * std::sin(a)),
                   QPointF(cx + r2 * std::cos(a), cy + r2 * std::sin(a)));
    }
    for (const auto &l : cal::ClockHands(width(), height(), hour_, minute_, second_)) {
        p.setPen(QPen(QColor::fromRgb(l.rgb), l.penWidth, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(l.x1, l.y1, l.x2, l.y2);
    }
    p.setPen(QColor(192, 192, 192));
    p.setBrush(QColor(96, 96, 96));
    p.drawEllipse(QRect(cx - 3, cy - 3, 6, 6));
}

// ---- the window ---------------------------------------------------------------------

LunarClockWindow::LunarClockWindow(std::shared_ptr<cal::SystemControl> system, Clock now, QWidget *parent)
    : QDialog(parent), system_(std::move(system)), clock_(std::move(now)) {
    setWindowTitle(QStringLiteral("农历时钟工具"));
    setObjectName("LunarClockWindow");
    if (!clock_) clock_ = [] { return QDateTime::currentDateTime(); };
    confirm_ = [this](const QString &text) {
        QMessageBox box(QMessageBox::Question, windowTitle(), text, QMessageBox::Yes | QMessageBox::No, this);
        box.setDefaultButton(QMessageBox::No);
        return box.exec() == QMessageBox::Yes;
    };
    notify_ = [this](const QString &title, const QString &text, bool problem) {
        // Not blocking: the timers keep ticking while a reminder is open.
        auto *box = new QMessageBox(problem ? QMessageBox::Warning : QMessageBox::Information, title, text,
                                    QMessageBox::Ok, this);
        box->setObjectName("提醒");
        box->setAttribute(Qt::WA_DeleteOnClose);
        box->setModal(false);
        box->show();
    };

    auto *lay = new QVBoxLayout(this);
    lay->setContentsMargins(7, 7, 7, 7);
    tabs_ = new QTabWidget(this);
    tabs_->setObjectName("万年历选择夹");
    tabs_->addTab(buildLunarPage(), QStringLiteral("农历"));
    tabs_->addTab(buildGregorianPage(), QStringLiteral("公历"));
    tabs_->addTab(buildCardPage(), QStringLiteral("日历牌"));
    tabs_->addTab(buildTimePage(), QStringLiteral("时间"));
    tabs_->addTab(buildTasksPage(), QStringLiteral("事务"));
    lay->addWidget(tabs_);
    frozenLabel_ = label(this, {}, "冻结提示");
    frozenLabel_->setStyleSheet("color:#ffffff;background-color:#b00000;font-weight:bold;padding:3px;");
    frozenLabel_->setWordWrap(true);
    frozenLabel_->hide();
    lay->addWidget(frozenLabel_);

    // Creation, in order: dates and times to now, the task boxes, the texts,
    // the page, the card; the clock follows and no task is armed.
    const QDateTime n = clock_();
    lunarCalendar_->setSelectedDate(n.date());
    gregorianCalendar_->setSelectedDate(n.date());
    convDate_->setDate(n.date());
    convLunar_->setDate(n.date());
    timeDate_->setDate(n.date());
    convH_->setText(QString::number(n.time().hour()));
    convM_->setText(QString::number(n.time().minute()));
    convS_->setText(QString::number(n.time().second()));
    convLH_->setText(convH_->text());
    convLM_->setText(convM_->text());
    convLS_->setText(convS_->text());
    restStart_->setText(q(cal::DateTimeText(toCal(n))));
    freezeAt_->setText(q(cal::DateTimeText(toCal(n))));
    reminderAt_->setText(q(cal::DateTimeText(toCal(n.addSecs(3600)))));
    shutdownAt_->setText(q(cal::DateTimeText(toCal(n.addSecs(600)))));
    for (auto *e : {restStart_, freezeAt_, reminderAt_, shutdownAt_}) e->setCursorPosition(0);
    lunarText_->setPlainText(q(cal::LunarCalendarExplanation()).replace("\r\n", "\n"));
    gregorianText_->setPlainText(q(cal::GregorianCalendarExplanation()).replace("\r\n", "\n"));
    lunarText_->moveCursor(QTextCursor::Start);
    gregorianText_->moveCursor(QTextCursor::Start);
    updateConverters();
    connect(tabs_, &QTabWidget::currentChanged, this, &LunarClockWindow::onPageChanged);
    onPageChanged(tabs_->currentIndex());
    refreshCard();
    following_ = true;
    tasks_.cancelAll();

    clockTimer_ = new QTimer(this);
    clockTimer_->setObjectName("时钟1");
    clockTimer_->setInterval(1000);
    connect(clockTimer_, &QTimer::timeout, this, &LunarClockWindow::tick);
    cardTimer_ = new QTimer(this);
    cardTimer_->setObjectName("时钟2");
    cardTimer_->setInterval(60000);
    connect(cardTimer_, &QTimer::timeout, this, &LunarClockWindow::refreshCard);
    tick();
    clockTimer_->start();
    cardTimer_->start();
}

LunarClockWindow::~LunarClockWindow() { stopAll(); }

void LunarClockWindow::closeEvent(QCloseEvent *e) {
    stopAll();
    QDialog::closeEvent(e);
}

// Nothing armed outlives the window: no frozen clock, no pending shutdown.
void LunarClockWindow::stopAll() {
    tasks_.cancelAll();
    if (clockTimer_) clockTimer_->stop();
    if (cardTimer_) cardTimer_->stop();
}

cal::DateTime LunarClockWindow::now() const { return toCal(clock_()); }

QWidget *LunarClockWindow::buildLunarPage() {
    auto *page = new QWidget;
    auto *lay = new QGridLayout(page);
    lunarCalendar_ = new LunarMonthCalendar(page);
    lunarCalendar_->setObjectName("农历月历1");
    lunarText_ = new QTextEdit(page);
    lunarText_->setObjectName("编辑框农历");
    lunarText_->setReadOnly(true);
    lunarText_->hide();
    lay->addWidget(lunarCalendar_, 0, 0, 1, 5);
    lay->addWidget(lunarText_, 0, 0, 1, 5);   // exactly over the calendar
    auto *today = button(page, QStringLiteral("今天"), "按钮农历今天");
    auto *gView = new QRadioButton(QStringLiteral("公历视图"), page);
    gView->setObjectName("公历视图");
    gView->setChecked(true);
    auto *lView = new QRadioButton(QStringLiteral("农历视图"), page);
    lView->setObjectName("农历视图");
    auto *explain = button(page, QStringLiteral("农历说明"), "按钮农历说明");
    lay->addWidget(today, 1, 0);
    lay->addWidget(gView, 1, 1);
    lay->addWidget(lView, 1, 2);
    lay->setColumnStretch(3, 1);
    lay->addWidget(explain, 1, 4);
    connect(today, &QPushButton::clicked, this, [this] {
        lunarCalendar_->setSelectedDate(clock_().date());
        lunarCalendar_->showSelectedDate();
    });
    connect(gView, &QRadioButton::toggled, this, [this](bool on) { lunarCalendar_->setLunarView(!on); });
    connect(explain, &QPushButton::clicked, this, [this] {
        const bool showText = !lunarText_->isVisible();
        lunarText_->setVisible(showText);
        lunarCalendar_->setVisible(!showText);
    });
    return page;
}

QWidget *LunarClockWindow::buildGregorianPage() {
    auto *page = new QWidget;
    auto *lay = new QGridLayout(page);
    gregorianCalendar_ = new QCalendarWidget(page);
    gregorianCalendar_->setObjectName("月历1");
    gregorianCalendar_->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    gregorianCalendar_->setNavigationBarVisible(false);
    gregorianText_ = new QTextEdit(page);
    gregorianText_->setObjectName("编辑框公历");
    gregorianText_->setReadOnly(true);
    gregorianText_->hide();
    yearBox_ = new QSpinBox(page);
    yearBox_->setObjectName("年份框");
    yearBox_->setRange(1753, 9999);
    yearBox_->setValue(clock_().date().year());
    monthList_ = new QComboBox(page);
    monthList_->setObjectName("组合框2");
    monthList_->addItems({"一月", "二月", "三月", "四月", "五月", "六月", "七月", "八月", "九月", "十月", "十一月",
                          "十二月"});
    roomForArrows(yearBox_);
    auto *today = button(page, QStringLiteral("今天"), "按钮公历今天");
    auto *explain = button(page, QStringLiteral("公历说明"), "按钮公历说明");
    lay->addWidget(yearBox_, 0, 0);
    lay->addWidget(monthList_, 0, 1);
    lay->addWidget(gregorianCalendar_, 1, 0, 1, 4);
    lay->addWidget(gregorianText_, 0, 0, 2, 4);
    lay->addWidget(today, 2, 0);
    lay->setColumnStretch(2, 1);
    lay->addWidget(explain, 2, 3);
    // The year box and month list show the month the calendar shows.
    auto sync = [this](int y, int m) {
        const QSignalBlocker a(yearBox_), b(monthList_);
        yearBox_->setValue(y);
        monthList_->setCurrentIndex(m - 1);
    };
    connect(gregorianCalendar_, &QCalendarWidget::currentPageChanged, this, sync);
    connect(yearBox_, &QSpinBox::valueChanged, this,
            [this](int y) { gregorianCalendar_->setCurrentPage(y, monthList_->currentIndex() + 1); });
    connect(monthList_, &QComboBox::currentIndexChanged, this,
            [this](int m) { gregorianCalendar_->setCurrentPage(yearBox_->value(), m + 1); });
    connect(today, &QPushButton::clicked, this, [this] {
        gregorianText_->hide();
        gregorianCalendar_->show();
        yearBox_->show();
        monthList_->show();
        gregorianCalendar_->setSelectedDate(clock_().date());
        gregorianCalendar_->showSelectedDate();
    });
    connect(explain, &QPushButton::clicked, this, [this] {
        const QDate d = clock_().date();
        cardYearMonth_->setText(QStringLiteral("公元%1年%2月").arg(d.year()).arg(d.month()));
        const bool showText = !gregorianText_->isVisible();
        gregorianText_->setVisible(showText);
        gregorianCalendar_->setVisible(!showText);
        yearBox_->setVisible(!showText);
        monthList_->setVisible(!showText);
    });
    sync(gregorianCalendar_->yearShown(), gregorianCalendar_->monthShown());
    return page;
}

QWidget *LunarClockWindow::buildCardPage() {
    auto *page = new QWidget;
    auto *lay = new QHBoxLayout(page);
    lay->setContentsMargins(4, 4, 4, 4);
    auto *stackArea = new QWidget(page);
    stackArea->setFixedSize(236, 250);
    // The card: a paper-coloured box with its labels at fixed places.
    card_ = new QWidget(stackArea);
    card_->setObjectName("图片框4");
    card_->setGeometry(27, 0, 182, 214);
    card_->setAttribute(Qt::WA_StyledBackground, true);
    card_->setStyleSheet("#图片框4{background-color:#fffdf4;border:1px solid #c08040;}"
                         "#图片框4 QLabel{background:transparent;color:#000000;}");
    auto place = [&](const char *name, int x, int y, int w, int h, int pt, bool bold) {
        auto *l = new QLabel(card_);
        l->setObjectName(QString::fromUtf8(name));
        l->setGeometry(x, y, w, h);
        l->setAlignment(Qt::AlignCenter);
        QFont f = l->font();
        f.setPointSize(pt);
        f.setBold(bold);
        l->setFont(f);
        return l;
    };
    cardTime_ = place("透明标签4", 9, 144, 168, 24, 14, true);
    cardYearMonth_ = place("透明标签1", 8, 4, 168, 32, 13, true);
    cardDay_ = place("透明标签2", 52, 38, 81, 70, 40, true);
    cardWeekday_ = place("透明标签3", 35, 110, 113, 32, 13, false);
    cardLunar_ = place("透明标签5", 0, 168, 179, 22, 10, false);
    cardPillars_ = place("透明标签6", 8, 189, 168, 18, 9, false);

    converters_ = new QWidget(stackArea);
    converters_->setObjectName("图片框5");
    converters_->setGeometry(0, 0, 236, 250);
    auto *cl = new QVBoxLayout(converters_);
    cl->setContentsMargins(2, 2, 2, 2);
    cl->setSpacing(2);
    cl->addWidget(label(converters_, QStringLiteral("公历→四柱")));
    convDate_ = new QDateEdit(converters_);
    convDate_->setObjectName("公历日期框");
    convDate_->setDisplayFormat("yyyy-MM-dd");
    convDate_->setDateRange(QDate(1901, 2, 19), QDate(2048, 12, 31));
    roomForArrows(convDate_);
    cl->addWidget(convDate_);
    auto timeRow = [&](const char *h, const char *m, const char *s, QLineEdit *&eh, QLineEdit *&em, QLineEdit *&es) {
        auto *row = new QHBoxLayout;
        eh = edit(converters_, h, 34);
        em = edit(converters_, m, 34);
        es = edit(converters_, s, 34);
        row->addWidget(eh);
        row->addWidget(label(converters_, QStringLiteral("时")));
        row->addWidget(em);
        row->addWidget(label(converters_, QStringLiteral("分")));
        row->addWidget(es);
        row->addWidget(label(converters_, QStringLiteral("秒")));
        cl->addLayout(row);
    };
    timeRow("公历时编辑框", "公历分编辑框", "公历秒编辑框", convH_, convM_, convS_);
    convPillars_ = edit(converters_, "公历柱编辑框");
    convPillars_->setReadOnly(true);
    cl->addWidget(convPillars_);
    cl->addWidget(label(converters_, QStringLiteral("农历→四柱")));
    lunarDateLabel_ = label(converters_, {}, "透明标签11");
    cl->addWidget(lunarDateLabel_);
    convLunar_ = new LunarDateBox(converters_);
    convLunar_->setObjectName("农历日期框1");
    cl->addWidget(convLunar_);
    timeRow("公历时1", "公历分1", "公历秒1", convLH_, convLM_, convLS_);
    convLPillars_ = edit(converters_, "立春编辑框3");
    convLPillars_->setReadOnly(true);
    cl->addWidget(convLPillars_);
    converters_->hide();

    termList_ = new QListWidget(stackArea);
    termList_->setObjectName("选择列表框1");
    termList_->setGeometry(0, 0, 236, 250);
    termList_->hide();

    auto *buttons = new QVBoxLayout;
    auto *refresh = button(page, QStringLiteral("刷新 "), "按钮刷新");
    auto *pillars = button(page, QStringLiteral("四柱 "), "按钮四柱");
    auto *terms = button(page, QStringLiteral("节气 "), "按钮节气");
    for (auto *b : {refresh, pillars, terms}) {
        b->setFixedWidth(48);
        buttons->addWidget(b);
    }
    buttons->addStretch();
    lay->addWidget(stackArea);
    lay->addLayout(buttons);
    lay->addStretch();

    connect(refresh, &QPushButton::clicked, this, [this] {
        card_->show();
        cardTime_->show();
        converters_->hide();
        termList_->hide();
        refreshCard();
    });
    connect(pillars, &QPushButton::clicked, this, &LunarClockWindow::toggleConverters);
    connect(terms, &QPushButton::clicked, this, &LunarClockWindow::toggleTermList);
    for (auto *e : {convH_, convM_, convS_, convLH_, convLM_, convLS_})
        connect(e, &QLineEdit::textChanged, this, &LunarClockWindow::updateConverters);
    connect(convDate_, &QDateEdit::dateChanged, this, &LunarClockWindow::updateConverters);
    connect(convLunar_, &LunarDateBox::dateChanged, this, &LunarClockWindow::updateConverters);
    return page;
}

void LunarClockWindow::toggleConverters() {
    const bool show = !converters_->isVisible();
    converters_->setVisible(show);
    card_->setVisible(!show);
    if (show) termList_->hide();
    cal::LunarDate l;
    if (cal::SolarToLunar(toCal(lunarCalendar_->selectedDate()), l))
        lunarDateLabel_->setText(QStringLiteral("农历日期:%1年%2月%3日").arg(l.year).arg(l.month).arg(l.day));
    updateConverters();
}

void LunarClockWindow::toggleTermList() {
    converters_->hide();
    termList_->clear();
    const bool show = !termList_->isVisible();
    termList_->setVisible(show);
    card_->setVisible(!show);
    for (const auto &line : cal::SolarTermLines(lunarCalendar_->selectedDate().year())) termList_->addItem(q(line));
}

void LunarClockWindow::updateConverters() {
    if (!convPillars_ || !convLPillars_) return;
    convPillars_->setText(
        q(cal::PillarsText(toCal(convDate_->date(), number(convH_), number(convM_), number(convS_)))));
    convLPillars_->setText(
        q(cal::PillarsText(toCal(convLunar_->date(), number(convLH_), number(convLM_), number(convLS_)))));
}

QWidget *LunarClockWindow::buildTimePage() {
    auto *page = new QWidget;
    auto *lay = new QGridLayout(page);
    analog_ = new AnalogClock(page);
    analog_->setObjectName("画板1");
    lay->addWidget(analog_, 0, 0, 3, 1, Qt::AlignTop);
    auto *worldBox = new QVBoxLayout;
    const char *names[] = {"标签5", "标签6", "标签7", "标签10"};
    static_assert(std::size(cal::kWorldClockCities) == std::size(names));
    for (int i = 0; i < 4; ++i) {
        worldBox->addWidget(label(page, QString::fromUtf8(cal::kWorldClockCities[i].caption) + ":"));
        world_[i] = label(page, {}, QString::fromUtf8(names[i]));
        world_[i]->setIndent(12);
        worldBox->addWidget(world_[i]);
    }
    auto *zones = new QComboBox(page);
    zones->setObjectName("时区列表");
    zones->addItems({"(GMT+08:00) 北京", "(GMT+00:00) 伦敦", "(GMT-08:00) 西雅图", "(GMT-05:00) 纽约"});
    worldBox->addWidget(zones);
    worldBox->addStretch();
    lay->addLayout(worldBox, 0, 1, 3, 3);
    auto *row = new QHBoxLayout;
    timeDate_ = new QDateEdit(page);
    timeDate_->setObjectName("公历日期框1");
    timeDate_->setDisplayFormat("yyyy-MM-dd");
    timeDate_->setDateRange(QDate(1970, 1, 2), QDate(2099, 12, 31));
    roomForArrows(timeDate_);
    row->addWidget(timeDate_);
    timeH_ = edit(page, "公历时编辑框1", 34);
    timeM_ = edit(page, "公历分编辑框1", 34);
    timeS_ = edit(page, "公历秒编辑框1", 34);
    row->addWidget(timeH_);
    row->addWidget(label(page, QStringLiteral("时")));
    row->addWidget(timeM_);
    row->addWidget(label(page, QStringLiteral("分")));
    row->addWidget(timeS_);
    row->addWidget(label(page, QStringLiteral("秒")));
    row->addStretch();
    lay->addLayout(row, 3, 0, 1, 4);
    auto *warn = label(page, QStringLiteral("注意:本项修改为立即修改系统日期和时间!"), "时间警告");
    warn->setStyleSheet("color:#b00000;");
    lay->addWidget(warn, 4, 0, 1, 4);
    editTime_ = button(page, QStringLiteral("修改时间"), "按钮修改时间");
    cancelTime_ = button(page, QStringLiteral("取消时间修改"), "按钮取消时间修改");
    confirmTime_ = button(page, QStringLiteral("确认时间修改"), "按钮确认时间修改");
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(editTime_);
    buttons->addWidget(cancelTime_);
    buttons->addWidget(confirmTime_);
    lay->addLayout(buttons, 5, 0, 1, 4);
    connect(editTime_, &QPushButton::clicked, this, &LunarClockWindow::beginTimeEdit);
    connect(cancelTime_, &QPushButton::clicked, this, [this] {
        setTimePageIdle();
        following_ = true;
    });
    connect(confirmTime_, &QPushButton::clicked, this, &LunarClockWindow::confirmTimeEdit);
    connect(timeH_, &QLineEdit::textEdited, this, [this] { analog_->setHour(number(timeH_)); });
    connect(timeM_, &QLineEdit::textEdited, this, [this] { analog_->setMinute(number(timeM_)); });
    connect(timeS_, &QLineEdit::textEdited, this, [this] { analog_->setSecond(number(timeS_)); });
    setTimePageIdle();
    return page;
}

void LunarClockWindow::setTimePageIdle() {
    editTime_->setEnabled(true);
    cancelTime_->setEnabled(false);
    confirmTime_->setEnabled(false);
    timeDate_->setEnabled(false);
    for (auto *e : {timeH_, timeM_, timeS_}) e->setReadOnly(true);
}

void LunarClockWindow::beginTimeEdit() {
    following_ = false;
    cancelTime_->setEnabled(true);
    confirmTime_->setEnabled(true);
    timeDate_->setEnabled(true);
    editTime_->setEnabled(false);
    for (auto *e : {timeH_, timeM_, timeS_}) e->setReadOnly(false);
}

void LunarClockWindow::confirmTimeEdit() {
    const cal::DateTime t = toCal(timeDate_->date(), number(timeH_), number(timeM_), number(timeS_));
    if (!cal::IsValidDateTime(t)) {
        const QString text = q(cal::DateTimeText({t.year, t.month, t.day, 0, 0, 0})) +
                             QStringLiteral("%1时%2分%3秒").arg(t.hour).arg(t.minute).arg(t.second);
        notify_(windowTitle(), QStringLiteral("“%1”不是有效的时间。").arg(text), true);
        return;
    }
    if (confirm_(QStringLiteral("将系统日期和时间立即改为 %1 吗？").arg(q(cal::DateTimeText(t))))) {
        std::string error;
        if (!system_->setLocalTime(t, error)) notify_(windowTitle(), q(error), true);
    }
    setTimePageIdle();
    following_ = true;
    const QTime n = clock_().time();
    analog_->setTime(n.hour(), n.minute(), n.second());
}

QWidget *LunarClockWindow::buildTasksPage() {
    auto *page = new QWidget;
    auto *lay = new QVBoxLayout(page);
    lay->setSpacing(3);
    const char *ticks[] = {"定时提醒保护视力", "定时提醒事务处理", "定时关机", "时间定身法"};
    for (int i = 0; i < 4; ++i) {
        tick_[i] = new QCheckBox(QString::fromUtf8(ticks[i]), page);
        tick_[i]->setObjectName(QStringLiteral("选择框%1").arg(i + 1));
    }
    auto line = [&](std::initializer_list<QWidget *> widgets) {
        auto *row = new QHBoxLayout;
        row->setContentsMargins(18, 0, 0, 0);
        for (auto *w : widgets) row->addWidget(w);
        row->addStretch();
        lay->addLayout(row);
    };
    restStart_ = edit(page, "编辑框2", 185);
    restMinutes_ = edit(page, "编辑框3", 36);
    restMinutes_->setText("50");
    reminderAt_ = edit(page, "编辑框4", 185);
    reminderText_ = edit(page, "编辑框5");
    reminderText_->setText(QStringLiteral("现在有一件重要的事情要办!"));
    shutdownAt_ = edit(page, "编辑框6", 185);
    freezeAt_ = edit(page, "编辑框7", 185);
    for (int i = 0; i < 3; ++i) {
        bar_[i] = new QProgressBar(page);
        bar_[i]->setObjectName(QStringLiteral("进度条%1").arg(i + 1));
        bar_[i]->setRange(0, 1);
        bar_[i]->setValue(0);
        bar_[i]->setTextVisible(false);
        bar_[i]->setFixedHeight(10);
    }
    lay->addWidget(tick_[0]);
    line({label(page, QStringLiteral("自")), restStart_, label(page, QStringLiteral("起，每隔")), restMinutes_,
          label(page, QStringLiteral("分钟提醒一次。"))});
    lay->addWidget(bar_[0]);
    lay->addWidget(tick_[1]);
    line({label(page, QStringLiteral("在")), reminderAt_, label(page, QStringLiteral("时间到时，提醒内容为："))});
    line({reminderText_});
    lay->addWidget(bar_[1]);
    lay->addWidget(tick_[2]);
    line({label(page, QStringLiteral("至")), shutdownAt_, label(page, QStringLiteral("时，立即关闭计算机。"))});
    lay->addWidget(bar_[2]);
    lay->addWidget(tick_[3]);
    line({label(page, QStringLiteral("将时间一直固定在:")), freezeAt_, label(page, QStringLiteral("不变!"))});
    auto *buttons = new QHBoxLayout;
    auto *start = button(page, QStringLiteral("开始执行设定事务"), "按钮开始执行设定事务");
    auto *cancel = button(page, QStringLiteral("取消所有执行事务"), "按钮取消所有执行事务");
    buttons->addStretch();
    buttons->addWidget(start);
    buttons->addWidget(cancel);
    lay->addLayout(buttons);
    lay->addStretch();
    connect(start, &QPushButton::clicked, this, &LunarClockWindow::startTasks);
    connect(cancel, &QPushButton::clicked, this, &LunarClockWindow::cancelTasks);
    return page;
}

void LunarClockWindow::startTasks() {
    cal::TimedTasks::Settings s;
    s.rest = tick_[0]->isChecked();
    s.reminder = tick_[1]->isChecked();
    s.shutdown = tick_[2]->isChecked();
    s.freeze = tick_[3]->isChecked();
    cal::ParseDateTimeText(gs(restStart_->text()), s.restStart);
    s.restMinutes = number(restMinutes_);
    cal::ParseDateTimeText(gs(reminderAt_->text()), s.reminderAt);
    s.reminderText = g(reminderText_->text()).value_or(std::string());
    cal::ParseDateTimeText(gs(shutdownAt_->text()), s.shutdownAt);
    cal::ParseDateTimeText(gs(freezeAt_->text()), s.freezeAt);
    // The two tasks that act on the system are armed only when the user says so.
    if (s.shutdown &&
        !confirm_(QStringLiteral("到 %1 时将强制关闭所有程序并关闭计算机。确定要设定定时关机吗？")
                      .arg(q(cal::DateTimeText(s.shutdownAt)))))
        s.shutdown = false;
    if (s.freeze &&
        !confirm_(QStringLiteral("“时间定身法”将把系统时间一直固定在 %1，直到取消或关闭本窗口。确定吗？")
                      .arg(q(cal::DateTimeText(s.freezeAt)))))
        s.freeze = false;
    tasks_.start(s, now());
    frozenReported_ = false;
    bar_[0]->setRange(0, static_cast<int>(std::max<std::int64_t>(1, tasks_.restMaximum())));
    bar_[1]->setRange(0, static_cast<int>(std::clamp<std::int64_t>(tasks_.reminderMaximum(), 1, INT32_MAX)));
    bar_[2]->setRange(0, static_cast<int>(std::clamp<std::int64_t>(tasks_.shutdownMaximum(), 1, INT32_MAX)));
    for (auto *b : bar_) b->setValue(0);
    showFrozen();
}

void LunarClockWindow::cancelTasks() {
    for (auto *t : tick_) t->setChecked(false);
    // Disarmed at once: unticking alone would leave a shutdown armed.
    tasks_.cancelAll();
    for (auto *b : bar_) b->setValue(0);
    showFrozen();
}

void LunarClockWindow::showFrozen() {
    const bool frozen = tasks_.freezeArmed();
    frozenLabel_->setVisible(frozen);
    if (frozen)
        frozenLabel_->setText(QStringLiteral("时间定身法进行中：系统时间被固定在 %1。取消事务或关闭本窗口即恢复。")
                                  .arg(q(cal::DateTimeText(tasks_.settings().freezeAt))));
    setWindowTitle(frozen ? QStringLiteral("农历时钟工具（时间已固定）") : QStringLiteral("农历时钟工具"));
    fitPage(tabs_->currentIndex());
}

void LunarClockWindow::onPageChanged(int index) {
    if (index == 0) {
        lunarText_->hide();
        lunarCalendar_->show();
    } else if (index == 1) {
        gregorianText_->hide();
        gregorianCalendar_->show();
        yearBox_->show();
        monthList_->show();
    } else if (index == 2) {
        card_->show();
        cardTime_->show();
        refreshCard();
    } else if (index == 3) {
        if (following_) setTimePageIdle();
    }
    fitPage(index);
}

// The tab control takes the page's size (or more when the fonts need it), the
// window the tab control's and the frozen-time notice's.
void LunarClockWindow::fitPage(int index) {
    if (index < 0 || index > 4) return;
    QWidget *page = tabs_->widget(index);
    const QSize want = kPageSize[index].expandedTo(page->minimumSizeHint() + QSize(8, 34));
    tabs_->setFixedSize(want);
    const QSize frozen = !frozenLabel_->isHidden() ? QSize(0, frozenLabel_->sizeHint().height() + 6) : QSize();
    setFixedSize(want + QSize(14, 14) + frozen);
}

void LunarClockWindow::refreshCard() {
    const cal::DateTime n = now();
    const cal::CalendarCard c = cal::MakeCalendarCard(n);
    cardYearMonth_->setText(q(c.yearMonth));
    cardDay_->setText(q(c.day));
    cardLunar_->setText(q(c.lunar));
    cardWeekday_->setText(q(c.weekday));
    cardPillars_->setText(q(c.pillars));
    cardDay_->setStyleSheet(c.weekend ? "color:#ff0000;" : "color:#008080;");
    cardWeekday_->setStyleSheet(c.weekend ? "color:#ff0000;" : "color:#000000;");
}

QStringList LunarClockWindow::worldClockLines(const QDateTime &instant) {
    QStringList lines;
    for (const cal::WorldClockCity &city : cal::kWorldClockCities) {
        const QDateTime t = instant.toTimeZone(QTimeZone(city.zone));
        const cal::DateTime c = toCal(t);
        lines << q(cal::DateTimeText(c)) + " " + q(cal::WeekdayName(cal::WeekdayNumber(c)));
    }
    return lines;
}

void LunarClockWindow::tick() {
    const QDateTime nowQ = clock_();
    const QTime t = nowQ.time();
    if (following_) {
        analog_->setTime(t.hour(), t.minute(), t.second());
        timeH_->setText(QString::number(t.hour()));
        timeM_->setText(QString::number(t.minute()));
        timeS_->setText(QString::number(t.second()));
        timeDate_->setDate(nowQ.date());
    }
    cardTime_->setText(q(cal::TimeLabel(t.hour(), t.minute(), t.second())));
    const QStringList lines = worldClockLines(nowQ);
    for (int i = 0; i < 4; ++i) world_[i]->setText(lines[i]);

    for (const auto &ev : tasks_.tick(toCal(nowQ))) {
        switch (ev.kind) {
        case cal::TaskEvent::RestReminder:
            notify_(q(cal::RestReminderTitle()), q(ev.text), false);
            break;
        case cal::TaskEvent::OneTimeReminder:
            tick_[1]->setChecked(false);
            notify_(q(cal::OneTimeReminderTitle()), q(ev.text), false);
            break;
        case cal::TaskEvent::Shutdown: {
            tick_[2]->setChecked(false);
            std::string error;
            if (!system_->powerOff(error)) notify_(windowTitle(), q(error), true);
            break;
        }
        case cal::TaskEvent::FreezeClock: {
            std::string error;
            if (!system_->setLocalTime(ev.when, error)) {
                // Refused: say so once and stop trying every second.
                tasks_.disarmFreeze();
                tick_[3]->setChecked(false);
                showFrozen();
                if (!frozenReported_) notify_(windowTitle(), q(error), true);
                frozenReported_ = true;
            }
            break;
        }
        }
    }
    bar_[0]->setValue(static_cast<int>(std::min<std::int64_t>(tasks_.restProgress(), bar_[0]->maximum())));
    bar_[1]->setValue(static_cast<int>(std::min<std::int64_t>(tasks_.reminderProgress(), bar_[1]->maximum())));
    bar_[2]->setValue(static_cast<int>(std::min<std::int64_t>(tasks_.shutdownProgress(), bar_[2]->maximum())));
}

} // namespace zudora::ui
