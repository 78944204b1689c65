/*
 * A dialog that picks a column and a filter value. A label shows the current row's value for the
 * chosen column, fetched again through currentValue each time the column changes. Apply and OK
 * pass the column index and the text to apply_ when it is set; OK then closes as accepted, and
 * Close rejects without applying. "%" appends a wildcard to the text, while "NULL" replaces it.
 */
#include "grid/ColumnFilterDialog.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>

namespace quarn {

ColumnFilterDialog::ColumnFilterDialog(const QList<Column> &columns, int column, const QString &value,
                                       std::function<Value(int)> currentValue, QWidget *parent)
    : QDialog(parent), columns_(columns), current_(std::move(currentValue)) {
  setWindowTitle(tr("필드 필터"));
  column_ = new QComboBox(this);
  for (const Column &c : columns_)
    column_->addItem(c.name);
  // A negative column selects the first entry. With no columns the combo stays at -1.
  column_->setCurrentIndex(qMax(0, column));
  value_ = new QLineEdit(value, this);
  currentLabel_ = new QLabel(this);
  auto *percent = new QPushButton(QStringLiteral("%"), this);
  auto *null = new QPushButton(QStringLiteral("NULL"), this);
  auto *applyButton = new QPushButton(tr("적용"), this);
  auto *ok = new QPushButton(tr("확인"), this);
  auto *close = new QPushButton(tr("닫기"), this);
  auto *grid = new QGridLayout(this);
  grid->addWidget(column_, 0, 0);
  grid->addWidget(currentLabel_, 0, 1, 1, 4);
  grid->addWidget(value_, 1, 0, 1, 3);
  grid->addWidget(percent, 1, 3);
  grid->addWidget(null, 1, 4);
  auto *buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(applyButton);
  buttons->addWidget(ok);
  buttons->addWidget(close);
  grid->addLayout(buttons, 2, 0, 1, 5);
  connect(column_, &QComboBox::currentIndexChanged, this, &ColumnFilterDialog::showCurrent);
  connect(percent, &QPushButton::clicked, this, [this] { value_->setText(value_->text() + QLatin1Char('%')); });
  connect(null, &QPushButton::clicked, this, [this] { value_->setText(QStringLiteral("NULL")); });
  connect(applyButton, &QPushButton::clicked, this, &ColumnFilterDialog::apply);
  connect(ok, &QPushButton::clicked, this, [this] {
    apply();
    accept();
  });
  connect(close, &QPushButton::clicked, this, &QDialog::reject);
  // Called once so the label is filled before any change signal fires.
  showCurrent();
  resize(470, sizeHint().height());
  // 235 is half of the 470 width, so the dialog is centred horizontally at the top of the primary
  // screen's available area.
  if (QScreen *s = QGuiApplication::primaryScreen())
    move(s->availableGeometry().center().x() - 235, s->availableGeometry().top());
}

int ColumnFilterDialog::column() const {
  return column_->currentIndex();
}

QString ColumnFilterDialog::value() const {
  return value_->text();
}

void ColumnFilterDialog::showCurrent() {
  // Without a callback, or with nothing selected (-1), the label is left unchanged.
  if (!current_ || column() < 0)
    return;
  const Value v = current_(column());
  currentLabel_->setText(v.isNull() ? QStringLiteral("NULL") : v.toString());
}

void ColumnFilterDialog::apply() {
  if (apply_)
    apply_(column(), value());
}

} // namespace quarn
