#pragma once
// "날자/시간 입력": a calendar and a time for one date field, with "ALL Clear"
// (store NULL) and "Time Clear" (midnight).

#include <QDateTime>
#include <QDialog>

class QCalendarWidget;
class QCheckBox;
class QTimeEdit;

namespace quarn {

class DateTimeInputDialog : public QDialog {
  Q_OBJECT
public:
  // value: the field's date; invalid presets "ALL Clear".
  DateTimeInputDialog(const QString &field, const QDateTime &value, QWidget *parent = nullptr);
  void setDate(const QDate &d);
  void setTime(const QTime &t);
  void setAllClear(bool on);
  void setTimeClear(bool on);
  // Null QDateTime for "ALL Clear".
  QDateTime result() const;

private:
  QCalendarWidget *calendar_;
  QTimeEdit *time_;
  QCheckBox *allClear_;
  QCheckBox *timeClear_;
};

} // namespace quarn
