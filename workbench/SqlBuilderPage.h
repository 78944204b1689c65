#pragma once
// The SQL window's "SQL 생성 " page: an owner's tables (or synonyms) and the
// columns of the table under the cursor, read from the dictionary on the
// window's session with the names as binds; a data preview; fragment lists;
// double clicks and the table menu put text at the current editor's caret.

#include "workbench/core/SqlBuilderText.h"

#include <QWidget>
#include <functional>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QListWidget;
class QMenu;
class QTabBar;
class QTabWidget;
class QTableWidget;
class QsciScintilla;

namespace quarn {

class Query;
class ResultGrid;
class Session;

class SqlBuilderPage : public QWidget {
  Q_OBJECT
public:
  using EditorFn = std::function<QsciScintilla *()>;
  // editor: the current tab's editor; newTab: adds a tab and returns its editor.
  SqlBuilderPage(Session *session, EditorFn editor, EditorFn newTab, QWidget *parent = nullptr);

  enum class Put { Append, Replace, NewTab };
  enum class Form { All, RowId, AllFields };

  QComboBox *ownerBox() const { return owner_; }
  QComboBox *aliasBox() const { return alias_; }
  QCheckBox *ownerPrefixBox() const { return prefix_; }
  QCheckBox *commentsBox() const { return comments_; }
  QCheckBox *verticalBox() const { return vertical_; }
  QTableWidget *tableList() const { return tables_; }
  QTableWidget *columnList() const { return columns_; }
  QTabWidget *detailTabs() const { return details_; }
  ResultGrid *preview() const { return preview_; }
  QTabWidget *fragmentTabs() const { return fragments_; }
  QString lastError() const { return lastError_; }

  void refreshTables();             // the table list of the owner box
  void showSynonyms(bool on);       // the "동의어" tab
  bool locateTable(const QString &prefix);   // "테이블찾기"
  void setCurrentTable(int row);
  QString currentTable() const;
  void refreshColumns();
  void refreshPreview();

  BuilderNames names() const;
  ColumnLayout layout() const;
  QList<BuilderColumn> columnsOfTable() const;
  QString statement(Form f) const;

  // The page's insertions into the editor.
  void insertTable();                       // table double click
  void insertColumn(int row);               // column double click
  void insertAllColumns();                  // "모든칼럼"
  void insertSelectedColumns();             // "선택칼럼"
  void insertPreviewColumn(int column);     // double click in the data preview
  void insertFragment(int tab, const QString &entry);
  void putStatement(Form f, Put where);     // the table menu

protected:
  bool eventFilter(QObject *o, QEvent *e) override;

private:
  QsciScintilla *editor() const;
  void fillOwners();
  void insertText(QsciScintilla *ed, const QString &text);
  void readKeyTypes(const QString &owner, const QString &table);
  QString sourceOwner(int row) const;
  QString sourceTable(int row) const;
  QMenu *tableMenu();

  Session *session_ = nullptr;
  EditorFn editorFn_;
  EditorFn newTabFn_;
  Query *query_ = nullptr;
  Query *previewQuery_ = nullptr;
  QComboBox *owner_ = nullptr;
  QComboBox *alias_ = nullptr;
  QCheckBox *prefix_ = nullptr;
  QLineEdit *find_ = nullptr;
  QTableWidget *tables_ = nullptr;
  QTabBar *listTabs_ = nullptr;
  QTabWidget *details_ = nullptr;
  QTableWidget *columns_ = nullptr;
  ResultGrid *preview_ = nullptr;
  QCheckBox *comments_ = nullptr;
  QCheckBox *vertical_ = nullptr;
  QTabWidget *fragments_ = nullptr;
  QString columnsOf_;      // owner + "." + table last shown
  QString previewOf_;
  QString lastError_;
  bool synonyms_ = false;
};

} // namespace quarn
