#pragma once
// The fields of one column as the add / modify column dialog and the create
// table dialog edit them: name, type, size, scale, default (with "' '포함"),
// nullability and comment. Choosing a type enables the size and scale the
// type can take.

#include "schema/core/StructureStatements.h"

#include <QWidget>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QRadioButton;

namespace quarn {

class ColumnFields : public QWidget {
  Q_OBJECT
public:
  explicit ColumnFields(QWidget *parent = nullptr);

  ColumnChange change() const;
  void setChange(const ColumnChange &c);
  // MODIFY: the name is locked and the nullability left alone.
  void setModifyMode(bool on);
  void clear();

  QLineEdit *nameEdit() const { return name_; }
  QComboBox *typeBox() const { return type_; }
  QLineEdit *sizeEdit() const { return size_; }
  QLineEdit *scaleEdit() const { return scale_; }
  QLineEdit *defaultEdit() const { return default_; }
  QCheckBox *quoteBox() const { return quote_; }
  QRadioButton *notNullRadio() const { return notNull_; }
  QLineEdit *commentEdit() const { return comment_; }

  static QStringList typeNames();

private:
  void typeChosen(const QString &type);

  QLineEdit *name_;
  QComboBox *type_;
  QLineEdit *size_;
  QLineEdit *scale_;
  QLineEdit *default_;
  QCheckBox *quote_;
  QRadioButton *nullable_;
  QRadioButton *notNull_;
  QLineEdit *comment_;
  bool modify_ = false;
};

} // namespace quarn
