#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "model/shown_history.h"

namespace vantrel {

// `field` as one CSV field: quoted, with its quotes doubled, when it holds a comma, a quote or a
// line break; as it is otherwise. A field that a spreadsheet would take for a formula (one that
// begins with '=', '+', '-', '@', a tab or a carriage return) is kept text by a single quote in
// front, and quoted; a number ("-5", "-0.25e3") is no formula and stays as it is.
std::string csv_field(std::string_view field);

// Writes `shown` as CSV to `sink`, piece by piece: the header "sample" and the labels, then one
// row per history column, oldest first, the column's index and each series' unscaled sample in
// the shortest form that reads back exactly ('.' as decimal point whatever the locale). Lines
// end in CRLF. Stops, returning false, as soon as `sink` returns false.
//
// Hidden series keep their columns. When there are any, a last column "hidden" follows, which
// holds in every row the same one field: the hidden series' labels, one a line, in series order.
bool write_history_csv(const ShownHistory& shown,
                       const std::function<bool(std::string_view)>& sink);

}  // namespace vantrel
