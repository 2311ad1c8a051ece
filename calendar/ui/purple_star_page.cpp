#include "calendar/ui/purple_star_page.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QResizeEvent>
#include <QTime>
#include <QVBoxLayout>
#include <cmath>

#include "base/gbk.h"
#include "calendar/purple_star.h"
#include "calendar/purple_star_text.h"

using namespace zudora;

namespace {

QComboBox *numberCombo(QWidget *parent, const char *name, int from, int to) {
  auto *box = new QComboBox(parent);
  box->setObjectName(QString::fromUtf8(name));
  for (int v = from; v <= to; ++v) box->addItem(QString::number(v));
  return box;
}

QRadioButton *radio(QWidget *parent, const char *name, const char *text) {
  auto *r = new QRadioButton(QString::fromUtf8(text), parent);
  r->setObjectName(QString::fromUtf8(name));
  return r;
}

// A monospace font whose CJK characters, box-drawing characters and the
// double-byte space are exactly two columns wide, so the chart's columns
// line up. WenQuanYi's monospace face is the fallback.
QFont chartFont() {
  QFont f;
  f.setFamilies({QStringLiteral("Noto Sans Mono CJK SC"), QStringLiteral("WenQuanYi Micro Hei Mono"),
                 QStringLiteral("monospace")});
  f.setStyleHint(QFont::TypeWriter);
  f.setFixedPitch(true);
  f.setPointSize(10);
  return f;
}

} // namespace

PurpleStarPage::PurpleStarPage(QWidget *parent) : QWidget(parent) {
  auto *outer = new QHBoxLayout(this);

  auto *side = new QVBoxLayout;
  auto *dateBox = new QGridLayout;
  year_ = numberCombo(this, "组合框紫微斗数排盘1", 1901, 2050);
  year_->setCurrentText(QStringLiteral("2013"));
  month_ = numberCombo(this, "组合框紫微斗数排盘2", 1, 12);
  day_ = numberCombo(this, "组合框紫微斗数排盘3", 1, 31);
  hour_ = numberCombo(this, "组合框紫微斗数排盘4", 0, 23);
  const char *labels[] = {"年", "月", "日", "时"};
  QComboBox *boxes[] = {year_, month_, day_, hour_};
  for (int i = 0; i < 4; ++i) {
    dateBox->addWidget(boxes[i], i, 0);
    dateBox->addWidget(new QLabel(QString::fromUtf8(labels[i]), this), i, 1);
  }
  side->addLayout(dateBox);

  auto *sexRow = new QHBoxLayout;
  auto *sexGroup = new QButtonGroup(this);
  male_ = radio(this, "单选框紫微斗数排盘1", "男命");
  female_ = radio(this, "单选框紫微斗数排盘2", "女命");
  male_->setChecked(true);
  sexGroup->addButton(male_);
  sexGroup->addButton(female_);
  sexRow->addWidget(male_);
  sexRow->addWidget(female_);
  side->addLayout(sexRow);

  auto *chartGroup = new QGroupBox(QString::fromUtf8("命盘详细度"), this);
  auto *chartLay = new QVBoxLayout(chartGroup);
  const char *chartNames[] = {"单选框紫微斗数排盘3", "单选框紫微斗数排盘4", "单选框紫微斗数排盘5",
                              "单选框紫微斗数排盘6"};
  const char *chartTexts[] = {"完整盘(90颗星) ", "常见盘(66颗星) ", "简盘(35颗星) ", "极简盘(30颗星) "};
  for (int i = 0; i < 4; ++i) chartLay->addWidget(chart_[i] = radio(chartGroup, chartNames[i], chartTexts[i]));
  chart_[0]->setChecked(true);
  side->addWidget(chartGroup);

  auto *starGroup = new QGroupBox(QString::fromUtf8("星曜详细度"), this);
  auto *starLay = new QVBoxLayout(starGroup);
  const char *starNames[] = {"单选框紫微斗数排盘10", "单选框紫微斗数排盘9", "单选框紫微斗数排盘8",
                             "单选框紫微斗数排盘7"};
  const char *starTexts[] = {"辅曜星等  ", "正曜星等 ", "增长生十二运", "忽略 "};
  for (int i = 0; i < 4; ++i) starLay->addWidget(stars_[i] = radio(starGroup, starNames[i], starTexts[i]));
  stars_[0]->setChecked(true);
  side->addWidget(starGroup);

  ok_ = new QPushButton(QString::fromUtf8("确定"), this);
  ok_->setObjectName(QString::fromUtf8("按钮紫微斗数排盘"));
  side->addWidget(ok_);
  side->addStretch();
  outer->addLayout(side);

  text_ = new QPlainTextEdit(this);
  text_->setObjectName(QString::fromUtf8("编辑框紫微斗数排盘"));
  text_->setLineWrapMode(QPlainTextEdit::NoWrap);
  // Room for the 90 columns of a chart; its 33 lines scroll when the screen
  // is too low for them (the window must fit a 768-pixel screen). Until the
  // page first shows, the room is reckoned from the font's size alone: a
  // column of the chart font is half an em. Loading the CJK monospace face
  // itself costs a few megabytes, which a page never opened need not pay.
  const QFont f = chartFont();
  const double em = f.pointSizeF() * text_->logicalDpiY() / 72.0;
  text_->setMinimumWidth(int(std::ceil(90 * em / 2)) + 2 * text_->frameWidth() + 24);
  text_->setMinimumHeight(int(std::ceil(em * 1.5)) * 16 + 2 * text_->frameWidth() + 12);
  outer->addWidget(text_, 1);

  minuteNow_ = [] { return QTime::currentTime().minute(); };
  connect(ok_, &QPushButton::clicked, this, [this] { buildChart(); });
}

void PurpleStarPage::showEvent(QShowEvent *e) {
  if (!chartFontSet_) useChartFont();
  QWidget::showEvent(e);
}

void PurpleStarPage::useChartFont() {
  chartFontSet_ = true;
  text_->setFont(chartFont());
  const QFontMetrics fm(text_->font());
  text_->setMinimumWidth(fm.horizontalAdvance(QString(90, QLatin1Char('M'))) + 2 * text_->frameWidth() + 24);
  text_->setMinimumHeight(fm.lineSpacing() * 16 + 2 * text_->frameWidth() + 12);
}

void PurpleStarPage::resizeEvent(QResizeEvent *e) {
  QWidget::resizeEvent(e);
  fitChartFont();
}

void PurpleStarPage::fitChartFont() {
  const QString text = text_->toPlainText();
  if (!chartFontSet_ || text.isEmpty()) return;
  const QStringList lines = text.split(QLatin1Char('\n'));
  // The box's inside with its scroll bars gone: once the chart fits, they are.
  const QSize room = text_->contentsRect().size();
  const double margin = 2 * text_->document()->documentMargin() + 4;
  QFont f = chartFont();
  for (double points = 10; points >= 7.5; points -= 0.5) {
    f.setPointSizeF(points);
    const QFontMetricsF fm(f);
    double widest = 0;
    for (const QString &line : lines) widest = std::max(widest, fm.horizontalAdvance(line));
    if (widest + margin <= room.width() && fm.lineSpacing() * lines.size() + margin <= room.height()) break;
  }
  if (f != text_->font()) text_->setFont(f);
}

int PurpleStarPage::chartDetail() const {
  for (int i = 0; i < 4; ++i)
    if (chart_[i]->isChecked()) return 3 - i;
  return 0;
}

int PurpleStarPage::starDetail() const {
  for (int i = 0; i < 4; ++i)
    if (stars_[i]->isChecked()) return 3 - i;
  return 0;
}

bool PurpleStarPage::buildChart() {
  cal::PurpleStarRequest req;
  req.year = year_->currentText().toInt();
  req.month = month_->currentText().toInt();
  req.day = day_->currentText().toInt();
  req.hour = hour_->currentText().toInt();
  req.minute = minuteNow_ ? minuteNow_() : 0;
  req.isFemale = female_->isChecked();
  req.chartDetail = chartDetail();
  req.starDetail = starDetail();
  const cal::PurpleStarChart chart = cal::BuildPurpleStarChart(req);
  if (!chart.ok()) {
    // The chart still shown is not of the date now chosen: it is marked as
    // the previous one (once, however often a date is refused).
    if (!chartText_.isEmpty()) text_->setPlainText(PreviousChartNote(chartFor_) + QLatin1Char('\n') + chartText_);
    if (!chartText_.isEmpty()) fitChartFont();
    QMessageBox::warning(this, QString::fromUtf8("紫微斗数排盘"),
                         QString::fromStdString(gbk::toUtf8(chart.error)));
    return false;
  }
  QString text = QString::fromStdString(gbk::toUtf8(cal::RenderPurpleStarText(chart)));
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  if (text.endsWith(QLatin1Char('\n'))) text.chop(1);
  text_->setPlainText(text);
  fitChartFont();
  chartText_ = text;
  chartFor_ = QString::fromUtf8("%1年%2月%3日%4时，%5")
                  .arg(req.year)
                  .arg(req.month)
                  .arg(req.day)
                  .arg(req.hour)
                  .arg(QString::fromUtf8(req.isFemale ? "女命" : "男命"));
  return true;
}

QString PurpleStarPage::PreviousChartNote(const QString &chartFor) {
  return QString::fromUtf8("※ 所选日期不能排盘，下面仍是上一次的命盘（%1）").arg(chartFor);
}
