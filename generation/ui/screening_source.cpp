#include "generation/ui/screening_source.h"

#include <QTreeWidget>

#include "app/app_state.h"
#include "app/ui/main_window.h"
#include "app/ui/qt_text.h"

namespace zudora::ui {

ScreeningSource ScreeningSource::ofCurrentPage(MainWindow &w) {
    if (w.currentPage() == 6) return {QString::fromUtf8(kCombinationList)};
    return {};
}

std::vector<store::NameRecord> ScreeningSource::rows(MainWindow &w) const {
    if (list.isEmpty()) return w.state().workDb ? w.state().workDb->namesByScore() : std::vector<store::NameRecord>{};
    std::vector<store::NameRecord> out;
    auto *view = w.findChild<QTreeWidget *>(list);
    if (!view) return out;
    // Columns of the attribute lists: 序号, 名字, 汉字拼音, 汉字五行, 汉字笔画, 康熙笔画, 五格, 评分.
    for (int i = 0; i < view->topLevelItemCount(); ++i) {
        const QTreeWidgetItem *item = view->topLevelItem(i);
        store::NameRecord r;
        auto cell = [&](int c) { return g(item->text(c)).value_or(std::string()); };
        r.name = cell(1);
        if (r.name.empty()) continue;
        r.pinyin = cell(2);
        r.elements = cell(3);
        r.strokes = cell(4);
        r.kangxi = cell(5);
        r.grids = cell(6);
        r.score = item->text(7).toInt();
        out.push_back(std::move(r));
    }
    return out;
}

QString ScreeningSource::describe(std::size_t rowCount) const {
    const bool combination = list == QString::fromUtf8(kCombinationList);
    if (rowCount == 0)
        return combination ? QString::fromUtf8("组合模式列表里还没有名字：请先在组合模式页输入自选字并生成名字。")
                           : QString::fromUtf8("还没有生成的名字：请先生成名字，再来筛选。");
    return QString::fromUtf8(combination ? "筛选对象：组合模式列表（共 %1 个名字）"
                                         : "筛选对象：上次生成的名字（共 %1 个名字）")
        .arg(rowCount);
}

} // namespace zudora::ui
