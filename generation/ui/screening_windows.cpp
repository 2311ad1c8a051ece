#include "generation/ui/screening_windows.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "app/ui/main_window.h"
#include "app/ui/qt_text.h"
#include "generation/avoid_list.h"
#include "generation/combination.h"
#include "generation/ui/list_sort.h"
#include "generation/ui/paced_events.h"
#include "naming/char_tables.h"
#include "naming/ui/score_window.h"

namespace zudora::ui {
namespace {

const char *const kElementCaptions[5] = {"金", "木", "水", "火", "土"};

QString U8(const char *s) { return QString::fromUtf8(s); }

template <class T> T *named(T *widget, const char *name) {
    widget->setObjectName(U8(name));
    return widget;
}

QTreeWidget *screeningList(QWidget *parent, const char *name) {
    auto *t = attributeColumnsList(parent, name);
    t->setContextMenuPolicy(Qt::CustomContextMenu);
    return t;
}

// The 81-number table breaks its texts with <BR>; a list cell shows them on
// one line: a break after a sentence's end becomes nothing, others "、".
QString plainCell(const std::string &gbkText) {
    const QString text = q(gbkText);
    static const QRegularExpression br(QStringLiteral("\\s*<br\\s*/?>\\s*"), QRegularExpression::CaseInsensitiveOption);
    static const QString ends = QStringLiteral("。！？；，、：");
    QString out;
    qsizetype last = 0;
    for (auto it = br.globalMatch(text); it.hasNext();) {
        const auto m = it.next();
        out += text.mid(last, m.capturedStart() - last);
        last = m.capturedEnd();
        if (!out.isEmpty() && last < text.size() && !ends.contains(out.back())) out += QStringLiteral("、");
    }
    return out + text.mid(last);
}

QString selectedText(QTreeWidget *list, int column) {
    QTreeWidgetItem *item = list->currentItem();
    if (!item || !item->isSelected()) return {};
    return item->text(column);
}

// The picture that wanders over the super-screening window.
QPixmap wanderingPicture() {
    QPixmap pm(40, 40);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(QColor(0xf3, 0xb2, 0x3c));
    p.setPen(QPen(QColor(0xb0, 0x6a, 0x10), 2));
    p.drawEllipse(2, 2, 36, 36);
    p.setPen(QColor(0x7a, 0x2e, 0x00));
    QFont f = p.font();
    f.setPixelSize(20);
    f.setBold(true);
    p.setFont(f);
    p.drawText(QRect(0, 0, 40, 40), Qt::AlignCenter, U8("筛"));
    return pm;
}

} // namespace

void enableHeaderSorting(QTreeWidget *list) { SortOnHeaderClicks(list); }

// ------------------------------------------------------------ elements ----

ElementOptions::ElementOptions(QWidget *parent) : QObject(parent) {
    box_ = new QWidget(parent);
    auto *grid = new QGridLayout(box_);
    struct R { const char *name, *text, *suffix; } specs[] = {
        {"选择框_第二个字五行限定", "第二个字五行限定", ""},
        {"选择框_第三个字五行限定", "第三个字五行限定", "1"},
        {"选择框所以的字必须带五行", "所有的字必须带五行（含姓）", "2"},
        {"选择框所以的字不能带五行", "所有的字不能带五行（含姓）", "3"},
        {"选择框_名字五行为喜用神", "名字五行为喜用神", "4"},
    };
    for (int r = 0; r < 5; ++r) {
        rows_[r].option = named(new QCheckBox(U8(specs[r].text), box_), specs[r].name);
        grid->addWidget(rows_[r].option, r, 0);
        for (int i = 0; i < 5; ++i) {
            const QString name = U8("选择框_") + U8(kElementCaptions[i]) + U8(specs[r].suffix);
            auto *b = new QCheckBox(U8(kElementCaptions[i]), box_);
            b->setObjectName(name);
            b->setEnabled(false);
            rows_[r].boxes[i] = b;
            grid->addWidget(b, r, 1 + i);
        }
        connect(rows_[r].option, &QCheckBox::toggled, this, [this, r](bool on) { optionToggled(r, on); });
    }
    grid->setColumnStretch(6, 1);
}

void ElementOptions::setRowEnabled(Row &r, bool on) {
    for (auto *b : r.boxes) {
        if (!on) b->setChecked(false);
        b->setEnabled(on);
    }
}

void ElementOptions::optionToggled(int row, bool on) {
    if (!on) {
        setRowEnabled(rows_[row], false);
        return;
    }
    // The second- and third-character options go together; each "all the
    // characters" option excludes every other option.
    // The favourable-element option goes with any other.
    for (int other = 0; other < 4; ++other) {
        if (other == row) continue;
        const bool compatible = (row < 2 && other < 2) || row == 4;
        if (compatible) continue;
        rows_[other].option->setChecked(false);
        setRowEnabled(rows_[other], false);
    }
    setRowEnabled(rows_[row], true);
}

generation::ElementConditions ElementOptions::conditions() const {
    generation::ElementConditions c;
    generation::ElementFilter *f[] = {&c.second, &c.third, &c.mustHave, &c.mustNot, &c.favourable};
    for (int r = 0; r < 5; ++r) {
        f[r]->on = rows_[r].option->isChecked();
        for (int i = 0; i < 5; ++i) f[r]->boxes[i] = rows_[r].boxes[i]->isChecked();
    }
    return c;
}

void ElementOptions::requireElements(const std::vector<std::string> &elements) { tickRow(2, elements); }

void ElementOptions::requireFavourable(const std::vector<std::string> &elements) { tickRow(4, elements); }

void ElementOptions::tickRow(int row, const std::vector<std::string> &elements) {
    rows_[row].option->setChecked(true);
    for (int i = 0; i < 5; ++i) {
        bool want = false;
        for (const auto &e : elements) want = want || e == gbk::G(kElementCaptions[i]);
        rows_[row].boxes[i]->setChecked(want);
    }
}

void appendScreeningRow(QTreeWidget *list, const store::NameRecord &r, int rowNumber) {
    QStringList cells;
    for (const auto &t : generation::AttributeRow(r, rowNumber)) cells << q(t);
    list->addTopLevelItem(new QTreeWidgetItem(cells));
}

QTreeWidget *attributeColumnsList(QWidget *parent, const char *name) {
    auto *t = named(new QTreeWidget(parent), name);
    t->setRootIsDecorated(false);
    t->setUniformRowHeights(true);
    t->setAlternatingRowColors(true);
    t->setSelectionMode(QAbstractItemView::SingleSelection);
    QStringList titles;
    const auto cols = generation::AttributeColumns();
    for (const auto &c : cols) titles << q(c.title);
    t->setColumnCount(int(cols.size()));
    t->setHeaderLabels(titles);
    for (int i = 0; i < int(cols.size()); ++i) t->setColumnWidth(i, cols[i].width);
    enableHeaderSorting(t);
    return t;
}

namespace {

// One screening of `window` into `list`: empties the list, then lists the
// rows of `source` that pass `screener`, in their order, letting window events
// run between rows; `label` says what was screened (or that there was nothing
// to screen). `afterRow` sees the count so far (0 once the list is emptied).
// `running` is set while rows are listed and cleared at the end unless
// `window` was closed meanwhile. Stops when the stop flag is raised or
// `window` is closed; returns the count.
int listScreened(QWidget *window, bool &running, MainWindow &w, const ScreeningSource &source, QLabel *label,
                 QTreeWidget *list, const generation::Screener &screener, const std::function<void(int)> &afterRow) {
    AppState &state = w.state();
    list->clear();
    if (afterRow) afterRow(0);
    state.stopFlag = false;
    const std::vector<store::NameRecord> rows = source.rows(w);
    label->setText(source.describe(rows.size()));
    if (rows.empty()) return 0;
    QPointer<QWidget> alive(window);
    running = true;
    PacedEvents letEventsRun;
    int listed = 0;
    for (const auto &r : rows) {
        if (state.stopFlag) break;
        if (screener.passes(r)) appendScreeningRow(list, r, ++listed);
        if (afterRow) afterRow(listed);
        letEventsRun();
        if (!alive) break;
    }
    if (alive) running = false;
    return listed;
}

// `list` without the profile's fixed character while its switch is on: the
// user chose that character, generation used it as typed, and a screening
// must not then drop every name for it.
generation::AvoidList sparingFixedCharacter(const generation::AvoidList &list, MainWindow &w) {
    auto *on = w.findChild<QCheckBox *>(U8("选择框自定义名字"));
    auto *box = w.findChild<QLineEdit *>(U8("编辑框限定字"));
    if (!on || !box || !on->isChecked()) return list;
    const std::string fixed = gbk::withoutBlanks(g(box->text()).value_or(std::string()));
    if (!list.contains(fixed)) return list;
    std::string rest;   // the list's text is two-byte characters only
    for (std::size_t i = 0; i + 1 < list.text().size(); i += 2)
        if (list.text().compare(i, 2, fixed) != 0) rest.append(list.text(), i, 2);
    return generation::AvoidList::fromText(rest);
}

// The label saying which list a screening window screens.
QLabel *sourceLabel(QWidget *parent) {
    auto *l = named(new QLabel(parent), "标签筛选来源");
    l->setWordWrap(true);
    return l;
}

} // namespace

// ------------------------------------------------------ super screening ----

SuperScreeningWindow::SuperScreeningWindow(MainWindow &w) : QWidget(nullptr, Qt::Window), w_(w) {
    setObjectName("SuperScreeningWindow");
    setWindowTitle(U8("超级筛选"));
    setAttribute(Qt::WA_DeleteOnClose);
    resize(1018, 542);

    auto *lay = new QVBoxLayout(this);
    auto *tabs = named(new QTabWidget(this), "高级选择夹1");
    tabs->addTab(buildElementPage(), U8("根据五行筛选"));
    tabs->addTab(buildStrokePage(), U8("根据笔画数筛选"));
    tabs->addTab(buildPinyinPage(), U8("根据拼音筛选"));
    tabs->addTab(buildTextPage(), U8("根据文字筛选"));
    tabs->addTab(buildAvoidPage(), U8("避用字"));
    tabs->setFixedHeight(190);
    lay->addWidget(tabs);

    list_ = screeningList(this, "超级列表框超级生成");
    lay->addWidget(list_, 1);
    connect(list_, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem *item) {
        if (auto name = g(item->text(1)); name && !name->empty()) reportName(w_, *name);
    });
    // The main window's result-list menu, over this window; its actions take
    // the name from this list while the window is open.
    connect(list_, &QWidget::customContextMenuRequested, this, [this](const QPoint &pos) {
        if (auto *menu = w_.findChild<QMenu *>(U8("右键菜单")))
            menu->popup(list_->viewport()->mapToGlobal(pos));
    });

    auto *row = new QHBoxLayout;
    row->addStrut(44);   // the wandering picture's lane, below the list
    sourceLabel_ = sourceLabel(this);
    row->addWidget(sourceLabel_);
    indecent_ = named(new QCheckBox(U8("排除不雅谐音"), this), "复选框排除不雅谐音");
    indecent_->setToolTip(U8("不列出读音与不雅词语相近的名字"));
    row->addWidget(indecent_);
    row->addStretch();
    auto *ok = named(new QPushButton(U8("确定"), this), "超级按钮生成");
    auto *cancel = named(new QPushButton(U8("取消"), this), "超级按钮2");
    row->addWidget(ok);
    row->addWidget(cancel);
    lay->addLayout(row);
    okButton_ = ok;
    connect(ok, &QPushButton::clicked, this, [this] { screen(); });
    // "取消" ends a running screening; the rows listed so far stay.
    connect(cancel, &QPushButton::clicked, this, [this] { w_.state().stopFlag = true; });

    picture_ = named(new QLabel(this), "图片框2");
    picture_->setPixmap(wanderingPicture());
    picture_->setFixedSize(40, 40);
    picture_->setAttribute(Qt::WA_TransparentForMouseEvents);
    picture_->raise();
    timer_ = named(new QTimer(this), "时钟2");
    timer_->setInterval(6000);
    connect(timer_, &QTimer::timeout, this, &SuperScreeningWindow::movePicture);
    timer_->start();
}

SuperScreeningWindow::~SuperScreeningWindow() = default;

// The picture wanders in the free stretch of the bottom row, between the
// check box and the buttons: never over the list or a control.
void SuperScreeningWindow::movePicture() {
    const int left = indecent_->geometry().right() + 12;
    const int right = okButton_->geometry().left() - 12 - picture_->width();
    const int top = list_->geometry().bottom() + 2;
    const int bottom = height() - picture_->height() - 2;
    auto *rng = QRandomGenerator::global();
    const int x = right > left ? rng->bounded(left, right + 1) : left;
    const int y = bottom > top ? rng->bounded(top, bottom + 1) : top;
    picture_->move(x, y);
    picture_->setVisible(right >= left && bottom >= top);
    picture_->raise();
}

void SuperScreeningWindow::resizeEvent(QResizeEvent *e) {
    QWidget::resizeEvent(e);
    if (layout()) layout()->activate();
    movePicture();
}

QWidget *SuperScreeningWindow::buildElementPage() {
    auto *page = new QWidget;
    auto *lay = new QVBoxLayout(page);
    elements_ = new ElementOptions(page);
    lay->addWidget(elements_->widget());
    lay->addStretch();
    return page;
}

QWidget *SuperScreeningWindow::buildStrokePage() {
    auto *page = new QWidget;
    auto *grid = new QGridLayout(page);
    simplified_ = named(new QRadioButton(U8("简体笔画"), page), "单选框简体笔画");
    kangxi_ = named(new QRadioButton(U8("康熙笔画"), page), "单选框康熙笔画");
    auto *kind = new QButtonGroup(page);
    kind->addButton(simplified_);
    kind->addButton(kangxi_);
    grid->addWidget(simplified_, 0, 0);
    grid->addWidget(kangxi_, 0, 1);
    struct R { const char *name, *text, *low, *high; } specs[] = {
        {"选择框第二个字笔画数范围", "第二个字笔画数范围", "组合框筛选设置最小笔画数1", "组合框筛选设置最大笔画数1"},
        {"选择框第三个字笔画数范围", "第三个字笔画数范围", "组合框筛选设置最小笔画数2", "组合框筛选设置最大笔画数2"},
        {"选择框名字总笔画数范围", "名字总笔画数范围（含姓）", "组合框筛选设置最小笔画数3", "组合框筛选设置最大笔画数3"},
    };
    QStringList numbers;
    for (int i = 1; i <= 30; ++i) numbers << QString::number(i);
    for (int r = 0; r < 3; ++r) {
        auto *box = named(new QCheckBox(U8(specs[r].text), page), specs[r].name);
        strokeOptions_[r] = box;
        auto *lo = named(new QComboBox(page), specs[r].low);
        auto *hi = named(new QComboBox(page), specs[r].high);
        lo->addItems(numbers);
        hi->addItems(numbers);
        lo->setCurrentText("5");
        hi->setCurrentText("10");
        strokeCombos_[2 * r] = lo;
        strokeCombos_[2 * r + 1] = hi;
        grid->addWidget(box, r + 1, 0, 1, 2);
        grid->addWidget(lo, r + 1, 2);
        grid->addWidget(new QLabel(U8("至"), page), r + 1, 3);
        grid->addWidget(hi, r + 1, 4);
        connect(box, &QCheckBox::toggled, this, [this, box](bool on) { strokeOptionToggled(box, on); });
    }
    grid->setColumnStretch(5, 1);
    return page;
}

void SuperScreeningWindow::strokeOptionToggled(QCheckBox *, bool on) {
    // The box stays ticked; the message says what is missing.
    if (on && !simplified_->isChecked() && !kangxi_->isChecked())
        QMessageBox::information(this, windowTitle(), U8("请先选择简体笔画或康熙笔画"));
}

QWidget *SuperScreeningWindow::buildPinyinPage() {
    auto *page = new QWidget;
    auto *grid = new QGridLayout(page);
    struct R { const char *name, *text, *box, *homophone, *button; } specs[] = {
        {"选择框第二个字拼音限定", "第二个字拼音限定", "编辑框第二个字拼音限定", "编辑框1", "按钮找拼音1"},
        {"选择框第三个字拼音限定", "第三个字拼音限定", "编辑框第三个字拼音限定", "编辑框2", "按钮找拼音2"},
        {"选择框所有的字拼音限定", "所有的字拼音限定（不含姓）", "编辑框所有的字拼音限定", "编辑框3", "按钮找拼音3"},
    };
    for (int r = 0; r < 3; ++r) {
        pinyinOptions_[r] = named(new QCheckBox(U8(specs[r].text), page), specs[r].name);
        pinyinBoxes_[r] = named(new QLineEdit(page), specs[r].box);
        pinyinBoxes_[r]->setEnabled(false);
        auto *homophone = named(new QLineEdit(page), specs[r].homophone);
        homophone->setMaximumWidth(80);
        auto *find = named(new QPushButton(U8("找拼音"), page), specs[r].button);
        grid->addWidget(pinyinOptions_[r], r, 0);
        grid->addWidget(pinyinBoxes_[r], r, 1);
        grid->addWidget(new QLabel(U8("同音汉字"), page), r, 2);
        grid->addWidget(homophone, r, 3);
        grid->addWidget(find, r, 4);
        connect(pinyinOptions_[r], &QCheckBox::toggled, this, [this, r](bool on) { pinyinOptionToggled(r, on); });
        QLineEdit *target = pinyinBoxes_[r];
        connect(find, &QPushButton::clicked, this, [target, homophone] {
            if (auto text = g(homophone->text())) target->setText(q(naming::PinyinText(*text)));
        });
    }
    grid->setColumnStretch(5, 1);
    return page;
}

void SuperScreeningWindow::pinyinOptionToggled(int which, bool on) {
    if (!on) {
        pinyinBoxes_[which]->setEnabled(false);
        return;
    }
    if (which < 2) pinyinOptions_[2]->setChecked(false);
    else {
        pinyinOptions_[0]->setChecked(false);
        pinyinOptions_[1]->setChecked(false);
    }
    pinyinBoxes_[which]->setEnabled(true);
    pinyinBoxes_[which]->setFocus();
}

QWidget *SuperScreeningWindow::buildTextPage() {
    auto *page = new QWidget;
    auto *grid = new QGridLayout(page);
    grid->addWidget(new QLabel(U8("名字里必须含某个字"), page), 0, 0);
    mustContain_ = named(new QLineEdit(page), "编辑框必须含某个字");
    mustContain_->setPlaceholderText(U8("请输入指定的字"));
    mustContain_->setMaximumWidth(160);
    grid->addWidget(mustContain_, 0, 1);
    noFixed_ = named(new QRadioButton(U8("不设置辈分字"), page), "单选框3");
    noFixed_->setChecked(true);
    fixedSecond_ = named(new QRadioButton(U8("第二字限定为："), page), "单选框4");
    fixedThird_ = named(new QRadioButton(U8("第三字限定为："), page), "单选框5");
    secondChar_ = named(new QLineEdit(page), "编辑框5");
    thirdChar_ = named(new QLineEdit(page), "编辑框6");
    auto *group = new QButtonGroup(page);
    for (auto *b : {noFixed_, fixedSecond_, fixedThird_}) group->addButton(b);
    const QString hint = U8("比如：你可以在这里指定辈分或您想要的字。");
    grid->addWidget(noFixed_, 1, 0);
    grid->addWidget(new QLabel(U8("高分模式下不建议设置辈分"), page), 1, 1, 1, 2);
    grid->addWidget(fixedSecond_, 2, 0);
    grid->addWidget(secondChar_, 2, 1);
    grid->addWidget(new QLabel(hint, page), 2, 2);
    grid->addWidget(fixedThird_, 3, 0);
    grid->addWidget(thirdChar_, 3, 1);
    grid->addWidget(new QLabel(hint, page), 3, 2);
    for (auto *e : {secondChar_, thirdChar_}) e->setMaximumWidth(160);
    grid->setColumnStretch(3, 1);
    return page;
}

QWidget *SuperScreeningWindow::buildAvoidPage() {
    auto *page = new QWidget;
    auto *grid = new QGridLayout(page);
    grid->addWidget(new QLabel(U8("名字里不要的字（生成名字和所有筛选都会排除含这些字的名字）："), page), 0, 0, 1, 4);
    avoidBox_ = named(new QLineEdit(page), "编辑框避用字");
    std::string avoidProblem;
    avoidBox_->setText(q(generation::AvoidList::load(w_.state().dataDir(), &avoidProblem).text()));
    grid->addWidget(avoidBox_, 1, 0, 1, 4);
    auto *save = named(new QPushButton(U8("保存"), page), "按钮保存避用字");
    auto *defaults = named(new QPushButton(U8("恢复默认"), page), "按钮默认避用字");
    auto *clear = named(new QPushButton(U8("清空"), page), "按钮清空避用字");
    avoidStatus_ = named(new QLabel(page), "标签避用字");
    grid->addWidget(save, 2, 0);
    grid->addWidget(defaults, 2, 1);
    grid->addWidget(clear, 2, 2);
    grid->addWidget(avoidStatus_, 2, 3);
    if (!avoidProblem.empty()) avoidStatus_->setText(QString::fromStdString(avoidProblem));
    grid->setColumnStretch(3, 1);
    grid->setRowStretch(3, 1);
    connect(save, &QPushButton::clicked, this, [this] { saveAvoidList(avoidBox_->text()); });
    connect(defaults, &QPushButton::clicked, this,
            [this] { saveAvoidList(q(generation::AvoidList::defaults().text())); });
    connect(clear, &QPushButton::clicked, this, [this] { saveAvoidList(QString()); });
    return page;
}

void SuperScreeningWindow::saveAvoidList(const QString &text) {
    std::string err;
    auto gbkText = g(text, &err);
    if (!gbkText) {
        QMessageBox::information(this, windowTitle(), q(gbk::G("无法保存：")) + QString::fromStdString(err));
        return;
    }
    saveAvoidList(generation::AvoidList::fromText(*gbkText));
}

void SuperScreeningWindow::saveAvoidList(const generation::AvoidList &list) {
    avoidBox_->setText(q(list.text()));
    if (!list.save(w_.state().dataDir())) {
        avoidStatus_->setText(U8("无法写入避用字文件"));
        return;
    }
    avoidStatus_->setText(U8("已保存，共 %1 个字").arg(gbk::charCount(list.text())));
}

generation::ScreeningConditions SuperScreeningWindow::conditions() const {
    generation::ScreeningConditions c;
    c.elements = elements_->conditions();
    c.strokeKind = simplified_->isChecked() ? generation::StrokeKind::Simplified
                   : kangxi_->isChecked()   ? generation::StrokeKind::Kangxi
                                            : generation::StrokeKind::None;
    generation::StrokeRange *ranges[] = {&c.secondStrokes, &c.thirdStrokes, &c.totalStrokes};
    for (int r = 0; r < 3; ++r) {
        ranges[r]->on = strokeOptions_[r]->isChecked();
        ranges[r]->low = generation::LeadingNumber(strokeCombos_[2 * r]->currentText().toStdString());
        ranges[r]->high = generation::LeadingNumber(strokeCombos_[2 * r + 1]->currentText().toStdString());
    }
    auto text = [](const QLineEdit *e) { return g(e->text()).value_or(std::string()); };
    c.secondPinyinOn = pinyinOptions_[0]->isChecked();
    c.thirdPinyinOn = pinyinOptions_[1]->isChecked();
    c.allPinyinOn = pinyinOptions_[2]->isChecked();
    c.secondPinyin = text(pinyinBoxes_[0]);
    c.thirdPinyin = text(pinyinBoxes_[1]);
    c.allPinyin = text(pinyinBoxes_[2]);
    c.mustContain = text(mustContain_);
    c.fixedChoice = fixedSecond_->isChecked()  ? generation::FixedCharChoice::Second
                    : fixedThird_->isChecked() ? generation::FixedCharChoice::Third
                                               : generation::FixedCharChoice::None;
    c.secondChar = text(secondChar_);
    c.thirdChar = text(thirdChar_);
    c.excludeIndecent = indecent_->isChecked();
    return c;
}

generation::AvoidList SuperScreeningWindow::avoidListInUse() {
    const auto saved = generation::AvoidList::load(w_.state().dataDir());
    const auto shown = g(avoidBox_->text());
    if (!shown) return saved;
    auto list = generation::AvoidList::fromText(*shown);
    if (list.text() != saved.text()) saveAvoidList(list);
    return list;
}

int SuperScreeningWindow::screen() {
    if (running_) return list_->topLevelItemCount();
    AppState &state = w_.state();
    // What the avoid box shows is what applies, here and in later runs.
    const generation::Screener screener(conditions(), sparingFixedCharacter(avoidListInUse(), w_),
                                        state.currentSurname);
    return listScreened(this, running_, w_, source_, sourceLabel_, list_, screener, {});
}

void SuperScreeningWindow::setSource(const ScreeningSource &source) {
    source_ = source;
    sourceLabel_->setText(source_.describe(source_.rows(w_).size()));
}

void SuperScreeningWindow::closeEvent(QCloseEvent *e) {
    // A running screening sees the flag at its next row and ends.
    w_.state().stopFlag = true;
    timer_->stop();
    e->accept();
}

// ------------------------------------------------------ super auspicious ----

SuperAuspiciousWindow::SuperAuspiciousWindow(MainWindow &w) : QWidget(nullptr, Qt::Window), w_(w) {
    setObjectName("SuperAuspiciousWindow");
    setAttribute(Qt::WA_DeleteOnClose);
    resize(829, 584);
    QString surname;
    if (auto *box = w.findChild<QLineEdit *>(U8("编辑框姓氏"))) surname = box->text();
    const std::string element = naming::ElementText(g(surname).value_or(std::string()));
    setWindowTitle(U8("超吉筛选     （姓氏<") + surname + U8(">属性为<") + q(element) + U8(">）"));

    auto *lay = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    auto *elementGroup = new QGroupBox(U8("五行属性设置"), this);
    auto *eg = new QVBoxLayout(elementGroup);
    elements_ = new ElementOptions(elementGroup);
    eg->addWidget(elements_->widget());
    top->addWidget(elementGroup, 3);

    auto *gridGroup = new QGroupBox(U8("五格三才设置"), this);
    auto *gg = new QGridLayout(gridGroup);
    struct R { const char *label, *box; } specs[] = {{"天格", "编辑框1"}, {"人格", "编辑框五格人格"}, {"地格", "编辑框4"},
                                                      {"外格", "编辑框3"}, {"总格", "编辑框6"}, {"三才", "编辑框5"}};
    const generation::AuspiciousConditions defaults;
    const std::string initial[] = {defaults.heaven, defaults.person, defaults.earth,
                                   defaults.outer, defaults.total, defaults.talents};
    for (int i = 0; i < 6; ++i) {
        gg->addWidget(new QLabel(U8(specs[i].label), gridGroup), i, 0);
        lists_[i] = named(new QLineEdit(gridGroup), specs[i].box);
        lists_[i]->setText(q(initial[i]));
        lists_[i]->setCursorPosition(0);
        gg->addWidget(lists_[i], i, 1);
        auto *more = new QPushButton("...", gridGroup);
        more->setObjectName(QStringLiteral("按钮选择%1").arg(i));
        more->setFixedWidth(32);
        gg->addWidget(more, i, 2);
        connect(more, &QPushButton::clicked, this, [this, i] { openSelection(i); });
    }
    top->addWidget(gridGroup, 2);
    elementGroup->setMaximumHeight(180);
    gridGroup->setMaximumHeight(180);
    lay->addLayout(top);

    auto *middle = new QHBoxLayout;
    list_ = screeningList(this, "超级列表框超吉生成");
    // Narrow columns, so that the score stays in view beside the notes; a
    // screening widens them to what they hold.
    const int widths[] = {36, 64, 104, 64, 60, 60, 104, 36};
    for (int i = 0; i < 8; ++i) list_->setColumnWidth(i, widths[i]);
    middle->addWidget(list_, 1);
    auto *side = new QVBoxLayout;
    auto *principle = new QGroupBox(U8("超“吉”筛选原理"), this);
    auto *pl = new QVBoxLayout(principle);
    auto *text = new QLabel(
        U8("名字里五行缺少的元素，选择对应的五行，就可以进行后天补救。天人地外总（五格），是根据姓名的康熙笔画数计算出来的，"
           "然后再对照81灵动数（固定的参照），看是凶是吉。天地人（三才），是按数字对应五行属性计算出来的，"
           "再对照三才凶吉表（固定的参照），看是凶是吉，特别注意，三才配置极少数是吉，大多是凶。所以我们筛选时，"
           "选择吉祥的参照，就能获得五格，三才超“吉”的名字。使用本软件，有可能筛选到评分超高的名字哦！"
           "提示：在表格上点鼠标右键，可进行导出操作！"),
        principle);
    text->setWordWrap(true);
    QFont small = text->font();
    small.setPointSizeF(small.pointSizeF() * 0.85);
    text->setFont(small);
    pl->setContentsMargins(6, 4, 6, 4);
    pl->addWidget(text);
    side->addWidget(principle);
    auto *note = new QLabel(U8("（1）此功能滤条件较严格，如没有名字或很少，请使用[超级筛选]。\n"
                               "（2）五行中缺少的元素，使用所有的字必须带五行（含姓）来补救。\n"
                               "（3）双击名字可看评分，根据评分和是否好听，选择您要的名字。"),
                            this);
    note->setWordWrap(true);
    note->setFont(small);
    side->addWidget(note);
    side->addStretch();
    auto *countRow = new QHBoxLayout;
    countRow->addWidget(new QLabel(U8("名字已生成："), this));
    counter_ = named(new QLabel("0000", this), "标签超级筛选数");
    countRow->addWidget(counter_);
    countRow->addStretch();
    side->addLayout(countRow);
    sourceLabel_ = sourceLabel(this);
    side->addWidget(sourceLabel_);
    auto *go = named(new QPushButton(U8("超[吉]筛选"), this), "按钮超吉生成");
    side->addWidget(go);
    auto *sideBox = new QWidget(this);
    sideBox->setLayout(side);
    sideBox->setFixedWidth(232);
    middle->addWidget(sideBox);
    lay->addLayout(middle, 1);

    connect(go, &QPushButton::clicked, this, [this] { screen(); });
    connect(list_, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem *item) {
        if (auto name = g(item->text(1)); name && !name->empty()) reportName(w_, *name);
    });
    connect(list_, &QWidget::customContextMenuRequested, this, &SuperAuspiciousWindow::showMenu);
    auto *menu = named(new QMenu(this), "超吉右键菜单");
    for (const char *t : {"名字评分", "复制此名", "加入自选", "查看自选"}) {
        QAction *a = menu->addAction(U8(t));
        a->setObjectName(U8(t));
        connect(a, &QAction::triggered, this, [this, t] {
            const QString name = selectedName();
            const QString what = U8(t);
            if (what == U8("名字评分")) {
                if (auto n = g(name); n && !n->empty()) reportName(w_, *n);
            } else if (what == U8("复制此名")) {
                if (!name.isEmpty()) QApplication::clipboard()->setText(name);
            } else if (what == U8("加入自选")) {
                if (!name.isEmpty()) w_.runHook("addFavorite");
            } else {
                w_.runHook("favorites");
            }
        });
    }
}

SuperAuspiciousWindow::~SuperAuspiciousWindow() = default;

QString SuperAuspiciousWindow::selectedName() const { return selectedText(list_, 1); }

void SuperAuspiciousWindow::showMenu(const QPoint &pos) {
    if (auto *menu = findChild<QMenu *>(U8("超吉右键菜单"))) menu->popup(list_->viewport()->mapToGlobal(pos));
}

generation::AuspiciousConditions SuperAuspiciousWindow::conditions() const {
    generation::AuspiciousConditions c;
    c.elements = elements_->conditions();
    auto text = [](const QLineEdit *e) { return g(e->text()).value_or(std::string()); };
    c.heaven = text(lists_[0]);
    c.person = text(lists_[1]);
    c.earth = text(lists_[2]);
    c.outer = text(lists_[3]);
    c.total = text(lists_[4]);
    c.talents = text(lists_[5]);
    return c;
}

int SuperAuspiciousWindow::screen() {
    if (running_) return list_->topLevelItemCount();
    AppState &state = w_.state();
    const generation::Screener screener(conditions(),
                                        sparingFixedCharacter(generation::AvoidList::load(state.dataDir()), w_),
                                        state.currentSurname);
    const int n = listScreened(this, running_, w_, source_, sourceLabel_, list_, screener,
                               [this](int n) { counter_->setText(q(generation::CounterText(n))); });
    // Each column as wide as what it holds: no pinyin or stroke count cut.
    for (int c = 0; c < list_->columnCount(); ++c) list_->resizeColumnToContents(c);
    return n;
}

void SuperAuspiciousWindow::setSource(const ScreeningSource &source) {
    source_ = source;
    sourceLabel_->setText(source_.describe(source_.rows(w_).size()));
}

void SuperAuspiciousWindow::openSelection(int which) {
    if (which == 5) {
        ThreeTalentsWindow dlg(lists_[5], w_, this);
        dlg.exec();
    } else {
        GridNumbersWindow dlg(which == 0, lists_[which], w_, this);
        dlg.exec();
    }
}

void SuperAuspiciousWindow::closeEvent(QCloseEvent *e) {
    w_.show();
    w_.state().stopFlag = true;
    e->accept();
}

// ------------------------------------------------------ selection windows ----

GridNumbersWindow::GridNumbersWindow(bool heaven, QLineEdit *target, MainWindow &w, QWidget *parent)
    : QDialog(parent), heaven_(heaven), target_(target) {
    setObjectName(heaven ? "HeavenGridNumbersWindow" : "GridNumbersWindow");
    setWindowTitle(heaven ? U8("天格") : U8("五格"));
    resize(heaven ? QSize(897, 519) : QSize(976, 677));
    auto *lay = new QVBoxLayout(this);
    auto *row = new QHBoxLayout;
    const char *names[] = {"选择框81表大吉", "选择框81表吉", "选择框81表半吉", "选择框81表凶", "选择框81表大凶"};
    const char *texts[] = {"大吉", "吉", "半吉", "凶", "大凶"};
    for (int i = 0; i < 5; ++i) {
        auto *b = named(new QCheckBox(U8(texts[i]), this), names[i]);
        b->setChecked(heaven || i < 3);   // as the rows are ticked on opening
        row->addWidget(b);
        connect(b, &QCheckBox::clicked, this, [this, i](bool on) { gradeClicked(i, on); });
    }
    row->addStretch();
    auto *ok = named(new QPushButton(U8("确定"), this), "按钮确定");
    row->addWidget(ok);
    connect(ok, &QPushButton::clicked, this, &GridNumbersWindow::confirm);
    lay->addLayout(row);
    if (heaven) lay->addWidget(new QLabel(U8("注：天格是天生的，只与姓有关，所以吉凶是无法改变！"), this));

    list_ = named(new QTreeWidget(this), "超级列表框81表");
    list_->setRootIsDecorated(false);
    list_->setHeaderLabels({"mum", "yy", "jx", "as", "content"});
    // The short columns as wide as their texts; the long explanation takes
    // the rest of the width and wraps, so nothing is cut.
    list_->setWordWrap(true);
    list_->setUniformRowHeights(false);
    list_->setTextElideMode(Qt::ElideNone);
    if (!heaven) list_->setParent(this);   // placed by resizeEvent
    else lay->addWidget(list_, 1);
    const auto defaults = generation::ParseNumberList(generation::DefaultGridNumbersList());
    if (w.state().mainDb)
        for (const auto &r : w.state().mainDb->allN81()) {
            auto *item = new QTreeWidgetItem(
                QStringList{q(r.num), plainCell(r.yy), plainCell(r.jx), plainCell(r.as), plainCell(r.content)});
            const int n = generation::LeadingNumber(r.num);
            item->setCheckState(0, heaven || (n < 128 && defaults.test(n)) ? Qt::Checked : Qt::Unchecked);
            list_->addTopLevelItem(item);
        }
    for (int c = 0; c < 4; ++c) list_->resizeColumnToContents(c);
    if (!heaven) lay->addStretch(1);
}

void GridNumbersWindow::resizeEvent(QResizeEvent *e) {
    QDialog::resizeEvent(e);
    if (heaven_) return;
    list_->setGeometry(5, 32, width() - 10, height() - 60);
}

void GridNumbersWindow::gradeClicked(int grade, bool on) {
    std::bitset<128> numbers;
    for (int n : generation::GradeBoxNumbers()[grade]) numbers.set(n);
    for (int i = 0; i < list_->topLevelItemCount(); ++i) {
        auto *item = list_->topLevelItem(i);
        const int n = item->text(0).toInt();
        if (n > 0 && n < 128 && numbers.test(n)) item->setCheckState(0, on ? Qt::Checked : Qt::Unchecked);
    }
}

void GridNumbersWindow::confirm() {
    QString text;
    for (int i = 0; i < list_->topLevelItemCount(); ++i)
        if (list_->topLevelItem(i)->checkState(0) == Qt::Checked) text += list_->topLevelItem(i)->text(0) + ",";
    if (target_) {
        target_->setText(text);
        target_->setCursorPosition(0);
    }
    accept();
}

ThreeTalentsWindow::ThreeTalentsWindow(QLineEdit *target, MainWindow &w, QWidget *parent)
    : QDialog(parent), target_(target) {
    setObjectName("ThreeTalentsWindow");
    setWindowTitle(U8("三才筛选"));
    resize(287, 627);
    auto *lay = new QVBoxLayout(this);
    auto *row = new QHBoxLayout;
    struct B { const char *name, *grade; bool on; } boxes[] = {
        {"选择框三才筛选吉", "吉", true}, {"选择框三才筛选平", "平", true}, {"选择框三才筛选凶", "凶", false}};
    for (auto &b : boxes) {
        auto *box = named(new QCheckBox(U8(b.grade), this), b.name);
        box->setChecked(b.on);
        const QString grade = U8(b.grade);
        connect(box, &QCheckBox::clicked, this, [this, grade](bool on) { gradeClicked(grade, on); });
        row->addWidget(box);
    }
    row->addStretch();
    auto *ok = named(new QPushButton(U8("确定"), this), "按钮三才筛选确定");
    row->addWidget(ok);
    connect(ok, &QPushButton::clicked, this, &ThreeTalentsWindow::confirm);
    lay->addLayout(row);
    list_ = named(new QTreeWidget(this), "超级列表框三才筛选");
    list_->setRootIsDecorated(false);
    list_->setHeaderLabels({"title", "jx"});
    lay->addWidget(list_, 1);
    if (w.state().mainDb)
        for (const auto &r : w.state().mainDb->allThreeTalents()) {
            auto *item = new QTreeWidgetItem(QStringList{q(r.title), q(r.jx)});
            const bool good = r.jx == gbk::G("吉") || r.jx == gbk::G("平");
            item->setCheckState(0, good ? Qt::Checked : Qt::Unchecked);
            list_->addTopLevelItem(item);
        }
}

void ThreeTalentsWindow::gradeClicked(const QString &grade, bool on) {
    for (int i = 0; i < list_->topLevelItemCount(); ++i) {
        auto *item = list_->topLevelItem(i);
        if (item->text(1) == grade) item->setCheckState(0, on ? Qt::Checked : Qt::Unchecked);
    }
}

void ThreeTalentsWindow::confirm() {
    QString text;
    for (int i = 0; i < list_->topLevelItemCount(); ++i)
        if (list_->topLevelItem(i)->checkState(0) == Qt::Checked) text += list_->topLevelItem(i)->text(0) + ",";
    if (target_) {
        target_->setText(text);
        target_->setCursorPosition(0);
    }
    accept();
}

} // namespace zudora::ui
