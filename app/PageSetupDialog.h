#pragma once
// The page set-up dialog ("출력 쪽 설정"): margins, orientation, title,
// page number, two header and two footer lines with their alignments and
// fonts, kept under the INI's ReportForm section for every printed report.

#include "app/core/Settings.h"

#include <QDialog>

class QAbstractButton;
class QButtonGroup;
class QCheckBox;
class QDoubleSpinBox;
class QLineEdit;
class QPushButton;

namespace quarn {

class Prompter;

class PageSetupDialog : public QDialog {
  Q_OBJECT
public:
  explicit PageSetupDialog(Settings &settings, QWidget *parent = nullptr, Prompter *prompter = nullptr);
  ~PageSetupDialog() override;

  // Writes every ReportForm key and the four fonts.
  bool save();
  // The "기본값으로 설정(&D)" values, without asking.
  void applyDefaults();

  // Test access.
  int units() const;                // 0 inches, 1 millimetres
  void setUnits(int units);
  double margin(int side) const;    // 0 left, 1 right, 2 top, 3 bottom
  void setMargin(int side, double value);

private:
  struct Line {
    QCheckBox *on = nullptr;
    QLineEdit *text = nullptr;
    QButtonGroup *align = nullptr;
  };
  QWidget *alignRow(QButtonGroup **group, const QString &name);
  QPushButton *fontButton(FontRole role);
  void load();
  void showFont(FontRole role);
  void askDefaults();

  Settings &settings_;
  Prompter *prompter_;
  std::unique_ptr<Prompter> ownPrompter_;
  QButtonGroup *units_ = nullptr;
  QButtonGroup *orientation_ = nullptr;
  QDoubleSpinBox *margins_[4] = {};
  QCheckBox *title_ = nullptr;
  QButtonGroup *titleAlign_ = nullptr;
  QButtonGroup *pageNumber_ = nullptr;
  QButtonGroup *pageNumAlign_ = nullptr;
  Line header1_, header2_, footer1_, footer2_;
  QHash<int, QPushButton *> fontButtons_;
  QHash<int, FontSetting> fonts_;
  int shownUnits_ = 1;
};

} // namespace quarn
