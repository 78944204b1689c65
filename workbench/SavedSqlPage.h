#pragma once
// The "내 SQL " page: the user's saved statements with their kind, title and
// date, a kind filter, an editor for the chosen statement, and commands to
// add, save, delete, reorder and hand a statement to the SQL window.
// Reordering is offered only while all kinds are shown, so the order the
// user sees is the order that is stored.

#include "workbench/core/SavedSqlStore.h"

#include <QWidget>
#include <functional>

class QComboBox;
class QLabel;
class QTableWidget;
class QToolButton;

namespace quarn {

class SqlEditor;

class SavedSqlPage : public QWidget {
  Q_OBJECT
public:
  // The store is asked for when the list is first read, so a window that
  // never shows it never opens the file.
  using StoreFn = std::function<SavedSqlStore *()>;
  explicit SavedSqlPage(StoreFn store, QWidget *parent = nullptr);

  void reload();
  void setConfirmFn(std::function<bool(const QString &, const QString &)> f) { confirm_ = std::move(f); }

  QComboBox *kindFilter() const { return kinds_; }
  QTableWidget *table() const { return table_; }
  SqlEditor *editor() const { return editor_; }
  QString currentSql() const;

  // A new entry from the editor beside the list (kind and title typed in the list).
  void addEntry(const QString &group, const QString &title, const QString &sql);
  void saveCurrent();    // "저장": writes kind, title and text of the current entry
  void deleteCurrent();
  void moveCurrent(int direction);

Q_SIGNALS:
  void insertRequested(const QString &sql);
  void replaceRequested(const QString &sql);
  void appendRequested(const QString &sql);

private:
  void fill();
  void showCurrent();
  void updateButtons();

  SavedSqlStore *store() const { return storeFn_(); }
  StoreFn storeFn_;
  QList<SavedSql> rows_;
  std::function<bool(const QString &, const QString &)> confirm_;
  QComboBox *kinds_ = nullptr;
  QTableWidget *table_ = nullptr;
  SqlEditor *editor_ = nullptr;
  QLabel *count_ = nullptr;
  QList<QToolButton *> allOnly_;   // 저장, 삭제, 위로, 아래
  bool filling_ = false;
};

} // namespace quarn
