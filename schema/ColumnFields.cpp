/*
 * Lays out the fields of one column and converts between them and a ColumnChange. Any change of
 * type goes through typeChosen, which enables size and scale by type family: number types take
 * both, length types only a size, all other types neither, and whatever is disabled is cleared.
 * change reads the fields back, trimming them, upper-casing the type and, in modify mode, quoting
 * the name; setChange and clear write the fields.
 */
#include "schema/ColumnFields.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QRadioButton>

namespace quarn {

namespace {
// Types that take both a precision and a scale; typeChosen compares against the trimmed,
// upper-case name.
bool numberLike(const QString &t) {
  return t == QLatin1String("NUMBER") || t == QLatin1String("DECIMAL") || t == QLatin1String("NUMERIC");
}
// Types the statement writes with a length; the others take none.
bool lengthLike(const QString &t) {
  static const QStringList types = {"VARCHAR2", "NVARCHAR2", "VARCHAR", "CHAR", "NCHAR", "RAW", "FLOAT", "UROWID",
                                    "CHAR VARYING", "CHARACTER", "CHARACTER VARYING", "NATIONAL CHAR",
                                    "NATIONAL CHAR VARYING", "NATIONAL CHARACTER", "NATIONAL CHARACTER VARYING",
                                    "NCHAR VARYING"};
  // Exact match only, so the caller must pass the trimmed upper-case type, e.g. " varchar2" only
  // matches after typeChosen normalises it.
  return types.contains(t);
}
} // namespace

QStringList ColumnFields::typeNames() {
  // The empty entries appear as blank items; choosing one falls to the branch that disables and
  // clears size and scale.
  return {"VARCHAR2", "NUMBER", "DATE", "", "BFILE", "BLOB", "CHAR", "CLOB", "FLOAT", "LONG", "LONG RAW", "MLSLABEL",
          "NCHAR", "NCLOB", "NVARCHAR2", "RAW", "ROWID", "URITYPE", "UROWID", "", "CHAR VARYING", "CHARACTER",
          "CHARACTER VARYING", "DECIMAL", "DOUBLE PRECISION", "INT", "INTEGER", "NATIONAL CHAR",
          "NATIONAL CHAR VARYING", "NATIONAL CHARACTER", "NATIONAL CHARACTER VARYING", "NCHAR VARYING", "NUMERIC",
          "REAL", "SMALLINT", "VARCHAR", "TIMESTAMP"};
}

ColumnFields::ColumnFields(QWidget *parent) : QWidget(parent) {
  name_ = new QLineEdit(this);
  name_->setObjectName("columnName");
  type_ = new QComboBox(this);
  type_->setObjectName("columnType");
  // Editable, so a type not in the list can be typed; typeChosen treats it like any listed type
  // outside both families.
  type_->setEditable(true);
  type_->addItems(typeNames());
  size_ = new QLineEdit(this);
  size_->setObjectName("columnSize");
  scale_ = new QLineEdit(this);
  scale_->setObjectName("columnScale");
  default_ = new QLineEdit(this);
  default_->setObjectName("columnDefault");
  quote_ = new QCheckBox(tr("' '포함"), this);
  nullable_ = new QRadioButton(QStringLiteral("Nullable"), this);
  notNull_ = new QRadioButton(QStringLiteral("Not Nullable"), this);
  // The two radios share a button group, so exactly one of them is checked at any time.
  nullable_->setChecked(true);
  auto *group = new QButtonGroup(this);
  group->addButton(nullable_);
  group->addButton(notNull_);
  comment_ = new QLineEdit(this);
  comment_->setObjectName("columnComment");

  auto *form = new QFormLayout(this);
  form->setContentsMargins(0, 0, 0, 0);
  form->addRow(tr("칼럼명"), name_);
  form->addRow(tr("타입"), type_);
  auto *sizeRow = new QHBoxLayout;
  sizeRow->addWidget(size_);
  sizeRow->addWidget(scale_);
  form->addRow(tr("크기, 소수"), sizeRow);
  auto *defRow = new QHBoxLayout;
  defRow->addWidget(default_, 1);
  defRow->addWidget(quote_);
  form->addRow(tr("기본값"), defRow);
  auto *nullRow = new QHBoxLayout;
  nullRow->addWidget(nullable_);
  nullRow->addWidget(notNull_);
  nullRow->addStretch();
  form->addRow(QStringLiteral("NULL"), nullRow);
  form->addRow(tr("설명"), comment_);

  // setCurrentIndex(0) on a combo already at index 0 emits no change, so typeChosen is called
  // directly to apply the first type's size rules.
  connect(type_, &QComboBox::currentTextChanged, this, &ColumnFields::typeChosen);
  type_->setCurrentIndex(0);
  typeChosen(type_->currentText());
}

void ColumnFields::typeChosen(const QString &typeIn) {
  const QString type = typeIn.trimmed().toUpper();
  if (numberLike(type)) {
    size_->setEnabled(true);
    scale_->setEnabled(true);
    scale_->clear();
    // A number default is not written in quotes, so picking a number type unchecks the quote box.
    quote_->setChecked(false);
  } else if (lengthLike(type)) {
    size_->setEnabled(true);
    // Scale is cleared as well as disabled, because change reads the text regardless of whether
    // the field is enabled.
    scale_->clear();
    scale_->setEnabled(false);
  } else {
    // Types outside both families take no length, so any typed size or scale is dropped.
    size_->clear();
    scale_->clear();
    size_->setEnabled(false);
    scale_->setEnabled(false);
  }
}

ColumnChange ColumnFields::change() const {
  ColumnChange c;
  c.name = name_->text().trimmed();
  // A changed column is named as the dictionary spells it, not as typed.
  if (modify_ && !c.name.isEmpty()) c.name = QLatin1Char('"') + c.name + QLatin1Char('"');
  // Upper-cased so the statement builder gets one spelling, e.g. "number " becomes "NUMBER".
  c.type = type_->currentText().trimmed().toUpper();
  // Size and scale are returned as text; an empty string means blank or disabled.
  c.size = size_->text().trimmed();
  c.scale = scale_->text().trimmed();
  // Default and comment are taken untrimmed, unlike the other fields.
  c.defaultValue = default_->text();
  c.quoteDefault = quote_->isChecked();
  c.notNull = notNull_->isChecked();
  // false in modify mode, in step with the disabled nullability radios.
  c.setNullability = !modify_;
  c.comment = comment_->text();
  return c;
}

void ColumnFields::setChange(const ColumnChange &c) {
  name_->setText(c.name);
  type_->setCurrentText(c.type);
  // typeChosen runs before size and scale are written because it clears them; writing them first
  // would lose the values.
  typeChosen(c.type);
  size_->setText(c.size);
  scale_->setText(c.scale);
  default_->setText(c.defaultValue);
  quote_->setChecked(c.quoteDefault);
  (c.notNull ? notNull_ : nullable_)->setChecked(true);
  comment_->setText(c.comment);
}

void ColumnFields::setModifyMode(bool on) {
  // modify_ is read later by change to quote the name and skip nullability.
  modify_ = on;
  name_->setReadOnly(on);
  nullable_->setEnabled(!on);
  notNull_->setEnabled(!on);
}

// Resets every field to a default-constructed ColumnChange with VARCHAR2 as the type, which
// enables the size field.
void ColumnFields::clear() {
  ColumnChange c;
  c.type = QStringLiteral("VARCHAR2");
  setChange(c);
}

} // namespace quarn
