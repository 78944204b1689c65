#pragma once
// "Parameter & Macro": a type and a value (or NULL) for every bind parameter
// of a statement and a text for every macro. The result text is "Q" from the
// moment the dialog opens until OK is pressed, so any other way out cancels.

#include "workbench/core/ParameterSet.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;

namespace quarn {

class ParameterDialog : public QDialog {
  Q_OBJECT
public:
  ParameterDialog(ParameterSet *set, QWidget *parent = nullptr);
  QString result() const { return result_; }
  // Modal; returns "Q" (cancelled) or "".
  static QString run(ParameterSet *set, QWidget *parent);

  // For tests and keyboard handling.
  QListWidget *list() const { return list_; }
  QLineEdit *valueEdit() const { return value_; }
  QComboBox *typeBox() const { return type_; }
  QCheckBox *nullBox() const { return null_; }
  bool commit();          // the value box into the selected entry
  void confirm();         // "확인"
  void select(int row);

protected:
  bool eventFilter(QObject *o, QEvent *e) override;
  void keyPressEvent(QKeyEvent *e) override;

private:
  void typeChosen(const QString &t);
  ParameterSet *set_;
  QString result_ = QStringLiteral("Q");
  int current_ = -1;
  bool loading_ = false;
  QListWidget *list_;
  QLabel *name_;
  QComboBox *type_;
  QLineEdit *value_;
  QCheckBox *null_;
};

} // namespace quarn
