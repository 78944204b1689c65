#pragma once
// Cached edits of a result grid, kept beside the fetched rows instead of in
// them: the fetched rows stay exactly as the database returned them (they are
// the "original" values an apply addresses rows by), and the grid shows the
// edited values on top. New rows are listed before the fetched rows.

#include "db/Driver.h"
#include "grid/core/ChangeApplier.h"

#include <QString>
#include <functional>
#include <map>
#include <vector>

namespace quarn {

class EditOverlay {
public:
  // Reads a fetched row as the database returned it.
  using RowReader = std::function<Row(int sourceRow)>;

  void clear();
  bool hasChanges() const { return !edits_.empty() || !inserted_.empty(); }
  int changeCount() const { return int(edits_.size() + inserted_.size()); }

  // ---- new rows (shown before the fetched rows, newest first)
  int insertedCount() const { return int(inserted_.size()); }
  int insertRow(int columnCount);             // returns its index among the new rows (0)
  const Row &insertedRow(int i) const { return inserted_[size_t(i)]; }
  void setInsertedValue(int i, int column, const Value &v);
  void removeInserted(int i);

  // ---- fetched rows
  bool isEdited(int sourceRow) const;
  bool isDeleted(int sourceRow) const;
  // The edited row, or nullptr when the row is as fetched.
  const Row *editedRow(int sourceRow) const;
  void setValue(int sourceRow, int column, const Value &v, const Row &fetched);
  void markDeleted(int sourceRow, const Row &fetched);
  void revert(int sourceRow);                 // drops edits and the delete mark

  // Every change in a stable order (fetched rows by position, then new rows
  // oldest first); originals read through reader.
  QList<RowChange> changes(const RowReader &reader) const;

private:
  struct Edit {
    Row values;
    bool deleted = false;
  };
  std::map<int, Edit> edits_;
  std::vector<Row> inserted_;   // index 0 = newest
};

// Text typed into a cell as a value of the column's type. Empty text is NULL.
// Returns false (value untouched) when the text does not fit the type.
bool valueFromText(const QString &text, const Column &column, Value &out, QString *error = nullptr);

} // namespace quarn
