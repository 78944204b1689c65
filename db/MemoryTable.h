#pragma once
// An in-memory table with field definitions, saved to and loaded from a local
// store file (connection lists, SQL history, help texts).
//
//   MemoryTable t;
//   t.addField("NAME", FieldType::String, 100);
//   t.addField("CREATED", FieldType::DateTime);
//   t.open();
//   t.append(); t.setFieldValue("NAME", Value::text("x")); t.post();
//   t.saveToFile(path);
//
// loadFromFile() replaces definitions and rows but leaves the table closed if
// it was closed, so that a program version with more fields can addField()
// before open(); the loaded rows get NULL there.
//
// Filtering (setFilter + setFiltered) and ordering (setIndexFieldNames) change
// which rows are visible and in what order; row numbers are those of the
// visible rows. File errors throw DbException with code 0 and a message that
// names the file.

#include "db/DataSet.h"

#include <vector>

namespace quarn {

enum class FieldType : quint8 {
  String = 1,    // size = max characters (not enforced beyond truncation on post)
  Integer = 2,
  Float = 3,
  Boolean = 4,
  DateTime = 5,
  Memo = 6,      // long text
  Blob = 7,
};

struct FieldDef {
  QString name;
  FieldType type = FieldType::String;
  int size = 0;
  bool required = false;
};

class MemoryTable : public DataSet {
  Q_OBJECT
public:
  explicit MemoryTable(QObject *parent = nullptr);
  ~MemoryTable() override;

  // ---- definitions
  const QList<FieldDef> &fieldDefs() const { return defs_; }
  // On a closed table, also on one with loaded rows (they get NULL). Throws
  // when the name exists or the table is open.
  void addField(const QString &name, FieldType type, int size = 0, bool required = false);
  void clearFields();   // closed tables only; drops rows too

  // ---- open/close
  void open();          // throws without field definitions
  void close();         // keeps definitions and rows
  bool isActive() const override { return active_; }
  void clear();         // removes every row (open or closed)

  // ---- rows (visible rows, 0-based)
  const QList<Column> &columns() const override { return columns_; }
  int rowCount() const override { return int(view_.size()); }
  Value valueAt(int row, int col) const override;
  int totalRowCount() const { return int(data_.size()); }
  bool canModify() const override { return active_; }

  // ---- order and filter
  // Field names separated by ';' (ascending, NULL first); "" is insertion order.
  QString indexFieldNames() const { return indexFields_; }
  void setIndexFieldNames(const QString &names);
  // field = 'text' [AND field = 'text']...; '' inside quotes is a quote.
  // Throws DbException on a malformed expression or unknown field.
  QString filter() const { return filter_; }
  void setFilter(const QString &expr);
  bool filtered() const { return filtered_; }
  void setFiltered(bool on);
  // Compare filter texts without regard to case.
  void setFilterCaseInsensitive(bool on);

  // ---- files
  void saveToFile(const QString &path) const;
  void loadFromFile(const QString &path);
  static QByteArray serialize(const QList<FieldDef> &defs, const std::vector<Row> &rows);

protected:
  int doPost(int row, const Row &values, bool inserting) override;
  void doDelete(int row) override;

private:
  struct FilterTerm { int col; QString text; };
  void rebuildColumns();
  void rebuildView();
  bool passes(const Row &r) const;
  Value coerce(int col, const Value &v) const;

  QList<FieldDef> defs_;
  QList<Column> columns_;
  std::vector<Row> data_;
  std::vector<int> view_;    // visible rows -> data_ index
  bool active_ = false;
  QString indexFields_;
  std::vector<int> indexCols_;
  QString filter_;
  std::vector<FilterTerm> terms_;
  bool filtered_ = false;
  bool filterNoCase_ = false;
};

} // namespace quarn
