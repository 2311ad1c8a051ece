/*
 * A dialog that shows the five-element analysis of a birth moment. build creates the widgets once
 * and connects the two buttons. fill converts the four text inputs to GBK and calls
 * BuildBirthChart. It then copies the report into the text boxes, the counts list, two
 * ElementBarChart widgets and the lacking/complete labels. It keeps the counts, the ok flag and
 * the favourable element names for the buttons, which pass them to process-wide callbacks set
 * through static setters.
 */
#include "calendar/ui/birth_chart_window.h"

#include <QGridLayout>
#include <algorithm>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "base/gbk.h"
#include "calendar/birth_chart.h"

namespace zudora::ui {
namespace {

QString fromGbk(const std::string &s) { return QString::fromStdString(gbk::toUtf8(s)); }
// The report's lines end in "\r\n"; the edit boxes want "\n".
QString lines(const std::string &s) { return fromGbk(s).replace(QStringLiteral("\r\n"), QStringLiteral("\n")); }
// A text that cannot be converted to GBK becomes an empty string instead of failing.
std::string toGbk(const QString &s) { return gbk::fromUtf8(s.toStdString()).value_or(std::string()); }

const char *const kElementNames[5] = {"金", "木", "水", "火", "土"};
// Shares its index with kElementNames: bar i gets colour i and name i.
const QColor kElementColors[5] = {QColor(0xc9, 0xa2, 0x27), QColor(0x3d, 0x8b, 0x3d), QColor(0x2f, 0x6f, 0xb5),
                                  QColor(0xd0, 0x3b, 0x2f), QColor(0x9a, 0x6b, 0x3a)};

} // namespace

ElementBarChart::ElementBarChart(QWidget *parent) : QWidget(parent) {
    setMinimumSize(150, 150);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
}

void ElementBarChart::setCounts(const std::array<int, 5> &counts) {
    // Both arrays are kept: values_ sets the bar heights and counts_ supplies the whole-number
    // labels.
    counts_ = counts;
    for (int i = 0; i < 5; ++i) values_[i] = counts[i];
    decimals_ = false;
    update();
}

void ElementBarChart::setValues(const std::array<double, 5> &values) {
    values_ = values;
    // Rounds half up for non-negative values, e.g. 2.5 → 3; the labels show one decimal because
    // decimals_ is set.
    for (int i = 0; i < 5; ++i) counts_[i] = static_cast<int>(values[i] + 0.5);
    decimals_ = true;
    update();
}

QSize ElementBarChart::sizeHint() const { return {170, 190}; }

void ElementBarChart::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QFontMetrics fm = p.fontMetrics();
    // Leaves room above the bars for the value text and below the baseline for the element names.
    const int labelH = fm.height() + 4, top = fm.height() + 6;
    const QRect area = rect().adjusted(6, top, -6, -labelH);
    // A floor of 4 keeps small counts from filling the height; e.g. with counts {1,0,2,1,0} the
    // scale is 4 and a count of 2 gets half the height.
    const double maxCount = std::max(4.0, *std::max_element(values_.begin(), values_.end()));
    // Each element gets a fifth of the width; its bar spans the middle 60% of that slot, from 20%
    // to 80%.
    const double slot = area.width() / 5.0;
    p.setPen(palette().color(QPalette::Mid));
    p.drawLine(area.bottomLeft(), area.bottomRight());
    for (int i = 0; i < 5; ++i) {
        const int x = area.left() + static_cast<int>(slot * i + slot * 0.2);
        const int w = static_cast<int>(slot * 0.6);
        // The height is truncated to int; a zero value gives an empty bar, so its number sits just
        // above the baseline.
        const int h = static_cast<int>(area.height() * values_[i] / maxCount);
        const QRect bar(x, area.bottom() - h, w, h);
        p.fillRect(bar, kElementColors[i]);
        p.setPen(palette().color(QPalette::WindowText));
        const QRect label(static_cast<int>(area.left() + slot * i), area.bottom() + 2, static_cast<int>(slot), labelH);
        p.drawText(label, Qt::AlignHCenter | Qt::AlignTop, QString::fromUtf8(kElementNames[i]));
        const QRect number(static_cast<int>(area.left() + slot * i), bar.top() - fm.height() - 2,
                           static_cast<int>(slot), fm.height());
        if (values_[i] == 0) p.setPen(QColor(0xd0, 0x3b, 0x2f));
        p.drawText(number, Qt::AlignHCenter | Qt::AlignBottom,
                   decimals_ ? QString::number(values_[i], 'f', 1) : QString::number(counts_[i]));
    }
}

} // namespace zudora::ui

using namespace zudora;

BirthChartWindow::BirthChartWindow(const cal::DateTime &b, QWidget *parent) : QDialog(parent) {
    build();
    // Zero-pads to two digits, e.g. 7 → "07", so this constructor feeds BuildBirthChart the same
    // text form as the string constructor.
    const auto two = [](int v) { return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0')); };
    fill(QString::number(b.year), two(b.month), two(b.day), two(b.hour));
}

BirthChartWindow::BirthChartWindow(const QString &year, const QString &month, const QString &day,
                                   const QString &hour, QWidget *parent)
    : QDialog(parent) {
    build();
    fill(year, month, day, hour);
}

void BirthChartWindow::build() {
    setWindowTitle(QStringLiteral("生辰八字"));
    setObjectName(QStringLiteral("BirthChartWindow"));

    auto *analysisGroup = new QGroupBox(QStringLiteral("五行分析"), this);
    analysis_ = new QPlainTextEdit(analysisGroup);
    analysis_->setObjectName(QStringLiteral("编辑框_分析"));
    analysis_->setReadOnly(true);
    counts_ = new QListWidget(analysisGroup);
    counts_->setObjectName(QStringLiteral("列表框_五行"));
    counts_->setFixedWidth(110);
    chart_ = new ui::ElementBarChart(analysisGroup);
    chart_->setObjectName(QStringLiteral("五行柱状图"));
    auto *analysisLayout = new QHBoxLayout(analysisGroup);
    analysisLayout->addWidget(analysis_, 1);
    analysisLayout->addWidget(counts_);
    analysisLayout->addWidget(chart_);

    // Beyond the counts: hidden stems, the day master's strength and the
    // favourable elements, with the weighted counts as a second chart.
    auto *favourGroup = new QGroupBox(QStringLiteral("日主强弱与喜用神"), this);
    favourableText_ = new QPlainTextEdit(favourGroup);
    favourableText_->setObjectName(QStringLiteral("编辑框_喜用神"));
    favourableText_->setReadOnly(true);
    weightedChart_ = new ui::ElementBarChart(favourGroup);
    weightedChart_->setObjectName(QStringLiteral("五行柱状图_含藏干"));
    weightedChart_->setToolTip(QStringLiteral("五行力量（天干与地支藏干加权，月支加倍）"));
    auto *favourLayout = new QHBoxLayout(favourGroup);
    favourLayout->addWidget(favourableText_, 1);
    favourLayout->addWidget(weightedChart_);

    auto *nameGroup = new QGroupBox(QStringLiteral("姓名分析"), this);
    lacking_ = new QLabel(nameGroup);
    lacking_->setObjectName(QStringLiteral("标签_五行"));
    complete_ = new QLabel(QStringLiteral("   五行什么都不缺"), nameGroup);
    complete_->setObjectName(QStringLiteral("标签_五行1"));
    for (QLabel *l : {lacking_, complete_}) {
        QFont f = l->font();
        f.setPointSizeF(f.pointSizeF() * 1.3);
        f.setBold(true);
        l->setFont(f);
    }
    lacking_->setStyleSheet(QStringLiteral("color: #c0392b"));
    complete_->setStyleSheet(QStringLiteral("color: #2e7d32"));
    zodiac_ = new QPlainTextEdit(nameGroup);
    zodiac_->setObjectName(QStringLiteral("编辑框_姓"));
    zodiac_->setReadOnly(true);
    auto *nameLayout = new QGridLayout(nameGroup);
    // Both labels take the same place; exactly one of them is visible.
    nameLayout->addWidget(lacking_, 0, 0);
    nameLayout->addWidget(complete_, 0, 0);
    nameLayout->addWidget(zodiac_, 1, 0);
    // Opens the super screening with the lacking elements required of the name.
    auto *fill = new QPushButton(QStringLiteral("补五行"), nameGroup);
    fill->setObjectName(QStringLiteral("按钮补五行"));
    fill->setToolTip(QStringLiteral("在超级筛选里只留下带所缺五行的名字"));
    nameLayout->addWidget(fill, 0, 1, Qt::AlignRight);
    connect(fill, &QPushButton::clicked, this, &BirthChartWindow::fillElements);
    // Opens the super screening with the favourable elements required of the given name.
    auto *favour = new QPushButton(QStringLiteral("按喜用神"), nameGroup);
    favour->setObjectName(QStringLiteral("按钮按喜用神"));
    favour->setToolTip(QStringLiteral("在超级筛选里只留下名字五行为喜用神的名字"));
    nameLayout->addWidget(favour, 1, 1, Qt::AlignRight | Qt::AlignTop);
    connect(favour, &QPushButton::clicked, this, &BirthChartWindow::fillFavourable);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(analysisGroup, 3);
    layout->addWidget(favourGroup, 3);
    layout->addWidget(nameGroup, 2);
    resize(660, 640);
}

namespace {
// A function-local static: one callback shared by every window. It stays empty until
// setFillElementsAction replaces it.
BirthChartWindow::FillElementsAction &fillElementsAction() {
    static BirthChartWindow::FillElementsAction action;
    return action;
}
} // namespace

void BirthChartWindow::setFillElementsAction(FillElementsAction action) { fillElementsAction() = std::move(action); }

namespace {
BirthChartWindow::FillElementsAction &fillFavourableAction() {
    static BirthChartWindow::FillElementsAction action;
    return action;
}
} // namespace

void BirthChartWindow::setFillFavourableAction(FillElementsAction action) { fillFavourableAction() = std::move(action); }

void BirthChartWindow::fillFavourable() {
    // Without a valid chart, the lacking label holds the report's message, and that message is
    // shown instead.
    if (!chartOk_) {
        QMessageBox::information(this, windowTitle(), lacking_->text());
        return;
    }
    // Passes this window and the favourable names collected in fill; with no callback set, nothing
    // happens.
    if (fillFavourableAction()) fillFavourableAction()(this, favourable_);
}

void BirthChartWindow::fillElements() {
    std::vector<std::string> lacking;
    // An element is lacking when its plain count is zero; index i is cast to cal::Element for its
    // name.
    for (int i = 0; i < 5; ++i)
        if (elementCounts_[i] == 0) lacking.push_back(cal::ElementName(static_cast<cal::Element>(i)));
    if (!chartOk_) {
        QMessageBox::information(this, windowTitle(), lacking_->text());
        return;
    }
    if (lacking.empty()) {
        QMessageBox::information(this, windowTitle(), QStringLiteral("五行什么都不缺，不需要补五行。"));
        return;
    }
    // The callback gets the names of the lacking elements, at least one.
    if (fillElementsAction()) fillElementsAction()(this, lacking);
}

void BirthChartWindow::fill(const QString &year, const QString &month, const QString &day, const QString &hour) {
    const cal::BirthChartReport r =
        cal::BuildBirthChart(ui::toGbk(year), ui::toGbk(month), ui::toGbk(day), ui::toGbk(hour));
    analysis_->setPlainText(ui::lines(r.analysis));
    counts_->clear();
    for (const auto &row : r.countRows) counts_->addItem(ui::fromGbk(row));
    // A negative selectedRow leaves the list without a current row.
    if (r.selectedRow >= 0) counts_->setCurrentRow(r.selectedRow);
    chart_->setCounts(r.counts);
    chartOk_ = r.ok;
    // Kept so that the buttons use the latest report.
    elementCounts_ = r.counts;
    // The bars are still updated when the report is not ok; they are only hidden.
    chart_->setVisible(r.ok);
    lacking_->setText(ui::fromGbk(r.lackingText));
    // Exactly one of the two labels sharing the grid cell is shown.
    lacking_->setVisible(r.lacking);
    complete_->setVisible(!r.lacking);
    zodiac_->setPlainText(ui::lines(r.zodiacAdvice));
    favourableText_->setPlainText(r.ok ? ui::lines(r.favourableText).trimmed() : QString());
    weightedChart_->setValues(r.favourable.weighted);
    weightedChart_->setVisible(r.ok);
    // Rebuilt on every fill so that the favourable button never passes names from an earlier
    // report.
    favourable_.clear();
    for (int e : r.favourable.favourable) favourable_.push_back(cal::ElementName(static_cast<cal::Element>(e)));
}
