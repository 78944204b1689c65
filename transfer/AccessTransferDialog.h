#pragma once
// Whole tables between an Access database and the current schema. Import:
// one Access table into an existing table with a column mapping, or several
// into tables created for them. Export goes into an SQLite file (the program
// does not write Access files): one table added to a table of the file, or
// several into new tables. Oracle work runs on a session of the dialog's own
// and ends with Commit or Rollback.

#include "transfer/core/ImportColumnMapping.h"

#include <QDialog>
#include <memory>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QTabBar;
class QTableWidget;
class QTabWidget;

namespace quarn {
class Session;
}

namespace quarn::transfer {

class AccessTransferDialog : public QDialog {
  Q_OBJECT
public:
  enum Mode { SingleImport, SingleExport, MultiImport, MultiExport };

  AccessTransferDialog(Session *session, QWidget *parent = nullptr);
  ~AccessTransferDialog() override;

  bool openAccessFile(const QString &path);
  void setSqliteFile(const QString &path);
  void setMode(Mode m);
  Mode mode() const;
  void selectAccessTable(int row);
  void selectOracleTable(const QString &name);
  // "추가": the selected tables of the mode's source list into its work list.
  void addSelected();
  void setTargetName(int entry, const QString &name);
  const ImportColumnMapping &mapping() const { return mapping_; }
  void setMapping(int accessColumn, int oracleColumn);
  bool start();       // "처리시작"; false when a check stopped it or the run failed
  void commit();
  void rollback();
  QString logText() const;
  QStringList oracleTables() const;

protected:
  void reject() override;

private:
  bool ensureSession();
  void chooseAccessFile();
  void chooseSqliteFile();
  void loadOracleTables();
  void showAccessTable();
  void showOracleTable();
  void rebuildMapping();
  void removeEntry();
  void updateCaption();
  void updateButtons();
  void log(const QString &line);
  bool runImport(bool multi);
  bool runExport(bool multi);
  QString currentAccessTable() const;
  QString currentOracleTable() const;

  Session *current_;
  std::unique_ptr<Session> own_;
  QString accessPath_;
  QStringList accessTables_;
  QList<ImportColumn> accessColumns_;
  QList<ImportTargetColumn> oracleColumns_;
  ImportColumnMapping mapping_;
  bool running_ = false;
  QObject *activeJob_ = nullptr;

  QLineEdit *accessEdit_, *passwordEdit_, *sqliteEdit_;
  QCheckBox *usePassword_;
  QTabBar *modes_;
  QTableWidget *accessList_, *oracleList_;
  QTabWidget *pages_;
  QTableWidget *accessData_, *oracleData_, *mappingList_, *importList_, *exportList_;
  QPlainTextEdit *log_;
  QLabel *status1_, *status2_, *timeLabel_;
  QProgressBar *gauge_;
  QPushButton *startButton_, *rollbackButton_, *commitButton_, *closeButton_, *cancelButton_;
};

} // namespace quarn::transfer
