/*
 * Edits one date/time field with a calendar for the date and a time editor, plus two check boxes
 * that override them. The widgets are read only when result() is called, and the setters change
 * the same widgets the user does. "ALL Clear" takes priority over everything; otherwise "Time
 * Clear" keeps the calendar date and forces the time to midnight.
 */
#include "grid/DateTimeInputDialog.h"

#include <QCalendarWidget>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimeEdit>
#include <QVBoxLayout>

namespace quarn {

DateTimeInputDialog::DateTimeInputDialog(const QString &field, const QDateTime &value, QWidget *parent)
    : QDialog(parent) {
  setWindowTitle(tr("날자/시간 입력"));
  calendar_ = new QCalendarWidget(this);
  time_ = new QTimeEdit(this);
  time_->setDisplayFormat(QStringLiteral("HH:mm:ss"));
  allClear_ = new QCheckBox(QStringLiteral("ALL Clear"), this);
  timeClear_ = new QCheckBox(QStringLiteral("Time Clear"), this);
  // An invalid value leaves the calendar and time editor at their defaults and checks "ALL Clear".
  if (value.isValid()) {
    calendar_->setSelectedDate(value.date());
    time_->setTime(value.time());
  } else {
    allClear_->setChecked(true);
  }
  auto *buttons = new QDialogButtonBox(this);
  buttons->addButton(tr("확인"), QDialogButtonBox::AcceptRole);
  buttons->addButton(tr("닫기"), QDialogButtonBox::RejectRole);
  auto *row = new QHBoxLayout;
  row->addWidget(new QLabel(field, this));
  row->addWidget(time_);
  row->addWidget(allClear_);
  row->addWidget(timeClear_);
  auto *lay = new QVBoxLayout(this);
  lay->addWidget(calendar_);
  lay->addLayout(row);
  lay->addWidget(buttons);
  // While "Time Clear" is checked the time editor is hidden; the time it holds is kept and shows
  // again when the box is unchecked.
  connect(timeClear_, &QCheckBox::toggled, time_, &QWidget::setHidden);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

void DateTimeInputDialog::setDate(const QDate &d) { calendar_->setSelectedDate(d); }
void DateTimeInputDialog::setTime(const QTime &t) { time_->setTime(t); }
void DateTimeInputDialog::setAllClear(bool on) { allClear_->setChecked(on); }
void DateTimeInputDialog::setTimeClear(bool on) { timeClear_->setChecked(on); }

QDateTime DateTimeInputDialog::result() const {
  // "ALL Clear" wins even when "Time Clear" is also checked.
  if (allClear_->isChecked())
    return {};
  // With "Time Clear" checked, the result is the selected date at 00:00:00, whatever the time
  // editor shows.
  return QDateTime(calendar_->selectedDate(), timeClear_->isChecked() ? QTime(0, 0) : time_->time());
}

} // namespace quarn
