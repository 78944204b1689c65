#pragma once
// The history list: filters (connection, text, period), the records as a
// table (순번, 연결 서버, 사용일자, 이전 SQL문) with the chosen statement in a
// viewer, and the commands that hand a statement to the SQL window. Serves
// the "이전 SQL " page and the Ctrl+R dialog.

#include "workbench/core/SqlHistoryStore.h"

#include <QWidget>
#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QTableWidget;

namespace quarn {

class SqlEditor;

class SqlHistoryView : public QWidget {
  Q_OBJECT
public:
  // The store is asked for when the list is first read, so a window that
  // never shows it never opens the file.
  using StoreFn = std::function<SqlHistoryStore *()>;
  explicit SqlHistoryView(StoreFn store, QWidget *parent = nullptr);

  void reload();                          // re-reads the store, keeps the filters
  void setConfirmFn(std::function<bool(const QString &caption, const QString &text)> f) { confirm_ = std::move(f); }

  QComboBox *connectFilter() const { return connects_; }
  QLineEdit *textFilter() const { return text_; }
  QComboBox *periodFilter() const { return period_; }
  QTableWidget *table() const { return table_; }
  SqlEditor *viewer() const { return viewer_; }
  QLabel *countLabel() const { return count_; }
  HistoryFilter filter() const;
  QString currentSql() const;
  bool selectRow(int row);

  void deleteCurrent();
  void copyCurrent();

Q_SIGNALS:
  void insertRequested(const QString &sql);    // at the caret (double-click on the page)
  void replaceRequested(const QString &sql);   // "바꾸기" / "선택"
  void appendRequested(const QString &sql);    // "추가"

private:
  void fill();
  void showCurrent();

  SqlHistoryStore *store() const { return storeFn_(); }
  StoreFn storeFn_;
  QList<HistoryEntry> rows_;
  std::function<bool(const QString &, const QString &)> confirm_;
  QComboBox *connects_ = nullptr;
  QLineEdit *text_ = nullptr;
  QComboBox *period_ = nullptr;
  QTableWidget *table_ = nullptr;
  SqlEditor *viewer_ = nullptr;
  QLabel *count_ = nullptr;
};

} // namespace quarn
