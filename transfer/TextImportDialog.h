#pragma once
// The import dialog: a list of files (text, workbooks, Access databases),
// each mapped to a table (by file name, editable), the reading options with
// a preview, and a run on a session of its own whose log and rejected rows
// are shown; the user then commits or rolls back the whole import.

#include "transfer/core/ImportJob.h"

#include <QDialog>
#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QSpinBox;
class QTableWidget;
class QTabWidget;

namespace quarn {
class Session;
}

namespace quarn::transfer {

class TextImportDialog : public QDialog {
  Q_OBJECT
public:
  // session: the current session, whose connection settings the import's own
  // session copies; spreadsheets: open with the spreadsheet caption and filter.
  TextImportDialog(Session *session, bool spreadsheets, QWidget *parent = nullptr);
  ~TextImportDialog() override;

  void addFiles(const QStringList &paths);
  void setTarget(int row, const QString &table);
  void setDateFormat(const QString &format);
  void setCreateTables(bool on);
  void setKeepGoodRows(bool on);
  // Starts the run (what "처리시작" does); returns when it is over.
  void start();
  QString logText() const;
  int rejectedRowCount() const;

protected:
  void reject() override;

private:
  void chooseFiles();
  void removeFile();
  void preview();
  void commitOrRollback(bool commit);
  ImportReaderOptions readerOptions() const;
  void setRunning(bool on);
  void log(const QString &line);

  Session *current_;
  std::unique_ptr<Session> own_;
  ImportJob *job_ = nullptr;
  QTableWidget *files_;
  QComboBox *delimiter_, *qualifier_, *encoding_, *dateFormat_, *sheet_;
  QLineEdit *otherDelimiter_;
  QSpinBox *headerLines_;
  QCheckBox *createTables_, *keepGood_, *trim_;
  QTabWidget *pages_;
  QTableWidget *preview_, *rejected_;
  QPlainTextEdit *log_;
  QProgressBar *gauge_;
  QLabel *status_;
  QPushButton *startButton_, *rollbackButton_, *commitButton_, *cancelButton_, *closeButton_;
};

} // namespace quarn::transfer
