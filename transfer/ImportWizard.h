#pragma once
// The workbook and Access import wizard: FILE (file, sheet or table, header
// row, row range, preview), TABLE (owner, table and its first rows), COMPARE
// (which source column feeds which target column), EXECUTE (the run with its
// progress, rejected rows and summary). The import runs on a session of its
// own, so Commit and Rollback touch nothing of the user's other work. Text
// files chosen here go to the text import dialog.
//
// Opened on an SQL window result (setGridTarget), the target is the table
// behind that result: the TABLE page shows the result's rows instead of the
// owner and table choice, the COMPARE page lists the result's columns that
// are columns of that table, and after Commit or Rollback the result is run
// again so the grid shows what the table holds.

#include "transfer/core/ImportColumnMapping.h"
#include "transfer/core/ImportJob.h"

#include <QDialog>
#include <functional>
#include <memory>

class QAbstractItemModel;

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QStackedWidget;
class QTableWidget;

namespace quarn {
class Session;
}

namespace quarn::transfer {

// The result grid a file is read into.
struct ImportGridTarget {
  QString owner, table;                        // the table behind the result
  QList<Column> fields;                        // the result's fields, in order
  QStringList tableColumns;                    // per field: the table column it shows, empty for none
  QStringList keyFields;
  const QAbstractItemModel *rows = nullptr;    // the grid's rows, shown on the TABLE page
  std::function<void()> refresh;               // runs the result again
};

class ImportWizard : public QDialog {
  Q_OBJECT
public:
  enum Page { FilePage, TablePage, ComparePage, ExecutePage };

  ImportWizard(Session *session, QWidget *parent = nullptr);
  ~ImportWizard() override;

  // Preselects the target (the table manager's owner and table).
  void setTarget(const QString &owner, const QString &table);
  // Reads into the table behind an SQL window result instead.
  void setGridTarget(const ImportGridTarget &target);
  bool gridMode() const { return gridMode_; }
  // The type text of a result field on the COMPARE page.
  static QString fieldTypeText(const Column &field);
  // "파일 불러오기" with a chosen path; false with a message box when it cannot
  // be read. A text file is handed to the text import dialog.
  bool loadFile(const QString &path);
  void setPassword(const QString &password);
  void setFirstRowHeader(bool on);
  void setRowRange(qint64 first, qint64 last);   // 0, 0: every row
  void selectPart(int index);                     // entry of the sheet/table list

  int page() const;
  bool next();        // "다음으로" / "실행시작"; false when a check stopped it
  void previous();
  // The mapping shown on the COMPARE page; setMapping() is what the mapping
  // menu and the column's choice list do.
  const ImportColumnMapping &mapping() const { return mapping_; }
  void setMapping(int sourceColumn, int targetColumn);
  void setKeepGoodRows(bool on);

  void commit();
  void rollback();
  QString summary() const;
  QString rejectedFile() const { return rejectedFile_; }
  int rejectedRowCount() const;
  QStringList partNames() const;

protected:
  void reject() override;

private:
  bool ensureSession();
  void chooseFile();
  void openPart();
  void loadOwners();
  void loadTables();
  void loadTargetRows();
  void deleteTargetRows();
  void buildCompare();
  void refreshMapping();
  void mappingMenu(int section);
  void run();
  void showPage(int page);
  void updateButtons();
  ImportReaderOptions readerOptions() const;
  bool allSheets() const;
  QString owner() const;
  QString table() const;

  Session *current_;
  std::unique_ptr<Session> own_;
  ImportJob *job_ = nullptr;
  QString path_, presetOwner_, presetTable_;
  bool gridMode_ = false;
  ImportGridTarget grid_;
  QList<int> tableIndex_;   // per target column: its index among the table's columns
  bool hasAllSheets_ = false;
  qint64 sourceRows_ = 0;
  bool running_ = false, ran_ = false, cancelled_ = false;
  QList<ImportColumn> sourceColumns_;
  QList<ImportTargetColumn> targetColumns_;
  ImportColumnMapping mapping_;
  QString rejectedFile_, summary_;

  QStackedWidget *pages_;
  // FILE
  QLineEdit *fileEdit_, *passwordEdit_;
  QComboBox *parts_;
  QCheckBox *header_;
  QRadioButton *allRows_, *rangeRows_;
  QSpinBox *firstRow_, *lastRow_;
  QTableWidget *preview_;
  QLabel *rowCount_;
  // TABLE
  QComboBox *owners_, *tables_;
  QWidget *choiceRow_;
  QLabel *gridLabel_;
  QTableWidget *targetRows_;
  // COMPARE
  QLabel *compareTitle_;
  QTableWidget *sourceGrid_, *targetList_;
  QCheckBox *keepGood_;
  // EXECUTE
  QLabel *status1_, *status2_, *startLabel_, *timeLabel_, *summaryLabel_, *rejectedLabel_;
  QProgressBar *gauge_;
  QPushButton *cancelButton_;
  QTableWidget *rejected_;
  QPlainTextEdit *log_;
  // bottom bar
  QPushButton *prevButton_, *nextButton_, *rollbackButton_, *commitButton_, *closeButton_;
};

} // namespace quarn::transfer
