#pragma once
// The export dialog: the rows of a result grid, or of a table chosen in the
// dialog, saved to a file of one of the export formats with progress,
// cancel and the file replaced only when the export succeeds.
//
//   ExportDialog d(parent);
//   d.setGrid(grid, title, subtitle);     // or d.setTable(session, owner, table)
//   d.exec();

#include "transfer/core/ExportTypes.h"

#include <QDialog>
#include <QPointer>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class QTableView;

namespace quarn {
class DataSet;
class ResultGrid;
class Session;
} // namespace quarn

namespace quarn::transfer {

class ExportJob;

class ExportDialog : public QDialog {
  Q_OBJECT
public:
  explicit ExportDialog(QWidget *parent = nullptr);
  ~ExportDialog() override;

  // GRID mode: the grid's visible columns in their order, its data set's rows.
  void setGrid(ResultGrid *grid, const QString &title, const QString &subtitle = QString(), qint64 expectedRows = 0);
  // TABLE mode: the user picks owner and table.
  void setTable(Session *session, const QString &owner = QString(), const QString &table = QString());

  ExportRequest request() const;                 // as the FILE page stands
  void setFileName(const QString &path);         // the path box; the format follows its extension
  void setFormat(ExportFormat f);
  // Runs the export as Start does; false when it failed or was cancelled.
  bool start();
  QString lastError() const { return lastError_; }
  QString statusText() const;

Q_SIGNALS:
  void exportFinished(bool ok);

protected:
  void reject() override;   // Escape or Close while running cancels the run first

private:
  void buildUi();
  void showPage(int page);
  void next();
  void previous();
  void chooseFile();
  void syncFormat();
  void loadTables();
  void loadPreview();
  ExportFormat chosenFormat() const;
  void loadSettings();
  void versionChanged();
  QString initialFolder_;

  QPointer<ResultGrid> grid_;
  QPointer<Session> session_;
  QPointer<DataSet> dataSet_;
  DataSet *tableData_ = nullptr;   // TABLE mode preview (a Query)
  ExportRequest::Mode mode_ = ExportRequest::Mode::Grid;
  QString title_, subtitle_;
  qint64 expected_ = 0;
  QString lastError_;
  ExportJob *job_ = nullptr;
  bool running_ = false;

  QStackedWidget *pages_ = nullptr;
  QComboBox *owner_ = nullptr, *table_ = nullptr, *excelVersion_ = nullptr, *encoding_ = nullptr;
  QTableView *preview_ = nullptr;
  QButtonGroup *formats_ = nullptr;
  QLineEdit *path_ = nullptr, *sheetRows_ = nullptr;
  QCheckBox *writeTitle_ = nullptr, *writeHeader_ = nullptr, *showExcel_ = nullptr, *showWord_ = nullptr,
            *tableLines_ = nullptr, *fullWidth_ = nullptr, *xmlFullWidth_ = nullptr, *closeWhenDone_ = nullptr,
            *wordDoc_ = nullptr;
  QRadioButton *portrait_ = nullptr, *landscape_ = nullptr;
  QLabel *idle_ = nullptr, *status_[4] = {}, *officeNote_ = nullptr;
  QProgressBar *gauge_ = nullptr;
  QPushButton *prev_ = nullptr, *next_ = nullptr, *close_ = nullptr, *cancel_ = nullptr, *pick_ = nullptr;
  QWidget *progressPanel_ = nullptr;
};

} // namespace quarn::transfer
