// Fixed-width text rendering of a purple-star chart: a 4 x 4 grid of boxes
// drawn with box-drawing characters, the twelve palaces on the rim and the
// header values in the centre. 33 lines of 90 columns each (a GBK
// double-byte character is two columns), every line ending in "\r\n".
//
// A palace box has ten star columns of four lines; a star entry (name,
// transformation mark, grade) stands vertically in one column. A palace that
// holds more than ten stars (at most fifteen, at most two such palaces in one
// chart) keeps its first ten in the box and has the rest listed on a blank
// line of the centre, e.g. "      亥宫另有：华盖 三台 八座", so that every
// star of the chart stays visible. These notes take the centre lines 20, 22,
// 14 and 18 in that order, one per crowded palace, palaces in branch order.
#pragma once
#include <array>
#include <string>

#include "calendar/purple_star.h"

namespace zudora::cal {

// The whole text chart (GBK); empty when the chart was refused.
std::string RenderPurpleStarText(const PurpleStarChart &chart);

// Display width of a GBK text: two columns per double-byte character.
int GbkColumns(std::string_view gbk);

} // namespace zudora::cal
