#pragma once
// The object browser: pick a schema, browse every kind of schema object in
// its list, read its properties and its re-creation script, build the
// scripts of all objects of a kind (on a thread of their own, with progress
// and cancel), change comments, column names, types, lengths and
// nullability straight in the properties grid, and empty, restore from or
// purge the recycle bin. Queries run on the window's own session; names and
// the schema always travel as bind variables.

#include "app/core/ShellApi.h"
#include "schema/core/BrowserScripts.h"
#include "schema/core/SchemaQueries.h"

#include <QHash>
#include <QPointer>
#include <QWidget>
#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class QTabWidget;
class QThread;
class QToolButton;

namespace quarn {

class Query;
class ResultGrid;
class Session;

class ObjectBrowser : public QWidget, public IToolWindow {
  Q_OBJECT
public:
  ObjectBrowser(const QString &sessionName, Session *session, const QString &sessionText, QWidget *parent = nullptr);
  ~ObjectBrowser() override;

  // ---- what the user picks
  QString schema() const { return schema_; }
  // Takes what the user typed: "quoted" as written, anything else in upper case.
  void setSchema(const QString &typed);
  SchemaKind currentKind() const { return current_; }
  void showKind(SchemaKind kind);
  // Makes a list row current and shows its properties or script.
  void selectRow(SchemaKind kind, int row);
  void showPropertiesTab(SchemaKind kind);
  void showScriptTab(SchemaKind kind);
  bool allObjectsMode() const { return allMode_; }
  void setAllObjectsMode(bool on);
  void setSynonymsByObjectOwner(bool on);
  void setObjectFilter(const QString &objectType, const QString &status);   // "All Objects" / "All", "Valid", "InValid"
  void setScriptOption(SchemaKind kind, int part, bool on);                  // part 0..7: DROP .. 설명

  // ---- the parts of the window, for the main window and tests
  ResultGrid *listGrid(SchemaKind kind) const;
  ResultGrid *propertiesGrid(SchemaKind kind) const;
  QPlainTextEdit *scriptEditor(SchemaKind kind) const;
  QComboBox *schemaBox() const { return schemaBox_; }
  QString statusText() const;

  // ---- commands
  void refresh();
  void runScript();          // hands the current script to a new SQL window
  // The focused grid (or the current page's) to a file through the export dialog.
  void saveGrid(ResultGrid *grid = nullptr);
  // The table definition of the chosen tables: printed ("출력", or the
  // script when a script is shown) or saved as a Word document ("워드").
  void printDefinition();
  void wordDefinition();
  bool isBuilding() const { return job_ != nullptr; }
  void cancelBuild();
  // The in-grid edit of a properties row: shows the statements, asks, runs
  // them, reads the grid again. False when nothing ran.
  bool editProperty(SchemaKind kind, int row, const QString &field, const QString &value);
  void emptyRecycleBin();
  void restoreObject();      // the current recycle-bin row, optionally under a new name
  void purgeObject();

  // ---- how the window talks to the user (tests replace them)
  using ConfirmFn = std::function<bool(const QString &caption, const QString &text)>;
  using NameFn = std::function<bool(const QString &caption, const QString &text, QString *name)>;
  using MessageFn = std::function<void(const QString &caption, const QString &text, bool error)>;
  void setConfirmFn(ConfirmFn fn) { confirm_ = std::move(fn); }
  void setNameFn(NameFn fn) { askName_ = std::move(fn); }
  void setMessageFn(MessageFn fn) { message_ = std::move(fn); }

  // ---- IToolWindow
  void sessionReconnected() override;
  void dbLinkChanged(const QString &suffix, const QString &user) override;

Q_SIGNALS:
  // The user asked for a table in the table manager.
  void openTableRequested(const QString &owner, const QString &name);
  // A script to put into a new SQL window (not run).
  void runScriptRequested(const QString &script);
  void buildFinished(bool cancelled);

protected:
  void showEvent(QShowEvent *e) override;
  bool eventFilter(QObject *watched, QEvent *e) override;

private:
  struct KindPage;
  void buildUi();
  KindPage &page(SchemaKind kind) const;
  bool connected() const;
  void fillSchemaBox();
  void schemaChosen();
  void kindTabChanged(int index);
  bool readList(SchemaKind kind);
  void ensureList(SchemaKind kind);
  void innerTabChanged(SchemaKind kind);
  void rowChosen(SchemaKind kind);
  void readProperties(SchemaKind kind);
  void showSingleScript(SchemaKind kind);
  void startBuild(SchemaKind kind);
  void buildDone(bool cancelled);
  void setBusy(bool busy);
  bool openQuery(Query *q, SchemaQueryId id, const SchemaQueryOptions &options, const QString &name, bool quiet = false);
  SchemaQueryOptions options(SchemaKind kind) const;
  BrowserItem currentItem(SchemaKind kind) const;
  QString listText(SchemaKind kind, int row, const QString &column) const;
  ScriptOptions scriptOptions(SchemaKind kind) const;
  DdlContext context() const;
  bool runStatements(const QStringList &statements, const QString &caption);
  void reReadProperties(SchemaKind kind, int row, int column);
  void reReadRecycleBin();
  void fetchedStatus(int rows);
  QStringList chosenTables() const;
  void showMessage(const QString &caption, const QString &text, bool error);
  bool ask(const QString &caption, const QString &text);

  QString sessionName_;
  QPointer<Session> session_;
  QString schema_;
  QString link_;
  SchemaKind current_ = SchemaKind::ObjectList;
  bool allMode_ = false;
  bool byObjectOwner_ = false;
  QString filterType_ = QStringLiteral("All Objects");
  QString filterStatus_ = QStringLiteral("All");
  bool shownOnce_ = false;
  int schemaFills_ = 0;

  QComboBox *schemaBox_ = nullptr;
  QToolButton *modeButton_ = nullptr;
  QToolButton *refreshButton_ = nullptr;
  QToolButton *runButton_ = nullptr;
  QToolButton *saveButton_ = nullptr;
  QToolButton *printButton_ = nullptr;
  QToolButton *wordButton_ = nullptr;
  QTabWidget *kindTabs_ = nullptr;
  QStackedWidget *pages_ = nullptr;
  QComboBox *typeBox_ = nullptr;
  QRadioButton *statusAll_ = nullptr, *statusValid_ = nullptr, *statusInvalid_ = nullptr;
  QRadioButton *synByOwner_ = nullptr, *synByObject_ = nullptr;
  QList<QPushButton *> binButtons_;
  QWidget *cancelPanel_ = nullptr;
  QProgressBar *progress_ = nullptr;
  QLabel *status_ = nullptr;
  QLabel *work_ = nullptr;
  QHash<int, KindPage *> kindPages_;

  ScriptBuildJob *job_ = nullptr;
  QThread *jobThread_ = nullptr;
  SchemaKind jobKind_ = SchemaKind::Table;

  ConfirmFn confirm_;
  NameFn askName_;
  MessageFn message_;
};

} // namespace quarn
