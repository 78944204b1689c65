#pragma once
// The rows a DBA window shows in an item model (a list, a filtered session
// list, a grant tree) as plain columns and values, for saving them through
// the export pipeline. A tree is written depth-first, its first column
// indented two blanks per level so that the nesting stays readable in a file.

#include "dba/core/DbaResult.h"

class QAbstractItemModel;

namespace quarn::dba {

// valueRole: where a cell keeps its raw number when it shows a formatted one
// (0: none). A column is a number column when every non-empty cell is a
// number; its values are then numbers, the other columns' values texts.
DbaResult resultFromModel(const QAbstractItemModel &model, int valueRole = 0);

} // namespace quarn::dba
