#pragma once
// The settings dialog ("환경설정"): every INI key on five pages. Values
// are shown with the dialog's defaults where a key was never written, and
// written together when "저장" is pressed; the settings object then sends one
// change signal, through which open windows take the new values at once.
// Keys that only matter at start-up carry a "(다시 시작시 적용)" note.
//
// Also the font and colour conversions between the INI's forms and Qt's.

#include "app/core/Settings.h"
#include "app/core/SettingsFiles.h"

#include <QColor>
#include <QDialog>
#include <QFont>

#include <functional>

class QAbstractButton;
class QButtonGroup;
class QCheckBox;
class QLabel;
class QPushButton;
class QTabWidget;
class QTreeWidget;

namespace quarn {

class Prompter;
class MainWindow;

// Wires the connection dialog, the settings dialog (ENV, status bar,
// GridOption) and the page set-up dialog (PrintPage) into the main window.
// After either dialog saves, the main window re-reads its settings.
void installConnectionAndSettingsUi(MainWindow &form);

QFont toQFont(const FontSetting &font);
QColor fontColor(const FontSetting &font);
FontSetting fromQFont(const QFont &font, const QColor &color);
FontSetting fontSettingOf(const QFont &font);                    // black
inline QColor colorFromRef(quint32 colorRef) { return QColor::fromRgb(Settings::colorRefToRgb(colorRef)); }
inline quint32 colorRefOf(const QColor &c) { return Settings::rgbToColorRef(c.rgb()); }

class SettingsDialog : public QDialog {
  Q_OBJECT
public:
  explicit SettingsDialog(Settings &settings, QWidget *parent = nullptr, Prompter *prompter = nullptr);
  ~SettingsDialog() override;

  // Writes every key, the fonts and the code list; emits the settings'
  // change signal once. Returns false when the INI could not be written.
  bool save();

  // Shows the page with this caption (" 그리드 " from GridOption).
  void showPage(const QString &caption);

  // Test access.
  QTabWidget *pages() const { return tabs_; }
  QList<CodeReplacement> codeList() const;
  void setCodeList(const QList<CodeReplacement> &list);
  FontSetting screenFont() const { return screenFont_; }
  void setScreenFont(const FontSetting &f);
  void setEditorFont(const FontSetting &f);
  void setReportFont(const FontSetting &f);

public Q_SLOTS:
  void addCode();
  void editCode();
  void deleteCode();

private:
  struct Binding {
    Settings::Key key;
    std::function<QVariant()> get;
    std::function<void(const QVariant &)> set;
  };

  QWidget *generalPage();
  QWidget *tablePage();
  QWidget *sqlPage();
  QWidget *sessionPage();
  QWidget *gridPage();

  QCheckBox *check(Settings::Key key, const QString &text);
  QWidget *spin(Settings::Key key, int min, int max, const QString &suffix = {});
  QWidget *realSpin(Settings::Key key, double min, double max);
  QWidget *indexCombo(Settings::Key key, const QStringList &items);
  QWidget *textCombo(Settings::Key key, const QStringList &items, bool editable = false);
  QWidget *line(Settings::Key key);
  QPushButton *colorButton(Settings::Key key, const QString &text);
  QButtonGroup *radios(Settings::Key key, const QList<QAbstractButton *> &buttons);
  QLabel *nextStartNote();
  void named(QWidget *w, Settings::Key key);

  void load();
  void refreshFontLabels();
  void refreshCodeCount();
  void chooseFont(FontSetting *font, const QString &title);

  Settings &settings_;
  Prompter *prompter_;
  std::unique_ptr<Prompter> ownPrompter_;
  QList<Binding> bindings_;
  QTabWidget *tabs_ = nullptr;
  QCheckBox *connectWindows_ = nullptr;
  QCheckBox *autoConnect_ = nullptr;
  QButtonGroup *commitMode_ = nullptr;
  QWidget *endTransaction_ = nullptr;
  QTreeWidget *codes_ = nullptr;
  QLabel *codeCount_ = nullptr;
  QLabel *screenSample_ = nullptr;
  QLabel *reportSample_ = nullptr;
  QLabel *editorSample_ = nullptr;
  FontSetting screenFont_, reportFont_, editorFont_;
  bool loading_ = false;
};

} // namespace quarn
