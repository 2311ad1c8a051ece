// 生辰八字: the birth chart and five-element report of the profile's birth
// date and hour, computed once when the window is created.
#pragma once
#include <QDialog>
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "calendar/calendar.h"

class QLabel;
class QListWidget;
class QPlainTextEdit;

namespace zudora::ui {

// Five bars, one per element (金 木 水 火 土), painted beside the counts list.
class ElementBarChart : public QWidget {
    Q_OBJECT
public:
    explicit ElementBarChart(QWidget *parent = nullptr);
    void setCounts(const std::array<int, 5> &counts);
    // Values with one decimal (the weighted counts).
    void setValues(const std::array<double, 5> &values);
    std::array<int, 5> counts() const { return counts_; }
    std::array<double, 5> values() const { return values_; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *) override;

private:
    std::array<int, 5> counts_{};
    std::array<double, 5> values_{};
    bool decimals_ = false;
};

} // namespace zudora::ui

class BirthChartWindow : public QDialog {
    Q_OBJECT
public:
    // Birth date and hour as numbers; they appear in the report as the
    // profile's boxes show them (year as is, month, day and hour in two digits).
    explicit BirthChartWindow(const zudora::cal::DateTime &birth, QWidget *parent = nullptr);
    // Birth date and hour exactly as the profile's boxes hold them ("2012", "05", …).
    BirthChartWindow(const QString &year, const QString &month, const QString &day, const QString &hour,
                     QWidget *parent = nullptr);

    // What "补五行" does with the elements the chart lacks (GBK names 金 木 水
    // 火 土): installed by the screening tools; without it the button does nothing.
    using FillElementsAction = std::function<void(QWidget *chartWindow, const std::vector<std::string> &lacking)>;
    static void setFillElementsAction(FillElementsAction action);
    // What "按喜用神" does with the chart's favourable elements (GBK names).
    static void setFillFavourableAction(FillElementsAction action);

private:
    void build();
    void fillElements();
    void fillFavourable();
    void fill(const QString &year, const QString &month, const QString &day, const QString &hour);

    QPlainTextEdit *analysis_ = nullptr;
    QListWidget *counts_ = nullptr;
    QLabel *lacking_ = nullptr;
    QLabel *complete_ = nullptr;
    QPlainTextEdit *zodiac_ = nullptr;
    zudora::ui::ElementBarChart *chart_ = nullptr;
    QPlainTextEdit *favourableText_ = nullptr;
    zudora::ui::ElementBarChart *weightedChart_ = nullptr;
    std::vector<std::string> favourable_;
    bool chartOk_ = false;
    std::array<int, 5> elementCounts_{};
};
