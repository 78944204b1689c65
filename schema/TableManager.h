#pragma once
// The table manager: the tables and views, synonyms or recycle-bin entries
// of a schema on the left; on the right the selected object's data (the
// editing data grid), columns, indexes, constraints, triggers, partitions, grants,
// synonyms, dependants, table information and script. Each right-hand tab is
// read when it is shown for an object it has not shown yet. Everything runs
// on the window's own session; record counts run on the session's worker
// with progress and cancel.
//
// Opened as a describe pop-up it stays on top, opens on the columns tab and
// positions its list on the described object.

#include "app/core/ShellApi.h"
#include "schema/core/DataReadStatement.h"
#include "schema/core/TableManagerSettings.h"

#include <QHash>
#include <QPointer>
#include <QWidget>
#include <array>
#include <functional>

class QCheckBox;
class QComboBox;
class QFormLayout;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QSplitter;
class QTabWidget;
class QToolBar;
class QAction;

namespace quarn {

class ListTable;
class Query;
class RecordCounter;
class ResultGrid;
class Session;
class TableDataGrid;
struct SchemaQueryOptions;

class TableManager : public QWidget, public IToolWindow {
  Q_OBJECT
public:
  enum Tab { DataTab, ColumnsTab, IndexesTab, ConstraintsTab, TriggersTab, PartitionsTab, GrantsTab, SynonymsTab,
             UsedByTab, InfoTab, ScriptTab, TabCount };
  enum ListKind { TablesList, SynonymsList, RecycleBinList, ListCount };

  struct ObjectRef {
    QString owner;
    QString name;
    QString type;
    QString comment;
    QString key() const { return owner + QLatin1Char('.') + name + QLatin1Char(' ') + type; }
  };

  TableManager(const QString &sessionName, Session *session, QWidget *parent = nullptr);
  ~TableManager() override;

  // Describe pop-up: the object to position on; call before the first show.
  void setDescribeTarget(const QString &owner, const QString &name, const QString &type);
  bool isDescribePopup() const { return popup_; }
  // A describe pop-up for an object, opened beside parent (null: none).
  static TableManager *openDescribe(Session *session, const QString &owner, const QString &name, const QString &type,
                                    QWidget *parent);

  // ---- lists
  QComboBox *schemaBox() const { return schemaBox_; }
  QString schema() const { return schema_; }
  void setSchema(const QString &schema);   // as if chosen in the schema box
  void refresh();                          // F5: the schema list and the current list again
  ListKind listKind() const;
  void setListKind(ListKind kind);
  ListTable *list(ListKind kind) const { return lists_[kind]; }
  ResultGrid *listGrid(ListKind kind) const { return listGrids_[kind]; }
  QLineEdit *findBox(ListKind kind) const { return findBoxes_[kind]; }
  QLabel *countLabel(ListKind kind) const { return countLabels_[kind]; }
  QCheckBox *followBox() const { return follow_; }
  // Opens on owner's table name (before the first show) or moves there.
  void showObject(const QString &owner, const QString &name);
  // Positions the current list on its first name starting with text (the find box's Enter).
  bool findInList(const QString &text);
  // Makes row current as the user's cursor would (follow mode) or a click does.
  void moveListTo(int row, bool click = false);
  ObjectRef currentObject() const { return current_; }

  // ---- detail tabs
  QTabWidget *tabs() const { return tabs_; }
  void showTab(Tab tab);
  int readCount(Tab tab) const { return readCount_[tab]; }
  ResultGrid *grid(Tab tab, int which = 0) const;
  QString scriptText() const;
  QString infoText(const QString &label) const;
  QString partitionLabel() const;

  // ---- data tab
  TableDataGrid *dataGrid() const { return dataTable_; }
  DataReadMode &dataReadMode() { return read_; }
  QString lastDataStatement() const { return lastDataSql_; }
  void rereadData();

  // ---- record counts
  void countRecords();
  void cancelCount();
  bool isCounting() const;

  // ---- structure commands (each shows its statements and asks first)
  void copyTable(bool withData);
  void dropTables();
  void truncateTables();
  void renameTable();
  void editTableComment();
  void copyData();
  void pasteData();
  void createTable();
  void addColumn();
  void modifyColumn();
  void dropColumn();
  void saveColumnComment();
  void purgeBinEntry();
  void purgeMyBin();
  void restoreBinEntry();

  // ---- transfer commands for the current table
  void exportTable();
  void importIntoTable();
  void tableDefinition();
  // Builds a duplicate-row query and reads it into the data tab (read only).
  void duplicateCheck();
  void printData();
  // Runs the statements in order on the window's session, stopping at the
  // first failure (shown); true when all ran.
  bool runStatements(const QStringList &statements);

  // Message and confirmation boxes, replaceable for tests.
  using MessageFn = std::function<void(const QString &caption, const QString &text)>;
  using ConfirmFn = std::function<bool(const QString &caption, const QString &text)>;
  void setMessageFn(MessageFn fn);
  void setConfirmFn(ConfirmFn fn);
  // Dialogs the commands open go through this before exec() (tests fill and accept them).
  using DialogFn = std::function<int(QDialog *)>;
  void setDialogFn(DialogFn fn) { dialog_ = std::move(fn); }

  QAction *action(const QString &name) const;

  // ---- IToolWindow
  bool isFetchingAll() const override;
  void sessionReconnected() override { refresh(); }
  void dbLinkChanged(const QString &suffix, const QString &user) override;

protected:
  void showEvent(QShowEvent *e) override;

private:
  void buildUi();
  QWidget *buildListPage(ListKind kind);
  QWidget *buildTabPage(Tab tab);
  void fillSchemaList();
  void schemaChanged();
  void readList();
  void listRowChanged(int row, bool click);
  ObjectRef objectAt(ListKind kind, int row) const;
  void readCurrentTab();
  void readTab(Tab tab);
  void clearTab(Tab tab);
  void readData();
  void readColumns();
  void readIndexes();
  void readConstraints();
  void readTriggers();
  void readPartitions();
  void readUsedBy();
  void readInfo();
  void readScript();
  void showUsedBySource(int row);
  void fillGrid(ListTable *table, int queryId, bool withType = false);
  SchemaQueryOptions options() const;
  QHash<QString, QString> objectBinds() const;
  QString captionFor(const QString &word) const;
  void setCountingUi(bool counting);
  void updateCommandStates();
  void message(const QString &caption, const QString &text);
  bool confirm(const QString &caption, const QString &text);
  int execDialog(QDialog *d);
  void routeDataGridBoxes();
  QList<ObjectRef> selectedObjects() const;
  QStringList ownerList() const;
  void afterStructureChange(bool rereadList, const QString &positionOn = QString());
  bool dbaSegmentsVisible();
  void toolButtonPosition(int pos);

  QString sessionName_;
  QPointer<Session> session_;
  TableManagerSettings settings_;
  bool popup_ = false;
  ObjectRef describe_;
  bool shownOnce_ = false;
  QString schema_;
  QString link_;
  QString lastLinkFilled_;
  bool reading_ = false;
  int segmentsVisible_ = -1;   // -1 unknown

  QToolBar *toolBar_ = nullptr;
  QComboBox *schemaBox_ = nullptr;
  QCheckBox *follow_ = nullptr;
  QSplitter *splitter_ = nullptr;
  QTabWidget *listTabs_ = nullptr;
  std::array<ListTable *, ListCount> lists_{};
  std::array<ResultGrid *, ListCount> listGrids_{};
  std::array<QLineEdit *, ListCount> findBoxes_{};
  std::array<QLabel *, ListCount> countLabels_{};
  QCheckBox *synonymsByTarget_ = nullptr;
  QLabel *synonymDetail_ = nullptr;
  QLabel *binDetail_ = nullptr;
  QProgressBar *progress_ = nullptr;
  QLabel *status_ = nullptr;

  QTabWidget *tabs_ = nullptr;
  std::array<int, TabCount> readCount_{};
  std::array<QString, TabCount> lastRead_;
  ObjectRef current_;
  QHash<int, QList<ResultGrid *>> tabGrids_;
  QList<ListTable *> tabTables_;

  // data tab
  TableDataGrid *dataTable_ = nullptr;
  ResultGrid *dataGrid_ = nullptr;   // dataTable_'s grid
  QLabel *dataCount_ = nullptr;
  DataReadMode read_;
  QString lastDataSql_;
  QCheckBox *commentTitles_ = nullptr;
  QCheckBox *commas_ = nullptr;
  QCheckBox *countRows_ = nullptr;
  QCheckBox *autoSize_ = nullptr;

  // other tabs
  QLineEdit *columnComment_ = nullptr;
  QPlainTextEdit *triggerBody_ = nullptr;
  QLabel *partitionLabel_ = nullptr;
  QPlainTextEdit *usedBySource_ = nullptr;
  QFormLayout *infoForm_ = nullptr;
  QHash<QString, QLabel *> infoLabels_;
  QPlainTextEdit *infoScript_ = nullptr;
  QPlainTextEdit *script_ = nullptr;
  std::array<QCheckBox *, 8> scriptParts_{};

  RecordCounter *counter_ = nullptr;
  QString copySource_;   // owner.table of " 데이터 복사"
  ObjectRef copySourceRef_;
  QHash<QString, QAction *> actions_;

  MessageFn message_;
  ConfirmFn confirm_;
  DialogFn dialog_;
};

} // namespace quarn
