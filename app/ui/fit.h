// Room for what a control shows. Qt sizes a combo box to its widest item to
// the pixel, but a skinned box indents its text a few pixels more than its
// size hint allows, and a spin box laid out at its hint height under a skin
// gets arrows too flat to hit.
#pragma once
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <algorithm>

namespace zudora::ui {

// Call once the items are in: the box is kept at least as wide as its
// widest item needs where its style (the skin) draws the text, plus the
// indent of a skinned box (or the margins of an editable box's line).
inline void roomForItems(QComboBox *box) {
    const QFontMetrics fm = box->fontMetrics();
    int widest = 0;
    for (int i = 0; i < box->count(); ++i) widest = std::max(widest, fm.horizontalAdvance(box->itemText(i)));
    QStyleOptionComboBox opt;
    opt.initFrom(box);
    opt.editable = box->isEditable();
    opt.frame = box->hasFrame();
    opt.subControls = QStyle::SC_All;
    opt.rect = QRect(0, 0, 400, std::max(box->height(), fm.height() + 4));
    const QRect field = box->style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, box);
    const int chrome = opt.rect.width() - field.width();
    box->setMinimumWidth(widest + (box->isEditable() ? 4 : 8) + chrome);
}

// From now on every combo box of the application gets roomForItems when it
// shows, so no window (nor one added later) shows a cut item. Once is enough.
void keepRoomForItems();

// Arrows of a spin box or date box at least 8 pixels tall each.
inline void roomForArrows(QAbstractSpinBox *box) {
    box->setMinimumHeight(std::max(box->minimumHeight(), std::max(24, box->fontMetrics().height() + 8)));
}

} // namespace zudora::ui
