#pragma once
// Renames a table (or the user's own view or synonym). "확인" builds the
// statement and refuses an empty name; renaming to the same name runs
// nothing.

#include <QDialog>
#include <functional>

class QLineEdit;

namespace quarn {

class TableRenameDialog : public QDialog {
  Q_OBJECT
public:
  using Builder = std::function<QStringList(const QString &typedName)>;
  TableRenameDialog(const QString &oldName, QWidget *parent = nullptr);

  void setBuilder(Builder b) { builder_ = std::move(b); }
  QLineEdit *nameEdit() const { return name_; }
  QStringList statements() const { return statements_; }
  bool tryAccept();

  using MessageFn = std::function<void(const QString &caption, const QString &text)>;
  void setMessageFn(MessageFn fn) { message_ = std::move(fn); }

private:
  QLineEdit *name_;
  QStringList statements_;
  Builder builder_;
  MessageFn message_;
};

} // namespace quarn
