// 8紫微排盘: the purple-star chart page of the main window. The user picks a
// birth date and hour, the sex and the two detail levels and presses "确定";
// the chart's text fills the edit box, drawn for a CJK monospace font in which
// a Chinese character is exactly two columns wide.
#pragma once
#include <QString>
#include <QWidget>
#include <functional>

class QComboBox;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

class PurpleStarPage : public QWidget {
  Q_OBJECT
public:
  explicit PurpleStarPage(QWidget *parent = nullptr);

  // The "确定" handler: reads the controls, builds the chart and shows it;
  // a date that does not exist or lies outside the calendar's range is
  // reported in a message box, and the chart shown before is kept under a
  // first line PreviousChartNote saying it is the previous one. True when shown.
  bool buildChart();
  // "※ 所选日期不能排盘，下面仍是上一次的命盘（" + chartFor + "）", chartFor
  // like "2013年1月1日0时，男命".
  static QString PreviousChartNote(const QString &chartFor);

  // The page has no minute box: the minute comes from the clock. Tests may
  // replace the source.
  void setMinuteSource(std::function<int()> source) { minuteNow_ = std::move(source); }

  // Detail levels as the option groups give them (0 when none is selected).
  int chartDetail() const;
  int starDetail() const;

protected:
  void showEvent(QShowEvent *e) override;
  void resizeEvent(QResizeEvent *e) override;

private:
  void useChartFont();
  // Sizes the chart font (10 pt down to 7.5 pt) so the whole chart shows.
  void fitChartFont();

  QComboBox *year_ = nullptr, *month_ = nullptr, *day_ = nullptr, *hour_ = nullptr;
  QRadioButton *male_ = nullptr, *female_ = nullptr;
  QRadioButton *chart_[4] = {};  // 单选框紫微斗数排盘3..6: detail 3, 2, 1, 0
  QRadioButton *stars_[4] = {};  // 单选框紫微斗数排盘10..7: detail 3, 2, 1, 0
  QPushButton *ok_ = nullptr;
  QPlainTextEdit *text_ = nullptr;
  std::function<int()> minuteNow_;
  QString chartText_, chartFor_;  // the last chart built and what it was built for
  bool chartFontSet_ = false;
};
