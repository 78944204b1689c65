#pragma once
// Copies a table with or without its data: the new name, the owner it goes
// to and whether the primary key comes along. "확인" builds the statements
// (refusing an empty or unchanged name) and keeps the dialog open on a
// refusal; the window that opened it shows and runs them.

#include "schema/core/StructureStatements.h"

#include <QDialog>
#include <functional>

class QCheckBox;
class QComboBox;
class QLineEdit;

namespace quarn {

class TableCopyDialog : public QDialog {
  Q_OBJECT
public:
  // Builds the statements from (owner, typed name, with primary key); throws DbException to refuse.
  using Builder = std::function<QStringList(const QString &owner, const QString &name, bool withPrimaryKey)>;
  TableCopyDialog(const TableName &source, bool withData, const QStringList &owners, QWidget *parent = nullptr);

  void setBuilder(Builder b) { builder_ = std::move(b); }
  QLineEdit *nameEdit() const { return name_; }
  QComboBox *ownerBox() const { return owner_; }
  QCheckBox *primaryKeyBox() const { return pk_; }
  QStringList statements() const { return statements_; }
  QString targetOwner() const;
  QString targetName() const;
  bool tryAccept();

  using MessageFn = std::function<void(const QString &caption, const QString &text)>;
  void setMessageFn(MessageFn fn) { message_ = std::move(fn); }

private:
  QLineEdit *name_;
  QComboBox *owner_;
  QCheckBox *pk_;
  QStringList statements_;
  Builder builder_;
  MessageFn message_;
};

} // namespace quarn
