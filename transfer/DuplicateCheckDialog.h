#pragma once
// Builds the query that finds duplicate rows of a table: the user moves the
// key columns into the check list, chooses count per key or the rows
// themselves and the least number of rows that counts; statement() holds the
// query after "확인" (empty after "닫기" or Esc).

#include "transfer/core/DuplicateCheck.h"

#include <QDialog>

class QListWidget;
class QLineEdit;
class QRadioButton;

namespace quarn {
class Session;
}

namespace quarn::transfer {

class DuplicateCheckDialog : public QDialog {
  Q_OBJECT
public:
  DuplicateCheckDialog(Session *session, const QString &owner, const QString &table, QWidget *parent = nullptr);

  QString statement() const { return statement_; }
  // For tests and callers that know the columns already.
  void setColumns(const QStringList &names, const QStringList &comments = {});
  void checkColumn(const QString &name);
  void setThresholdText(const QString &text);
  void setMethod(DuplicateCheck::Method m);
  bool build();   // what "확인" does; false with a message when something is missing

private:
  void moveTo(QListWidget *from, QListWidget *to);

  QString owner_, table_, statement_;
  QListWidget *columns_, *checked_;
  QRadioButton *count_, *rows_;
  QLineEdit *threshold_;
};

} // namespace quarn::transfer
