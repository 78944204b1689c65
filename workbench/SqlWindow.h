#pragma once
// The SQL window: editor tabs on top, result pages below. Every editor tab
// has its editor, its query, its result grid and its script log; the run
// commands pick text out of the current editor (StatementExtractor) and run
// it on the window's session, showing rows, counts and timings.
//
// The window binds itself to one session for its whole life. Long statements
// run on the session's worker while this window keeps painting. Every run
// (statement, script, row count) has its own cancel request (RunCancel): the
// window's cancel button and the executing window's cancel (or Esc there)
// request it and break the call, and only that run's loops see it.

#include "app/core/ShellApi.h"
#include "db/Session.h"
#include "grid/core/ChangeApplier.h"
#include "grid/core/DataStatement.h"
#include "grid/core/LocalSort.h"
#include "workbench/core/ParameterSet.h"
#include "workbench/core/PlSqlUnit.h"
#include "workbench/core/RunCancel.h"
#include "workbench/core/RunContext.h"
#include "workbench/core/StatementExtractor.h"

#include <QCoreApplication>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>

class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QMenu;
class QProgressBar;
class QSpinBox;
class QSplitter;
class QStackedWidget;
class QTimer;
class QTabWidget;
class QToolButton;
class QsciScintilla;

namespace quarn {

class ResultGrid;
class CodeConversionPage;
class SqlBuilderPage;
class AwrReportView;
class SqlEditor;
class SqlFilePage;
class SqlHistoryView;
class CompletionCatalog;
class SavedSqlPage;
class Query;


struct EditorTab {
  QString stem;                 // "TAB" + session name + n
  QString caption;              // "SQL" + n, or the file name
  QString filePath;             // the tab sheet's hint
  QWidget *page = nullptr;      // the tab sheet
  SqlEditor *editor = nullptr;
  Query *query = nullptr;
  ResultGrid *grid = nullptr;
  QsciScintilla *log = nullptr; // ScriptLog
  QString lastStatement;        // the last-statement field
  ParameterSet params;          // values of the query's parameters and macros
  bool modified = false;
  ApplyTarget target;           // where edits of the result go
  // A re-run of lastStatement with a filter and an order wraps it; both
  // belong to the result shown and go with the next run of a statement.
  DataCondition filter;
  int filterColumn = -1;
  QString filterValue;
  QList<SortKey> order;         // by result column position (orderColumns)
  QList<int> orderColumns;
  std::vector<LocalSort::Key> pendingLocalSort;   // waits for every row to arrive
};

// Texts of the run and result commands, translated in the context "SqlWindow"
// that the statement checks and the script log share.
struct SqlWindowText {
  Q_DECLARE_TR_FUNCTIONS(SqlWindow)
};

class SqlWindow : public QWidget, public IToolWindow {
  Q_OBJECT
public:
  enum class OpenMode { NewTab, Replace, Append };
  enum class Answer { Yes, No };

  SqlWindow(const QString &sessionName, Session *session, QWidget *parent = nullptr);
  ~SqlWindow() override;

  Session *session() const { return session_; }
  QString sessionName() const { return sessionName_; }

  // ---- seams (tests; the defaults show dialogs)
  using MessageFn = std::function<void(const QString &caption, const QString &text)>;
  using QuestionFn = std::function<Answer(const QString &caption, const QString &text)>;
  using ParameterFn = std::function<QString(ParameterSet *set)>;
  using FileDialogFn = std::function<QString(bool save, const QString &title, const QString &proposed, QString *encoding)>;
  void setMessageFn(MessageFn f) { message_ = std::move(f); }
  void setQuestionFn(QuestionFn f) { question_ = std::move(f); }
  void setParameterFn(ParameterFn f) { parameterFn_ = std::move(f); }
  void setFileDialogFn(FileDialogFn f) { fileDialog_ = std::move(f); }
  // Name for " 쿼리결과 다른 테이블로 저장"; default asks in the "테이블 복사" box.
  void setTableNameFn(std::function<QString()> f) { tableNameFn_ = std::move(f); }
  // Runs a modal dialog of the window (the import wizard); default exec().
  void setDialogFn(std::function<int(QDialog *)> f) { dialogFn_ = std::move(f); }
  void setBackupDir(const QString &dir) { backupDir_ = dir; }
  QString backupPath(const EditorTab *t) const;
  // Esc closes only SQL windows other than the session's own.
  void setCloseOnEsc(bool on) { closeOnEsc_ = on; }
  void setUseExecutingWindow(bool on);

  // ---- tabs
  EditorTab *addTab();
  bool closeTab(int index);          // refuses the last tab
  int tabCount() const { return int(tabs_.size()); }
  EditorTab *tab(int i) const { return tabs_[size_t(i)].get(); }
  EditorTab *currentTab() const;
  int currentIndex() const;
  void setCurrentTab(int i);

  // ---- run commands
  void runCurrent();                 // F5
  void runSelected();                // F6
  void runCtrlEnter();
  void runScripts();                 // F7
  void runPlSql();                   // F8: compiles a stored unit, runs a call or a block
  void runPlan();                    // F9: hands the statement to planRequested
  // The AWR SQL report of the statement at the caret (or the selection):
  // run between two snapshots, its SQL_ID taken from the session; a
  // statement other than a query runs only when the user says so.
  void runAwrSqlReport();
  AwrReportView *awrReportView() const { return awrView_; }
  void prepareParameters();          // Ctrl+P
  bool isRunning() const { return running_; }
  void cancelRun();                  // " 실행취소": this window's run only
  // Whether the window's latest run was asked to cancel.
  bool cancelRequested() const { return runCancel_->isRequested(); }

  // ---- result page
  QCheckBox *countBox() const { return countBox_; }
  QCheckBox *commaBox() const { return commaBox_; }
  QCheckBox *freezeBox() const { return freezeBox_; }
  QCheckBox *lengthBox() const { return lengthBox_; }
  QToolButton *editModeButton() const { return editMode_; }
  QToolButton *saveButton() const { return saveButton_; }
  QToolButton *fetchAllButton() const { return fetchAllButton_; }
  // "Enter Key 우로이동" / "Enter Key 아래로이동": the one shown tells where Enter moves in a result.
  void setEnterMovesRight(bool on);
  bool enterMovesRight() const { return enterMovesRight_; }
  QLabel *countLabel() const { return countLabel_; }
  // ---- sorting, filtering and finding in the result
  // Title click: re-runs the statement wrapped with ORDER BY the column's
  // position, or, when the statement has an ORDER BY of its own, sorts the
  // rows held (asking first whether to fetch the rest).
  bool sortResultByTitle(int column, bool descending);
  // The multi-column sort dialog's order: the rows held are sorted here.
  void sortResultRows(const QList<SortKey> &keys);
  // The one-column filter: re-runs the statement wrapped with the condition (value bound).
  bool filterResult(int column, const QString &value);
  void openResultSortDialog();
  void openResultFilterDialog();
  void openResultWhereDialog();
  void openResultFindDialog();
  void showResultFieldType();
  QString timingText() const;
  qint64 knownRowTotal() const { return knownRowTotal_; }
  bool resultEditable() const;
  void setEditMode(bool on);
  bool applyChanges(bool confirm = true);   // "저장"
  void fetchAll();                          // "데이터 모두 가져오기" / its cancel
  void countRows();                         // SELECT COUNT(*) over the result's statement
  void showResultPage(int number);          // 1..10 as Ctrl+1..Ctrl+0
  void showResultWindow();                  // "새창"
  void saveResultAsTable();                 // " 쿼리결과 다른 테이블로 저장"
  void importIntoResult();                  // " 화일 읽기(xls,mdb)": a file into the result's table
  QString currentResultPage() const;
  QWidget *resultPage(const QString &caption) const;

  // ---- history, saved SQL, PL/SQL output
  enum class PutMode { Insert, Replace, Append };
  // Puts a statement into the current editor: at the caret, as its whole
  // text, or after its text with ";" and an empty line between.
  void putSql(const QString &sql, PutMode mode);
  void openHistoryDialog();          // Ctrl+R
  SqlHistoryView *historyView() const { return historyView_; }
  SavedSqlPage *savedSqlPage() const { return savedPage_; }
  CodeConversionPage *codeConversionPage() const { return codePage_; }
  SqlBuilderPage *sqlBuilderPage() const { return builderPage_; }
  QsciScintilla *dbmsOutputView() const { return dbmsOutput_; }
  // The grids of the last PL/SQL run's result sets: one result page per
  // REF CURSOR out bind (captioned ":" + name), then one per implicit result.
  QList<ResultGrid *> cursorGrids() const;
  QToolButton *dbmsOutputToggle() const { return dbmsToggle_; }
  QSpinBox *dbmsOutputInterval() const { return dbmsInterval_; }
  // Reads the session's DBMS output into the "DBMS Output" page; skipped
  // while this window or anyone else runs a call on the session.
  void pollDbmsOutput(bool force = false);

  // ---- completion lists (kind: SqlEditor::ListKind)
  // Opens the list of that kind at the current editor's caret; returns the
  // entries shown (empty: nothing opened).
  QStringList showCompletion(int kind, bool automatic = false);
  CompletionCatalog *completionCatalog() const { return catalog_.get(); }
  // The schema completion reads by default: the session's current schema.
  QString currentSchema() const { return currentSchema_; }
  // Forgets every cached list and re-reads the current schema.
  void refreshCompletion();
  // The "Current Schema" box: sets the session's current schema (a quoted
  // identifier, so any user name works) and re-reads the lists.
  bool setCurrentSchema(const QString &schema);
  QComboBox *currentSchemaBox() const { return schemaBox_; }
  void sessionReconnected() override { refreshCompletion(); }

  // ---- editor commands that need the window
  // F4: the object under the caret, looked up on this window's session;
  // tables, views and synonyms are described in the result grid, other
  // objects show their source. Returns the resolved "OWNER.NAME TYPE".
  QString describeAtCaret();
  void printEditor(QsciScintilla *editor);   // print preview
  // The current result as a fixed-width report ("SQL 결과 출력" with the
  // editor's text as subtitle), plain or boxed, in a print preview.
  QStringList resultReport(bool boxed) const;
  void printResult(bool boxed);
  bool goToLine();                           // Ctrl+G
  // The result of the last describe lookup (tests).
  QString lastDescribed() const { return lastDescribed_; }

  // ---- files
  bool openFile(const QString &path, OpenMode mode);
  bool openFileDialog(OpenMode mode);
  bool openLastBackup();
  bool saveFile();
  bool saveFileAs();
  bool saveTabAs(EditorTab *t, const QString &path, const QString &encoding);
  QMenu *openMenu() const { return openMenu_; }
  void refreshRecentMenu();

  // A short commented query for a first run (F5) in an empty editor, with
  // the caret at the start of the query; the tab stays unmodified.
  void showExample();
  static QString exampleText();

  // ---- IToolWindow
  bool isFetchingAll() const override;
  void activated() override;          // the current editor takes the focus, unless a click chose a control

Q_SIGNALS:
  void planRequested(const QString &statement);
  void plsqlRequested(const QString &unit, int firstLine);
  void tuningRequested(const QString &statement);
  void historyRequested();
  void statementFinished(bool ok);

protected:
  void closeEvent(QCloseEvent *e) override;
  void keyPressEvent(QKeyEvent *e) override;
  bool eventFilter(QObject *o, QEvent *e) override;

private:
  void buildUi();
  void buildResultPage();
  void installShortcuts();
  bool checkRun(bool single);
  void runStatement(EditorTab *t, QString text, int firstLine, const QString &logCopy);
  void runScriptStatement(EditorTab *t, const QString &text, int *errors);
  RunCancelPtr beginRun();           // a fresh cancel request for a new run
  void logLine(EditorTab *t, const QString &line, bool mark = false);
  void logError(EditorTab *t, const QString &statement, int firstLine, const DbError &e);
  void writeBackup(EditorTab *t);
  void lookUpKeys(EditorTab *t);
  void prepareEditing(EditorTab *t);
  void refreshResult(EditorTab *t);   // the result run again, its editing set up anew
  void sizeResultColumns(EditorTab *t);
  void recordHistory(const QString &sql);
  bool editorWindowCommand(EditorTab *t, const QString &action);
  void showObjectSource(const QString &owner, const QString &name, const QString &type);
  void buildToolPages();
  void buildAwrPage();
  void buildAidPages();   // "SQL 생성 " and "SQL 변환 "
  void setUpCompletion(SqlEditor *editor);
  void fillSchemaBox();
  QWidget *buildDbmsOutputPage(QWidget *parent);
  void appendDbmsOutput(const QStringList &lines);
  void compileUnit(EditorTab *t, const PlSqlUnit &u, const QString &text, int firstLine);
  void runBlock(EditorTab *t, const PlSqlUnit &u, const QString &text, int firstLine);
  void logPlSqlError(EditorTab *t, const QString &text, int firstLine, const DbError &e);
  QStringList cursorBinds(const QString &runText, const QStringList &paramNames);
  void showCursorResults(EditorTab *t, Query *q, const QStringList &cursors);
  void addCursorPage(EditorTab *t, const QString &caption, std::shared_ptr<DriverCursor> cursor);
  void clearCursorPages();
  void setProgress(int value, const QString &status = QString());
  void tabChanged(int index);
  void updateTabIcon(EditorTab *t);
  void showMessage(const QString &caption, const QString &text);
  Answer ask(const QString &caption, const QString &text);
  QString loadText(const QString &path, bool *ok) const;
  void fetchProgress(qint64 fetched);
  void fetchFinished(qint64 fetched);
  bool keepParameters(EditorTab *t, const QString &text);
  bool confirmDiscardEdits(EditorTab *t);
  QString connectText() const;
  void updateResultButtons();
  bool rerunResult(EditorTab *t, const QString &clause);
  void markResult(EditorTab *t);
  void applyLocalSort(EditorTab *t, std::vector<LocalSort::Key> keys);
  void offerRowSave(EditorTab *t);
  void resultCommand(EditorTab *t, const QString &action);
  void editResultCell(EditorTab *t);

  QString sessionName_;
  QPointer<Session> session_;
  std::unique_ptr<Session> ownSession_;
  std::vector<std::unique_ptr<EditorTab>> tabs_;
  int tabCounter_ = 0;
  QString lastStatement_;         // window's previous-statement string
  qint64 knownRowTotal_ = 0;
  bool running_ = false;
  RunCancelPtr runCancel_ = std::make_shared<RunCancel>();   // of the latest run
  bool closeOnEsc_ = false;
  bool useExecutingWindow_ = true;
  QString backupDir_;
  QString timing_;

  MessageFn message_;
  QuestionFn question_;
  ParameterFn parameterFn_;
  FileDialogFn fileDialog_;
  std::function<QString()> tableNameFn_;
  std::function<int(QDialog *)> dialogFn_;

  Query *aux_ = nullptr;      // counting and key look-up
  Query *scriptSql_ = nullptr;

  QSplitter *splitter_ = nullptr;
  QTabWidget *pc_ = nullptr;       // editor tabs
  QTabWidget *pages_ = nullptr;    // result pages
  QStackedWidget *gridStack_ = nullptr;
  QStackedWidget *logStack_ = nullptr;
  SqlFilePage *filePage_ = nullptr;
  QCheckBox *countBox_ = nullptr;
  QCheckBox *commaBox_ = nullptr;
  QCheckBox *freezeBox_ = nullptr;
  QCheckBox *lengthBox_ = nullptr;
  QCheckBox *enterBox_ = nullptr;  // "SQL문 Enter값 적용"
  QLabel *countLabel_ = nullptr;
  QToolButton *editMode_ = nullptr;
  QToolButton *saveButton_ = nullptr;
  QToolButton *fetchAllButton_ = nullptr;
  QToolButton *enterRightButton_ = nullptr;
  QToolButton *enterDownButton_ = nullptr;
  bool enterMovesRight_ = false;
  QToolButton *cancelButton_ = nullptr;   // " 실행취소"
  QAction *cancelAction_ = nullptr;
  AwrReportView *awrView_ = nullptr;
  bool awrRunning_ = false;
  QLabel *timingLabel_ = nullptr;
  QProgressBar *progress_ = nullptr;
  QLabel *status_ = nullptr;
  QMenu *openMenu_ = nullptr;
  QString openDir_;
  SqlHistoryView *historyView_ = nullptr;
  SavedSqlPage *savedPage_ = nullptr;
  CodeConversionPage *codePage_ = nullptr;
  SqlBuilderPage *builderPage_ = nullptr;
  QsciScintilla *dbmsOutput_ = nullptr;
  QToolButton *dbmsToggle_ = nullptr;
  QSpinBox *dbmsInterval_ = nullptr;
  QTimer *dbmsTimer_ = nullptr;
  Query *plsql_ = nullptr;         // calls and anonymous blocks
  struct CursorPage {
    QWidget *page = nullptr;
    ResultGrid *grid = nullptr;
  };
  std::vector<CursorPage> cursorPages_;   // result sets of the last call or block
  QString lastDescribed_;
  std::unique_ptr<CompletionCatalog> catalog_;
  QTimer *completionTimer_ = nullptr;
  QString currentSchema_;
  QComboBox *schemaBox_ = nullptr;
  bool describing_ = false;
  bool enlarged_ = false;
};

} // namespace quarn
