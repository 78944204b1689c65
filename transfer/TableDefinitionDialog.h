#pragma once
// The table definition document for tables chosen from one owner: the owner
// list and the owner's tables (Ctrl+click or Shift+arrows for several), then
// one of four forms: portrait print preview (one page per table), landscape
// print preview (every column in one list), a .docx document saved where
// the user chooses, or the column list through the export dialog.
#include <QDialog>
#include <QPointer>

class QComboBox;
class QListWidget;
class QPushButton;

namespace quarn {
class MemoryTable;
class Session;
} // namespace quarn

namespace quarn::transfer {

struct TableDefinition;

// The column list the spreadsheet form exports: one row per column, the
// table's name and comment on its first row only.
void fillTableDefinitionRows(const QList<TableDefinition> &tables, MemoryTable &rows);

class TableDefinitionDialog : public QDialog {
  Q_OBJECT
public:
  TableDefinitionDialog(Session *session, const QString &server, const QString &user, QWidget *parent = nullptr);

  void setOwner(const QString &owner);
  QString owner() const;
  QStringList chosenTables() const;   // the selected rows, in list order
  void chooseTables(const QStringList &tables);

  // The four forms; false when nothing was chosen or reading failed.
  bool printPreview(bool landscape);
  bool saveDocument();
  bool exportRows();

private:
  void loadOwners();
  void loadTables();
  bool read(bool countRows, QList<TableDefinition> *out);

  QPointer<Session> session_;
  QString server_, user_;
  QComboBox *owner_ = nullptr;
  QListWidget *tables_ = nullptr;
};

} // namespace quarn::transfer
