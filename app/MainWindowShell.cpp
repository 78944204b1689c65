// The shell of the main window: actions, menus, tool bars, status bar,
// routing of editor and grid commands to the focused control, screen font,
// theme, language menu and about box.
#include "app/MainWindow.h"

#include "app/MainStatusBar.h"
#include "app/PositionPanel.h"
#include "app/SettingsDialog.h"
#include "app/ThemedToolBar.h"
#include "app/core/Language.h"
#include "app/core/Settings.h"
#include "app/core/ShellText.h"

#include <QActionGroup>
#include <QApplication>
#include <QColorDialog>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFontDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPrintDialog>
#include <QPrinter>
#include <QProgressBar>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace quarn {

namespace {

// One row per editor command. name is both the action's object name and its key in actions_. An
// empty shortcut string gives an empty QKeySequence, so no shortcut is set. Rows with fallback
// stay enabled when focus is in a tool window without an editor, and routeFallbackKey then sends a
// standard key chord instead.
struct EditorActionDef {
  const char *name;
  const char *text;
  const char *shortcut;
  bool button;       // on the edit tool bar
  bool fallback;     // has a fallback on controls that are not script editors
};

// Captions are the source texts; tr() is applied where they are used.
const EditorActionDef kEditorActions[] = {
    {"Undo", QT_TRANSLATE_NOOP("quarn::MainWindow", "Undo"), "", true, true},
    {"Redo", QT_TRANSLATE_NOOP("quarn::MainWindow", "Redo"), "", true, true},
    {"StringCut", QT_TRANSLATE_NOOP("quarn::MainWindow", "잘라내기"), "Ctrl+X", true, true},
    {"StringCopy", QT_TRANSLATE_NOOP("quarn::MainWindow", "복사"), "Ctrl+C", true, true},
    {"StringPaste", QT_TRANSLATE_NOOP("quarn::MainWindow", "붙여넣기"), "Ctrl+V", true, true},
    {"SelectAll", QT_TRANSLATE_NOOP("quarn::MainWindow", "모두선택"), "", false, true},
    {"ClearAll", QT_TRANSLATE_NOOP("quarn::MainWindow", "모두삭제"), "Ctrl+Shift+Y", false, true},
    {"SearchReplace", QT_TRANSLATE_NOOP("quarn::MainWindow", "찾기/바꾸기"), "Ctrl+F", true, false},
    {"Searchnext", QT_TRANSLATE_NOOP("quarn::MainWindow", "다음찾기"), "F3", false, false},
    {"SearchProvious", QT_TRANSLATE_NOOP("quarn::MainWindow", "이전찾기"), "Shift+F3", false, false},
    {"SelectNormal", QT_TRANSLATE_NOOP("quarn::MainWindow", "보통선택"), "Ctrl+Shift+N", false, false},
    {"SelectLine", QT_TRANSLATE_NOOP("quarn::MainWindow", "라인영역선택"), "Ctrl+Shift+L", false, false},
    {"SelectColumn", QT_TRANSLATE_NOOP("quarn::MainWindow", "칼럼영역선택"), "Ctrl+Shift+C", false, false},
    {"SelectedRight", QT_TRANSLATE_NOOP("quarn::MainWindow", "선택영역 우로이동"), "Ctrl+Shift+I", false, false},
    {"SelectedLeft", QT_TRANSLATE_NOOP("quarn::MainWindow", "선택영역 좌로이동"), "Ctrl+Shift+U", false, false},
    {"SelectedUppercase", QT_TRANSLATE_NOOP("quarn::MainWindow", "대문자로..."), "Ctrl+U", false, false},
    {"SelectedLowercase", QT_TRANSLATE_NOOP("quarn::MainWindow", "소문자로..."), "Ctrl+L", false, false},
    {"WordWrap", QT_TRANSLATE_NOOP("quarn::MainWindow", "WordWrap  "), "Ctrl+K", true, false},
    {"Comment", QT_TRANSLATE_NOOP("quarn::MainWindow", "Comment Block"), "Ctrl+-", true, false},
    {"UnComment", QT_TRANSLATE_NOOP("quarn::MainWindow", "Un-Comment Block"), "Ctrl+=", true, false},
    {"SQLFormat", QT_TRANSLATE_NOOP("quarn::MainWindow", "SQL문 Formatting"), "Ctrl+Shift+F", true, false},
    {"SaveEdit", QT_TRANSLATE_NOOP("quarn::MainWindow", "저장"), "Ctrl+S", true, false},
    {"PrintEdit", QT_TRANSLATE_NOOP("quarn::MainWindow", "출력"), "", false, false},
    {"Describe", QT_TRANSLATE_NOOP("quarn::MainWindow", "테이블정보"), "F4", false, false},
    {"SQLScriptOpen", QT_TRANSLATE_NOOP("quarn::MainWindow", "SQL 실행창으로..."), "Shift+F4", false, false},
};

// One row per grid command. hint is either empty or "short|long" text, and addAction splits it
// into a tool tip and a status tip. button puts a holder on the edit tool bar.
struct GridActionDef {
  const char *name;
  const char *text;
  const char *shortcut;
  const char *hint;
  bool button;
};

// Row order sets the order of the grid menu and of gridActionNames_. Rows with an empty text in
// QT_TRANSLATE_NOOP position are plain captions that are passed through tr() unchanged.
const GridActionDef kGridActions[] = {
    {"SingleRowView", QT_TRANSLATE_NOOP("quarn::MainWindow", "데이터 한 레코드 보기"), "Ctrl+Alt+V",
     QT_TRANSLATE_NOOP("quarn::MainWindow", "한 레코드 보기| 그리드 데이터를 한 레코드씩 보기"), true},
    {"GridColumnSetup", QT_TRANSLATE_NOOP("quarn::MainWindow", "칼럼 선택"), "Ctrl+Alt+T",
     QT_TRANSLATE_NOOP("quarn::MainWindow", "칼럼 선택 (선택,폰트)"), true},
    {"ColumnSizeNormal", "Size of Normal (data or header)", "", "", false},
    {"ColumnSizetodata", "Size of data", "", "", false},
    {"ColumnSizetoheaders", "Size of headers", "", "", false},
    {"ColumnShowAll", "Show all", "", "", false},
    {"SecectRecCopy", QT_TRANSLATE_NOOP("quarn::MainWindow", "선택레코드 복사"), "Ctrl+Shift+C", "", true},
    {"SecectRecCopyHead", QT_TRANSLATE_NOOP("quarn::MainWindow", "선택레코드 복사(헤드포함)"), "Ctrl+Shift+H", "", true},
    {"ColumnDataCopy", QT_TRANSLATE_NOOP("quarn::MainWindow", "칼럼값 복사"), "Ctrl+C",
     QT_TRANSLATE_NOOP("quarn::MainWindow", "클립보드로 그리드 칼럼값 복사"), false},
    {"ColumnTitleCopy", QT_TRANSLATE_NOOP("quarn::MainWindow", "칼럼명 복사"), "Ctrl+H",
     QT_TRANSLATE_NOOP("quarn::MainWindow", "클립보드로 그리드 칼럼명 복사"), false},
    {"ColumnSum", QT_TRANSLATE_NOOP("quarn::MainWindow", "칼럼 합계"), "Ctrl+Alt+M",
     QT_TRANSLATE_NOOP("quarn::MainWindow", "그리드 칼럼의 데이터 합계"), true},
    {"ColumnRecordCount", QT_TRANSLATE_NOOP("quarn::MainWindow", "칼럼 레코드 건수"), "Ctrl+Alt+R",
     QT_TRANSLATE_NOOP("quarn::MainWindow", "그리드 칼럼의 레크드 건수(Null제외)"), true},
    {"GridOption", QT_TRANSLATE_NOOP("quarn::MainWindow", "그리드 옵션"), "", "", false},
    {"GridSort", QT_TRANSLATE_NOOP("quarn::MainWindow", "데이터 정렬"), "Ctrl+Alt+S", "", true},
    {"GridFilter", QT_TRANSLATE_NOOP("quarn::MainWindow", "데이터 필터"), "Ctrl+Alt+F", "", true},
    {"ColumnSearch", QT_TRANSLATE_NOOP("quarn::MainWindow", "데이터 칼럼에서 찾기"), "Ctrl+F", "", true},
    {"GridSave", QT_TRANSLATE_NOOP("quarn::MainWindow", "화면 화일로 저장(&xlsx,mdb,doc...)"), "Ctrl+S", "", true},
    {"SQL_Read", "SQL_Read", "Ctrl+Shift+F12", "", false},
};

// Shortcuts an editor command and a grid command share; the one of the
// focused kind keeps it so that the key is never ambiguous.
const char *const kSharedShortcuts[][3] = {
    {"StringCopy", "ColumnDataCopy", "Ctrl+C"},
    {"SaveEdit", "GridSave", "Ctrl+S"},
    {"SearchReplace", "ColumnSearch", "Ctrl+F"},
    {"SelectColumn", "SecectRecCopy", "Ctrl+Shift+C"},
};

// Walks up from the application's focus widget to the nearest ancestor that implements T, stopping
// before the active sub-window itself. It returns null when there is no active sub-window or the
// focus lies outside it. Example: focus in a line edit placed inside an editor control gives that
// editor.
template <typename T>
T *focusedIn(QMdiArea *mdi) {
  QMdiSubWindow *sub = mdi->activeSubWindow();
  QWidget *w = QApplication::focusWidget();
  if (!sub || !w || !sub->isAncestorOf(w))
    return nullptr;
  for (; w && w != sub; w = w->parentWidget())
    if (auto *t = dynamic_cast<T *>(w))
      return t;
  return nullptr;
}

// Stored colours are colour references; colorRefToRgb turns them into RGB before QColor is built.
QColor colorOf(quint32 ref) { return QColor::fromRgb(colorRefToRgb(ref)); }

} // namespace

// Creates the action and registers it in actions_ under name; a repeated name replaces the map
// entry. It is also added to the window itself, so its shortcut works even when no menu or tool
// bar shows it.
QAction *MainWindow::addAction(const QString &name, const QString &text, const QString &hint,
                              const QKeySequence &shortcut) {
  auto *a = new QAction(text, this);
  a->setObjectName(name);
  if (!shortcut.isEmpty())
    a->setShortcut(shortcut);
  if (!hint.isEmpty()) {
    // Hints are "short|long": the short part is the tool tip, the long one
    // goes to the status bar.
    int bar = hint.indexOf(QLatin1Char('|'));
    // Example: "환경 설정|프로그램 환경 설정" gives the tool tip "환경 설정" and the status tip "프로그램 환경 설정".
    // Without '|', both tips get the whole hint.
    a->setToolTip(bar < 0 ? hint : hint.left(bar));
    a->setStatusTip(bar < 0 ? hint : hint.mid(bar + 1));
  } else {
    // Without a hint, the status tip is the caption with mnemonic ampersands removed and trimmed,
    // so "종료(&Z)" becomes "종료(Z)".
    QString plain = text;
    plain.remove(QLatin1Char('&'));
    a->setStatusTip(plain.trimmed());
  }
  actions_.insert(name, a);
  QMainWindow::addAction(a);
  return a;
}

// Returns null for a name that was never registered. Callers use the result directly, so every
// name they pass must be one that createActions registers.
QAction *MainWindow::action(const QString &name) const { return actions_.value(name); }

// Must run before wireShellActions, createMenus and createToolBars. They look actions up by name
// and walk editorActionNames_ and gridActionNames_, which are filled here.
void MainWindow::createActions() {
  // Environment
  addAction(QStringLiteral("ENV"), tr("환경 설정(&W)"), tr("환경 설정|프로그램 환경 설정"));
  addAction(QStringLiteral("Printset"), tr("프린터 설정(&X)"), tr("프린터 설정"));
  addAction(QStringLiteral("PrintPage"), tr("출력 쪽설정(&Y)"), tr("출력 쪽설정"));
  addAction(QStringLiteral("Action_Default"), QStringLiteral("&Default"));
  addAction(QStringLiteral("Action_Korean"), QStringLiteral("&Korean"));
  addAction(QStringLiteral("Action_English"), QStringLiteral("&English"));
  addAction(QStringLiteral("Exits"), tr("종료(&Z)"), tr("종료|프로그램 종료"), QKeySequence(QStringLiteral("Alt+F4")));
  addAction(QStringLiteral("ScreenFont"), tr("화면 폰트"), tr("화면 폰트|화면 폰트 설정"));
  addAction(QStringLiteral("ScreenFontColor"), tr("화면 폰트색"), tr("화면 폰트색|화면 폰트 색상 설정"));

  for (const auto &d : kEditorActions) {
    QString name = QString::fromLatin1(d.name);
    // Editor actions get no hint, so their status tip comes from the caption.
    addAction(name, tr(d.text), {}, QKeySequence(QString::fromLatin1(d.shortcut)));
    editorActionNames_ << name;
  }
  for (const auto &d : kGridActions) {
    QString name = QString::fromLatin1(d.name);
    // *d.hint tests for an empty hint string; an empty hint is not passed through tr().
    addAction(name, tr(d.text), *d.hint ? tr(d.hint) : QString(), QKeySequence(QString::fromLatin1(d.shortcut)));
    gridActionNames_ << name;
  }
  // These four show a check mark. The Edit menu and editorFocused copy it from the focused editor.
  for (const char *n : {"WordWrap", "SelectNormal", "SelectLine", "SelectColumn"})
    action(QString::fromLatin1(n))->setCheckable(true);

  // Session
  addAction(QStringLiteral("Connect"), tr("연결하기(&X)"), tr("연결하기|데이터베이스 연결"),
            QKeySequence(QStringLiteral("Ctrl+Shift+S")));
  addAction(QStringLiteral("ReConnect"), tr("다시 연결하기(&Y)"), tr("다시 연결하기|현재 세션 다시 연결"),
            QKeySequence(QStringLiteral("Ctrl+Shift+R")));
  addAction(QStringLiteral("Disconnect"), tr("연결끊기(&Z)"), tr("연결끊기|현재 세션 연결 끊기"));
  addAction(QStringLiteral("StartTransaction"), QStringLiteral("Start Transaction"),
            tr("트랜젝션 시작|No AutoCommit 세션에서 트랜젝션 시작"));
  addAction(QStringLiteral("Rollback"), QStringLiteral("Rollback"), tr("Rollback|No AutoCommit 세션의 트랜젝션 Rollback"));
  addAction(QStringLiteral("Commit"), QStringLiteral("Commit"), tr("Commit|No AutoCommit 세션의 트랜젝션 Commit"));
  addAction(QStringLiteral("ChangePWD"), QStringLiteral("C&hange Password"), tr("비밀번호 변경"));
  // Each mode's enum value is stored as the action's data. The Optimizer Mode menu's aboutToShow
  // handler compares that data with the current link's mode to place the check.
  static const struct { const char *name; const char *text; OptimizerMode mode; } modes[] = {
      {"Default", "Default", OptimizerMode::Default},
      {"AllRows", "ALL_ROWS", OptimizerMode::AllRows},
      {"Choose", "CHOOSE", OptimizerMode::Choose},
      {"Rule", "RULE", OptimizerMode::Rule},
      {"FirstRows", "FIRST_ROWS", OptimizerMode::FirstRows},
      {"FirstRows1", "FIRST_ROWS_1", OptimizerMode::FirstRows1},
      {"FirstRows10", "FIRST_ROWS_10", OptimizerMode::FirstRows10},
      {"FirstRows100", "FIRST_ROWS_100", OptimizerMode::FirstRows100},
      {"FirstRows1000", "FIRST_ROWS_1000", OptimizerMode::FirstRows1000},
  };
  // An exclusive group, so at most one mode is checked at a time.
  optimizerGroup_ = new QActionGroup(this);
  optimizerGroup_->setExclusive(true);
  for (const auto &m : modes) {
    QAction *a = addAction(QString::fromLatin1(m.name), QString::fromLatin1(m.text));
    a->setCheckable(true);
    a->setData(int(m.mode));
    optimizerGroup_->addAction(a);
    OptimizerMode mode = m.mode;
    connect(a, &QAction::triggered, this, [this, mode] { setOptimizerMode(mode); });
  }

  // Objects, queries, DBA: the tool windows and the transfer dialogs.
  const struct { const char *name; const char *text; } kindTexts[] = {
      {"TableManager", QT_TR_NOOP("&Table 관리")},
      {"AllObjects", QT_TR_NOOP("All &object 관리")},
      {"SQLScript", "&SQL Script"},
      {"SQLHelps", "S&QL Help"},
      {"OracleSQLPlus", "&Oracle SQL*Plus"},
      {"SessionManager", QT_TR_NOOP("&Session 관리")},
      {"StorageManager", QT_TR_NOOP("S&torage 관리")},
      {"SecurityManagers", QT_TR_NOOP("S&ecurity 관리")},
      {"AWRADDMManager", QT_TR_NOOP("A&WR/ADDM 리포트 (Oracle10gR2 이상)")},
      {"DatabaseMonitor", QT_TR_NOOP("Data&base 모니터 (Oracle10gR2 이상)")},
      {"DatabaseInformation", QT_TR_NOOP("&Database 정보")},
      {"AuditorTool", QT_TR_NOOP("&Auditor Tool(감리 툴)")},
  };
  // Each name here has to be one that toolKindFromActionName recognises, because its result is
  // dereferenced for the icon and for the captured ToolKind.
  for (const auto &k : kindTexts) {
    QString name = QString::fromLatin1(k.name);
    auto kind = toolKindFromActionName(name);
    QAction *a = addAction(name, tr(k.text));
    a->setIcon(kindIcon(toolKindInfo(*kind).icon));
    ToolKind tk = *kind;
    connect(a, &QAction::triggered, this, [this, tk] { openToolWindow(tk); });
  }
  addAction(QStringLiteral("TableExport"), QStringLiteral("Table &Export (xls,xlsx,csv,mdb,doc,htm,xml)"));
  addAction(QStringLiteral("TableDefinition"), tr("테이블 명세서(&D)"),
            tr("테이블 명세서 출력(세로용지 낱장)|테이블 목록에서 [Ctrl]+마우스클릭 또는 [Shift]+상하화살표로 출력할 테이블를 선택하여 테이블명세서 출력 "));
  addAction(QStringLiteral("TableImport"), QStringLiteral("Table &Import (xls,xlsx,mdb) "));
  addAction(QStringLiteral("TableImport_TXT"), QStringLiteral("T&able Import (txt file)"));
  addAction(QStringLiteral("TableImport_Export"), QStringLiteral("Table Import/Export (&mdb)"));

  // Windows and help
  addAction(QStringLiteral("WindowCascadeItem"), tr("계단식(&X)"));
  addAction(QStringLiteral("WindowTileItem"), tr("가로정렬(&Y)"));
  addAction(QStringLiteral("WindowTileItemV"), tr("세로정렬(&Z)"));
  addAction(QStringLiteral("WindowArrangeItem"), QStringLiteral("&Arrange Icons"));
  addAction(QStringLiteral("WindowMinimizeItem"), QStringLiteral("&Minimize All"));
  addAction(QStringLiteral("Contents"), tr("프로그램 도움말(&X)"), tr("프로그램 도움말"));
  addAction(QStringLiteral("About"), tr("프로그램에 대하여(&Z)..."), tr("프로그램에 대하여"));
  addAction(QStringLiteral("SpecialChars"), tr("특수문자표"), tr("특수문자표|특수문자 입력"));

  // Icons for the function tool bar
  const struct { const char *name; const char *letters; QRgb color; } icons[] = {
      {"Connect", "C", 0xff1b5e20}, {"StartTransaction", "ST", 0xff455a64},
      {"Rollback", "RB", 0xffb71c1c}, {"Commit", "CM", 0xff2e7d32},
      {"Contents", "H", 0xff0277bd}, {"SpecialChars", "Ω", 0xff6d4c41},
      {"About", "i", 0xff546e7a}, {"Exits", "X", 0xff424242},
      {"ENV", "E", 0xff37474f}, {"Printset", "PR", 0xff37474f}, {"PrintPage", "PG", 0xff37474f},
      {"ScreenFont", "F", 0xff5c6bc0}, {"ScreenFontColor", "FC", 0xffab47bc},
  };
  // Each listed action gets a badge icon drawn from its letters on the given colour.
  for (const auto &i : icons)
    action(QString::fromLatin1(i.name))->setIcon(badgeIcon(QString::fromUtf8(i.letters), i.color));
  const struct { const char *name; const char *letters; } buttonLetters[] = {
      {"Undo", "↶"}, {"Redo", "↷"}, {"StringCut", "X"}, {"StringCopy", "C"}, {"StringPaste", "V"},
      {"SearchReplace", "F"}, {"WordWrap", "W"}, {"Comment", "/*"}, {"UnComment", "*/"},
      {"SQLFormat", "Fm"}, {"SaveEdit", "S"},
      {"SingleRowView", "1R"}, {"GridColumnSetup", "Co"}, {"SecectRecCopy", "RC"},
      {"SecectRecCopyHead", "RH"}, {"ColumnSum", "Σ"}, {"ColumnRecordCount", "#"},
      {"GridSort", "So"}, {"GridFilter", "Fi"}, {"ColumnSearch", "Fd"}, {"GridSave", "Sv"},
  };
  // Buttons are coloured by group: one colour for grid actions, another for editor actions.
  for (const auto &b : buttonLetters) {
    QString name = QString::fromLatin1(b.name);
    bool grid = gridActionNames_.contains(name);
    action(name)->setIcon(badgeIcon(QString::fromUtf8(b.letters), grid ? 0xff00897b : 0xff3949ab));
  }

  wireShellActions();
}

// Connects every action's trigger to its handler. It runs at the end of createActions, and mdi_
// must already exist for the window-arrangement connections.
void MainWindow::wireShellActions() {
  connect(action(QStringLiteral("Connect")), &QAction::triggered, this, [this] { connectSession(); });
  connect(action(QStringLiteral("ReConnect")), &QAction::triggered, this, [this] { reconnectSession(); });
  connect(action(QStringLiteral("Disconnect")), &QAction::triggered, this, [this] { disconnectSession(); });
  connect(action(QStringLiteral("StartTransaction")), &QAction::triggered, this, [this] { startTransaction(); });
  connect(action(QStringLiteral("Commit")), &QAction::triggered, this, [this] { commitTransaction(); });
  connect(action(QStringLiteral("Rollback")), &QAction::triggered, this, [this] { rollbackTransaction(); });
  connect(action(QStringLiteral("Exits")), &QAction::triggered, this, &QWidget::close);
  connect(action(QStringLiteral("About")), &QAction::triggered, this, &MainWindow::showAbout);
  connect(action(QStringLiteral("ScreenFont")), &QAction::triggered, this, &MainWindow::chooseScreenFont);
  connect(action(QStringLiteral("ScreenFontColor")), &QAction::triggered, this, &MainWindow::chooseScreenFontColor);
  connect(action(QStringLiteral("Printset")), &QAction::triggered, this, [this] {
    QPrintDialog dlg(printer(), this);
    dlg.exec();
  });
  connect(action(QStringLiteral("WindowCascadeItem")), &QAction::triggered, mdi_, &QMdiArea::cascadeSubWindows);
  // Example: a 600-pixel-high viewport with 4 sub-windows gives each a height of 150 at y = 0,
  // 150, 300 and 450. Pixels left over by the integer division stay unused at the bottom.
  connect(action(QStringLiteral("WindowTileItem")), &QAction::triggered, this, [this] {
    // Horizontal tiling: full-width windows stacked top to bottom.
    const auto list = mdi_->subWindowList();
    if (list.isEmpty())
      return;
    QRect area = mdi_->viewport()->rect();
    int h = area.height() / int(list.size());
    for (int i = 0; i < list.size(); ++i) {
      list[i]->showNormal();
      list[i]->setGeometry(0, i * h, area.width(), h);
    }
  });
  // Same as horizontal tiling, but dividing the width: 4 windows in 800 pixels are 200 wide at x =
  // 0, 200, 400 and 600.
  connect(action(QStringLiteral("WindowTileItemV")), &QAction::triggered, this, [this] {
    const auto list = mdi_->subWindowList();
    if (list.isEmpty())
      return;
    QRect area = mdi_->viewport()->rect();
    int w = area.width() / int(list.size());
    for (int i = 0; i < list.size(); ++i) {
      list[i]->showNormal();
      list[i]->setGeometry(i * w, 0, w, area.height());
    }
  });
  // Arrange Icons is mapped to Qt's own grid tiling.
  connect(action(QStringLiteral("WindowArrangeItem")), &QAction::triggered, mdi_, &QMdiArea::tileSubWindows);
  connect(action(QStringLiteral("WindowMinimizeItem")), &QAction::triggered, this, [this] {
    for (QMdiSubWindow *w : mdi_->subWindowList())
      w->showMinimized();
    // The activation handler is run again, since minimizing changes which window is effectively
    // shown.
    onSubWindowActivated(mdi_->activeSubWindow());
  });

  // Choosing a language stores the value and moves the check mark. Panel 5 notes that the change
  // only applies after a restart.
  languageGroup_ = new QActionGroup(this);
  languageGroup_->setExclusive(true);
  const struct { const char *name; QString value; } langs[] = {
      {"Action_Default", LanguageSetting::defaultValue()},
      {"Action_Korean", LanguageSetting::korean()},
      {"Action_English", LanguageSetting::english()},
  };
  for (const auto &l : langs) {
    QAction *a = action(QString::fromLatin1(l.name));
    a->setCheckable(true);
    languageGroup_->addAction(a);
    QString value = l.value;
    connect(a, &QAction::triggered, this, [this, value] {
      settingsStore().setLanguageValue(value);
      refreshLanguageChecks();
      status_->panel(5)->setText(tr("언어 설정은 다시 시작할 때 적용됩니다."));
    });
  }

  // Each action captures only its command name. The target control is found when the action fires,
  // from whatever has focus at that moment.
  for (const QString &name : editorActionNames_)
    connect(action(name), &QAction::triggered, this, [this, name] { routeEditorCommand(name); });
  for (const QString &name : gridActionNames_)
    connect(action(name), &QAction::triggered, this, [this, name] { routeGridCommand(name); });

  // Commands whose windows other parts provide run through handlers_.
  for (const char *n : {"PrintPage", "Contents", "ChangePWD", "TableExport", "TableDefinition", "TableImport",
                        "TableImport_TXT", "TableImport_Export", "SpecialChars"}) {
    QString name = QString::fromLatin1(n);
    // The handler is looked up when the action fires, so handlers installed later through
    // setCommandHandler take effect. A missing or empty handler does nothing.
    connect(action(name), &QAction::triggered, this, [this, name] {
      if (auto h = handlers_.value(name))
        h();
    });
  }
  // An empty page argument opens the settings dialog at its default page; GridOption passes the
  // grid page name instead.
  connect(action(QStringLiteral("ENV")), &QAction::triggered, this, [this] {
    if (settingsDialog_)
      settingsDialog_(this, QString());
  });
}

// Replaces any earlier handler for the name. Enabled states depend on handlers_, so they are
// recomputed at once.
void MainWindow::setCommandHandler(const QString &actionName, std::function<void()> handler) {
  handlers_.insert(actionName, std::move(handler));
  updateCommandStates();
}

// Both ENV and GridOption are enabled only while this function is set, so states are refreshed
// right away.
void MainWindow::setSettingsDialog(std::function<void(QWidget *, const QString &)> f) {
  settingsDialog_ = std::move(f);
  updateCommandStates();
}

// Needs createActions first. It creates languageMenu_, which createToolBars gives to the language
// button, and optimizerMenu_, which updateCommandStates enables. So it must also run before
// createToolBars.
void MainWindow::createMenus() {
  QMenuBar *mb = menuBar();
  auto add = [&](QMenu *m, const char *name) { m->addAction(action(QString::fromLatin1(name))); };

  QMenu *env = mb->addMenu(tr(" 환경설정(&C) "));
  add(env, "ENV");
  add(env, "Printset");
  add(env, "PrintPage");
  env->addSeparator();
  languageMenu_ = env->addMenu(tr("언어설정(&V)"));
  add(languageMenu_, "Action_Default");
  add(languageMenu_, "Action_Korean");
  add(languageMenu_, "Action_English");
  connect(languageMenu_, &QMenu::aboutToShow, this, &MainWindow::refreshLanguageChecks);
  env->addSeparator();
  add(env, "Exits");

  QMenu *edit = mb->addMenu(tr(" 에디트(&E) "));
  // The three selection-mode actions are grouped into one submenu where SelectNormal would stand;
  // SelectLine and SelectColumn are then skipped at their own places.
  for (const QString &n : editorActionNames_) {
    if (n == QLatin1String("SelectNormal")) {
      QMenu *sel = edit->addMenu(tr("선택영역 모드"));
      sel->setObjectName(QStringLiteral("SelectMode"));
      add(sel, "SelectNormal");
      add(sel, "SelectLine");
      add(sel, "SelectColumn");
      continue;
    }
    if (n == QLatin1String("SelectLine") || n == QLatin1String("SelectColumn"))
      continue;
    edit->addAction(action(n));
  }
  // Check marks are re-read from the focused editor each time the menu opens. With no editor
  // focused, all four are cleared.
  connect(edit, &QMenu::aboutToShow, this, [this] {
    IEditorCommands *ed = focusedIn<IEditorCommands>(mdi_);
    for (const char *n : {"WordWrap", "SelectNormal", "SelectLine", "SelectColumn"})
      action(QString::fromLatin1(n))->setChecked(ed && ed->editorCommandChecked(QString::fromLatin1(n)));
  });

  QMenu *grid = mb->addMenu(tr(" 그리드(&G) "));
  // ColumnSizeNormal's place holds a submenu with the three size commands and ColumnShowAll; those
  // four are skipped elsewhere.
  for (const QString &n : gridActionNames_) {
    if (n == QLatin1String("ColumnSizeNormal")) {
      QMenu *size = grid->addMenu(tr("칼럼 사이즈"));
      add(size, "ColumnSizeNormal");
      add(size, "ColumnSizetodata");
      add(size, "ColumnSizetoheaders");
      add(size, "ColumnShowAll");
      continue;
    }
    if (n.startsWith(QLatin1String("ColumnSize")) || n == QLatin1String("ColumnShowAll"))
      continue;
    grid->addAction(action(n));
  }

  QMenu *session = mb->addMenu(tr(" 세션(&S) "));
  add(session, "Connect");
  add(session, "ReConnect");
  add(session, "Disconnect");
  session->addSeparator();
  add(session, "StartTransaction");
  add(session, "Rollback");
  add(session, "Commit");
  session->addSeparator();
  optimizerMenu_ = session->addMenu(QStringLiteral("&Optimizer Mode"));
  for (QAction *a : optimizerGroup_->actions())
    optimizerMenu_->addAction(a);
  // Checks the action whose stored mode matches the current link's mode. With no current session
  // or no link, Default is checked.
  connect(optimizerMenu_, &QMenu::aboutToShow, this, [this] {
    auto *e = sessions_->current();
    OptimizerMode m = (e && e->link) ? e->link->optimizerMode() : OptimizerMode::Default;
    for (QAction *a : optimizerGroup_->actions())
      a->setChecked(a->data().toInt() == int(m));
  });
  session->addSeparator();
  add(session, "ChangePWD");

  QMenu *objects = mb->addMenu(tr(" 객체(&O) "));
  add(objects, "TableManager");
  add(objects, "TableDefinition");
  add(objects, "AllObjects");
  objects->addSeparator();
  add(objects, "TableExport");
  add(objects, "TableImport");
  add(objects, "TableImport_TXT");
  add(objects, "TableImport_Export");

  QMenu *query = mb->addMenu(tr(" 쿼리(&Q) "));
  add(query, "SQLScript");
  add(query, "SQLHelps");
  add(query, "OracleSQLPlus");

  QMenu *dba = mb->addMenu(QStringLiteral(" &DBA "));
  add(dba, "SessionManager");
  add(dba, "SecurityManagers");
  add(dba, "StorageManager");
  add(dba, "AWRADDMManager");
  add(dba, "DatabaseMonitor");
  add(dba, "DatabaseInformation");
  add(dba, "AuditorTool");

  QMenu *window = mb->addMenu(tr(" 창(&W) "));
  add(window, "WindowCascadeItem");
  add(window, "WindowTileItem");
  add(window, "WindowTileItemV");
  add(window, "WindowArrangeItem");
  add(window, "WindowMinimizeItem");

  QMenu *help = mb->addMenu(tr(" 도움말(&H) "));
  add(help, "Contents");
  add(help, "About");

  // Hovering over the menu bar keeps the language check marks in step with the stored setting.
  connect(mb, &QMenuBar::hovered, this, [this] { refreshLanguageChecks(); });
}

// Every bar is built by the same helper as a ThemedToolBar, which applyTheme relies on. The
// function bar has its own row; the break puts the edit, session, window and DB-Link bars on the
// next row.
void MainWindow::createToolBars() {
  auto bar = [&](const QString &name, const QString &title) {
    auto *t = new ThemedToolBar(title, this);
    addToolBar(t);
    t->setObjectName(name);
    t->setIconSize(QSize(20, 20));
    return t;
  };
  functionBar_ = bar(QStringLiteral("FunctionToolBar"), tr("기능화면 툴바"));
  for (const char *n : {"Connect", "StartTransaction", "Rollback", "Commit", "TableManager", "AllObjects",
                        "SQLScript", "SQLHelps", "OracleSQLPlus", "SessionManager", "SecurityManagers",
                        "StorageManager", "AWRADDMManager", "DatabaseMonitor", "DatabaseInformation",
                        "AuditorTool", "Contents", "SpecialChars", "About", "Exits"})
    functionBar_->addAction(action(QString::fromLatin1(n)));

  addToolBarBreak();
  editBar_ = bar(QStringLiteral("EditToolBar"), tr("편집 툴바"));
  for (const char *n : {"ENV", "Printset", "PrintPage", "ScreenFont", "ScreenFontColor"})
    editBar_->addAction(action(QString::fromLatin1(n)));
  // The language button opens the same languageMenu_ used by the Environment menu.
  auto *langButton = new QToolButton(editBar_);
  langButton->setText(tr("언어"));
  langButton->setToolTip(tr("언어 선택(다시 시작시 적용)"));
  langButton->setStatusTip(tr("언어 선택(다시 시작시 적용)"));
  langButton->setMenu(languageMenu_);
  langButton->setPopupMode(QToolButton::InstantPopup);
  langButton->setObjectName(QStringLiteral("LanguageButton"));
  editBar_->addWidget(langButton);
  editBar_->addSeparator();
  // Each command button sits in its own widget on the tool bar. The QAction that addWidget returns
  // controls that widget's visibility, and showEditButtons uses it.
  auto holder = [&](const QString &n) {
    auto *b = new QToolButton(editBar_);
    b->setDefaultAction(action(n));
    b->setAutoRaise(true);
    b->setIconSize(QSize(20, 20));
    return editBar_->addWidget(b);
  };
  // Holders are collected per group, so showEditButtons can show the editor buttons or the grid
  // buttons, one group at a time.
  for (const auto &d : kEditorActions)
    if (d.button)
      editorButtonHolders_ << holder(QString::fromLatin1(d.name));
  for (const auto &d : kGridActions)
    if (d.button)
      gridButtonHolders_ << holder(QString::fromLatin1(d.name));

  sessionBar_ = bar(QStringLiteral("SessionToolBar"), tr("세션 툴바"));
  sessionButton_ = new QToolButton(sessionBar_);
  sessionButton_->setObjectName(QStringLiteral("SessionButton"));
  // The session button opens the session menu just below itself.
  connect(sessionButton_, &QToolButton::clicked, this, [this] {
    sessionMenu_->popup(sessionButton_->mapToGlobal(QPoint(0, sessionButton_->height())));
  });
  sessionButton_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  sessionButton_->setIcon(connectionIcon(true));
  sessionBar_->addWidget(sessionButton_);
  disconnectButton_ = sessionBar_->addAction(tr("끊기"));
  disconnectButton_->setObjectName(QStringLiteral("DisconnectButton"));
  disconnectButton_->setToolTip(tr("세션 연결 끊기"));
  disconnectButton_->setStatusTip(tr("세션 연결 끊기"));
  connect(disconnectButton_, &QAction::triggered, this, [this] { disconnectSession(); });
  dbLinkButton_ = sessionBar_->addAction(QStringLiteral("DB-Link"));
  dbLinkButton_->setObjectName(QStringLiteral("DbLinkButton"));
  dbLinkButton_->setCheckable(true);
  dbLinkButton_->setToolTip(tr("DB-Link 연결 보기"));
  dbLinkButton_->setStatusTip(tr("DB-Link 연결 보기"));
  // The check state of the DB-Link button drives whether the DB-Link bar is shown.
  connect(dbLinkButton_, &QAction::toggled, this, &MainWindow::setDbLinkBarShown);

  windowBar_ = bar(QStringLiteral("WindowToolBar"), tr("윈도우 툴바"));
  windowButton_ = new QToolButton(windowBar_);
  windowButton_->setObjectName(QStringLiteral("WindowButton"));
  // The window button opens executeMenu_ just below itself.
  connect(windowButton_, &QToolButton::clicked, this, [this] {
    executeMenu_->popup(windowButton_->mapToGlobal(QPoint(0, windowButton_->height())));
  });
  windowButton_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  windowBar_->addWidget(windowButton_);
  closeButton_ = windowBar_->addAction(tr("닫기"));
  closeButton_->setObjectName(QStringLiteral("CloseButton"));
  closeButton_->setToolTip(tr("기능화면 닫기"));
  closeButton_->setStatusTip(tr("기능화면 닫기"));
  connect(closeButton_, &QAction::triggered, this, [this] { closeActiveToolWindow(); });

  dbLinkBar_ = bar(QStringLiteral("DbLinkToolBar"), QStringLiteral("DB-Link"));
  // The combo is editable, but NoInsert keeps typed text out of the list. Choosing an entry goes
  // to chooseDbLink, and finishing an edit goes to dbLinkCloseUp. Both are muted while
  // dbLinkUpdating_ is set. The bar starts hidden.
  dbLinkCombo_ = new QComboBox(dbLinkBar_);
  dbLinkCombo_->setObjectName(QStringLiteral("DbLinkCombo"));
  dbLinkCombo_->setEditable(true);
  dbLinkCombo_->setInsertPolicy(QComboBox::NoInsert);
  dbLinkCombo_->setMaxVisibleItems(10);
  dbLinkCombo_->setMinimumWidth(260);
  dbLinkCombo_->addItem(DbLinkChoice::myDatabase());
  dbLinkBar_->addWidget(dbLinkCombo_);
  connect(dbLinkCombo_, &QComboBox::activated, this, [this](int i) {
    if (!dbLinkUpdating_)
      chooseDbLink(dbLinkCombo_->itemText(i));
  });
  connect(dbLinkCombo_->lineEdit(), &QLineEdit::editingFinished, this, [this] {
    if (!dbLinkUpdating_)
      dbLinkCloseUp(dbLinkCombo_->currentText());
  });
  dbLinkBar_->hide();
}

// A new menu is built on each request, with one check box per bar showing its current visibility.
// The DB-Link bar is left out; its button on the session bar controls it.
QMenu *MainWindow::createPopupMenu() {
  auto *m = new QMenu(this);
  const struct { QToolBar *bar; QString text; } bars[] = {
      {functionBar_, tr("기능화면 툴바")}, {editBar_, tr("편집 툴바")},
      {sessionBar_, tr("세션 툴바")}, {windowBar_, tr("윈도우 툴바")},
  };
  for (const auto &b : bars) {
    QAction *a = m->addAction(b.text);
    a->setCheckable(true);
    a->setChecked(b.bar->isVisible());
    QToolBar *tb = b.bar;
    connect(a, &QAction::toggled, tb, &QWidget::setVisible);
  }
  return m;
}

// Uses six panels: 1 shows the session, 2 the commit mode, 3 cached updates, 4 the busy message
// and 5 hints. BusyState signals drive the progress bar and panel 4.
void MainWindow::createStatusBar() {
  status_ = new MainStatusBar(this);
  setStatusBar(status_);
  for (int i = 0; i < 6; ++i)
    panels_[i] = status_->panel(i);
  progress_ = status_->progress();
  panels_[1]->setText(QStringLiteral("Disconnected"));
  panels_[2]->setText(QStringLiteral("CommitMode"));
  panels_[3]->setText(QStringLiteral("CachedUpdate"));
  connect(status_, &MainStatusBar::doubleClicked, this, [this] {
    if (settingsDialog_)
      settingsDialog_(this, QString());
  });
  connect(&busy_, &BusyState::positionChanged, progress_, &QProgressBar::setValue);
  connect(&busy_, &BusyState::visibleChanged, progress_, &QWidget::setVisible);
  connect(&busy_, &BusyState::messageChanged, panels_[4], &QLabel::setText);
  // Events are processed without user input, so the window can repaint during long work while
  // clicks and keys stay queued.
  connect(&busy_, &BusyState::processEventsRequested, this,
          [] { QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents); });
}

// Returns an empty string for a panel index outside 0..5 or a panel not yet created.
QString MainWindow::statusPanelText(int panel) const {
  return panel >= 0 && panel < 6 && panels_[panel] ? panels_[panel]->text() : QString();
}

// Status tips go to panel 5, and true is returned so QMainWindow does not also show them as its
// status message. An empty tip, sent when the pointer leaves, clears the panel.
bool MainWindow::event(QEvent *e) {
  if (e->type() == QEvent::StatusTip) {
    // The application hint goes to panel 5, keeping the other panels in view.
    if (panels_[5])
      panels_[5]->setText(static_cast<QStatusTipEvent *>(e)->tip());
    return true;
  }
  return QMainWindow::event(e);
}

// Shows exactly one group of buttons: the editor group when editor is true, otherwise the grid
// group.
void MainWindow::showEditButtons(bool editor) {
  editButtonsShown_ = editor;
  for (QAction *h : editorButtonHolders_)
    h->setVisible(editor);
  for (QAction *h : gridButtonHolders_)
    h->setVisible(!editor);
}

// Remembers the editor as the position source and copies its WordWrap state. It hides the grid
// navigator, then refreshes the position text and command states.
void MainWindow::editorFocused(QObject *editor) {
  showEditButtons(true);
  lastPositionSource_ = editor;
  if (auto *ed = dynamic_cast<IEditorCommands *>(editor))
    action(QStringLiteral("WordWrap"))->setChecked(ed->editorCommandChecked(QStringLiteral("WordWrap")));
  if (positionPanel_)
    positionPanel_->setNavigator(false, false);
  updatePositionPanel();
  updateCommandStates();
}

// Only grids become the wheel target. The navigator is shown when the object implements
// IGridCommands, and its insert and delete buttons follow allowsInsertDelete.
void MainWindow::gridFocused(QObject *grid) {
  showEditButtons(false);
  lastPositionSource_ = grid;
  wheelTarget_ = grid;
  auto *g = dynamic_cast<IGridCommands *>(grid);
  if (positionPanel_)
    positionPanel_->setNavigator(g != nullptr, g && g->allowsInsertDelete());
  updatePositionPanel();
  updateCommandStates();
}

// Position changes from anything other than the last focused control are ignored.
void MainWindow::positionChanged(QObject *source) {
  if (source && source == lastPositionSource_)
    updatePositionPanel();
}

// Shows line, column and count for an editor, or record number and count for a grid with open
// data. In any other case the text is empty.
void MainWindow::updatePositionPanel() {
  if (!positionPanel_)
    return;
  QObject *src = lastPositionSource_;
  QString text;
  if (auto *ed = dynamic_cast<IEditorCommands *>(src)) {
    qint64 line = 0, col = 0, count = 0;
    ed->editorPosition(&line, &col, &count);
    text = editorPositionText(line, col, count);
  } else if (auto *g = dynamic_cast<IGridCommands *>(src)) {
    if (g->isDataOpen())
      text = gridPositionText(g->recordNumber(), g->recordCount());
  }
  positionPanel_->setText(text);
  // Pins the panel to the top right of the tool window area with a 2-pixel margin. Example: an
  // area 800 wide and a panel 200 wide give x = 598; x never goes below 0.
  positionPanel_->move(qMax(0, mdi_->width() - positionPanel_->width() - 2), 2);
}

// Returns at once until actions exist, since handlers and the settings dialog can be set earlier.
// Otherwise it recomputes every action's enabled state and the owner of each shared shortcut from
// the current focus.
void MainWindow::updateCommandStates() {
  if (actions_.isEmpty())
    return;
  QWidget *focus = QApplication::focusWidget();
  QMdiSubWindow *sub = mdi_->activeSubWindow();
  bool focusInTool = focus && sub && sub->isAncestorOf(focus);
  IEditorCommands *ed = focusedIn<IEditorCommands>(mdi_);
  IGridCommands *grid = focusedIn<IGridCommands>(mdi_);
  for (const auto &d : kEditorActions) {
    QString n = QString::fromLatin1(d.name);
    // A focused editor decides for itself. Without one, only fallback commands are enabled, and
    // only while focus is somewhere inside the active tool window.
    bool on = ed ? ed->handlesEditorCommand(n) : (d.fallback && focusInTool);
    // Save is cross-mapped: with only a grid focused, SaveEdit follows the grid's GridSave, and
    // the check below does the reverse.
    if (!ed && grid && n == QLatin1String("SaveEdit"))
      on = grid->handlesGridCommand(QStringLiteral("GridSave"));
    action(n)->setEnabled(on);
  }
  for (const auto &d : kGridActions) {
    QString n = QString::fromLatin1(d.name);
    bool on = grid ? grid->handlesGridCommand(n) : false;
    if (!grid && ed && n == QLatin1String("GridSave"))
      on = ed->handlesEditorCommand(QStringLiteral("SaveEdit"));
    if (n == QLatin1String("GridOption"))
      on = bool(settingsDialog_);
    action(n)->setEnabled(on);
  }
  for (const auto &s : kSharedShortcuts) {
    QAction *edA = action(QString::fromLatin1(s[0]));
    QAction *gridA = action(QString::fromLatin1(s[1]));
    QKeySequence key(QString::fromLatin1(s[2]));
    // The grid takes a shared key only when a grid is focused and no editor is. Example: Ctrl+C
    // goes to ColumnDataCopy in a bare grid, and to StringCopy otherwise, even with nothing
    // focused. This matches the editor-first order of routeEditorCommand.
    bool gridOwns = grid && !ed;
    edA->setShortcut(gridOwns ? QKeySequence() : key);
    gridA->setShortcut(gridOwns ? key : QKeySequence());
  }
  action(QStringLiteral("ENV"))->setEnabled(bool(settingsDialog_));
  for (auto it = handlers_.constBegin(); it != handlers_.constEnd(); ++it)
    if (QAction *a = action(it.key()))
      a->setEnabled(bool(it.value()));
  // These nine commands are enabled only when a non-empty handler is installed. The session check
  // below can still switch off the table commands.
  for (const char *n : {"PrintPage", "Contents", "ChangePWD", "TableExport", "TableDefinition", "TableImport",
                        "TableImport_TXT", "TableImport_Export", "SpecialChars"})
    action(QString::fromLatin1(n))->setEnabled(bool(handlers_.value(QString::fromLatin1(n))));
  bool haveSession = !sessions_->isEmpty();
  // The table commands work on the current session's tables.
  for (const char *n : {"TableExport", "TableDefinition", "TableImport", "TableImport_TXT"})
    if (!haveSession)
      action(QString::fromLatin1(n))->setEnabled(false);
  // SQL help is always available; every other tool window needs at least one session.
  for (int i = 0; i < kToolKindCount; ++i) {
    const auto &k = allToolKinds()[i];
    action(QString::fromLatin1(k.actionName))->setEnabled(k.kind == ToolKind::SQLHelp || haveSession);
  }
  action(QStringLiteral("ReConnect"))->setEnabled(haveSession);
  action(QStringLiteral("Disconnect"))->setEnabled(haveSession);
  optimizerMenu_->setEnabled(haveSession);
}

// A focused editor gets the command even when it does not handle it; then nothing happens.
// Otherwise a focused grid may take it, with SaveEdit renamed to GridSave. If neither acts, a
// standard key chord is sent to the focused control.
void MainWindow::routeEditorCommand(const QString &name) {
  if (IEditorCommands *ed = focusedIn<IEditorCommands>(mdi_)) {
    if (ed->handlesEditorCommand(name))
      ed->runEditorCommand(name);
    return;
  }
  if (IGridCommands *grid = focusedIn<IGridCommands>(mdi_)) {
    QString gridName = name == QLatin1String("SaveEdit") ? QStringLiteral("GridSave") : name;
    if (grid->handlesGridCommand(gridName)) {
      grid->runGridCommand(gridName);
      return;
    }
  }
  routeFallbackKey(name);
}

// A focused grid gets the command even when it does not handle it. Without one, GridSave becomes
// the editor's SaveEdit, and GridOption opens the settings dialog on the grid page.
void MainWindow::routeGridCommand(const QString &name) {
  if (IGridCommands *grid = focusedIn<IGridCommands>(mdi_)) {
    if (grid->handlesGridCommand(name))
      grid->runGridCommand(name);
    return;
  }
  if (name == QLatin1String("GridSave"))
    if (IEditorCommands *ed = focusedIn<IEditorCommands>(mdi_))
      if (ed->handlesEditorCommand(QStringLiteral("SaveEdit")))
        ed->runEditorCommand(QStringLiteral("SaveEdit"));
  if (name == QLatin1String("GridOption") && settingsDialog_)
    settingsDialog_(this, QStringLiteral(" 그리드 "));
}

// Does nothing unless focus lies inside the active tool window. Only the six fallback names map to
// a chord, for example Redo to Ctrl+Shift+Z and ClearAll to a plain Delete; any other name sends
// nothing.
void MainWindow::routeFallbackKey(const QString &name) {
  QWidget *focus = QApplication::focusWidget();
  QMdiSubWindow *sub = mdi_->activeSubWindow();
  if (!focus || !sub || !sub->isAncestorOf(focus))
    return;
  int key = 0;
  Qt::KeyboardModifiers mods = Qt::ControlModifier;
  if (name == QLatin1String("Undo")) key = Qt::Key_Z;
  else if (name == QLatin1String("Redo")) { key = Qt::Key_Z; mods |= Qt::ShiftModifier; }
  else if (name == QLatin1String("StringCut")) key = Qt::Key_X;
  else if (name == QLatin1String("StringCopy")) key = Qt::Key_C;
  else if (name == QLatin1String("StringPaste")) key = Qt::Key_V;
  else if (name == QLatin1String("SelectAll")) key = Qt::Key_A;
  else if (name == QLatin1String("ClearAll")) { key = Qt::Key_Delete; mods = Qt::NoModifier; }
  if (!key)
    return;
  // Delivered straight to the control, so the main window's shortcuts do not
  // see the chord a second time.
  QKeyEvent press(QEvent::KeyPress, key, mods);
  QKeyEvent release(QEvent::KeyRelease, key, mods);
  QCoreApplication::sendEvent(focus, &press);
  QCoreApplication::sendEvent(focus, &release);
}

// Any stored value other than the Korean or English one checks Default; the exclusive group clears
// the other two.
void MainWindow::refreshLanguageChecks() {
  QString v = settingsStore().languageValue();
  QString name = v == LanguageSetting::korean()    ? QStringLiteral("Action_Korean")
                 : v == LanguageSetting::english() ? QStringLiteral("Action_English")
                                                   : QStringLiteral("Action_Default");
  action(name)->setChecked(true);
}

// A cancelled dialog changes nothing. The current text colour is kept.
void MainWindow::chooseScreenFont() {
  bool ok = false;
  QFont f = QFontDialog::getFont(&ok, font(), this, tr("화면 폰트"));
  if (!ok)
    return;
  applyScreenFont(f, palette().color(QPalette::WindowText));
}

// A cancelled colour dialog returns an invalid colour, and nothing changes.
void MainWindow::chooseScreenFontColor() {
  QColor c = QColorDialog::getColor(palette().color(QPalette::WindowText), this, tr("화면 폰트색"));
  if (!c.isValid())
    return;
  applyScreenFont(font(), c);
}

// Applies the font and text colour to the main window, to each sub-window's font and to each
// content widget's palette. With save false, it stops there. Otherwise it stores the font and
// shows any error the settings object reports.
void MainWindow::applyScreenFont(const QFont &f, const QColor &color, bool save) {
  setFont(f);
  QPalette pal = palette();
  pal.setColor(QPalette::WindowText, color);
  setPalette(pal);
  for (QMdiSubWindow *w : mdi_->subWindowList()) {
    w->setFont(f);
    if (w->widget()) {
      QPalette wp = w->widget()->palette();
      wp.setColor(QPalette::WindowText, color);
      w->widget()->setPalette(wp);
    }
  }
  if (!save)
    return;
  Settings &s = settingsStore();
  s.setFont(FontRole::Screen, fromQFont(f, color));   // saved and announced by the settings object
  if (!s.errorString().isEmpty())
    prompter_->error(this, tr("환경설정"), s.errorString());
}

void MainWindow::applyTheme(int theme) {
  QPalette pal = QApplication::palette();
  // Alpha is masked off before conversion, so only the RGB part becomes the colour reference.
  quint32 window = rgbToColorRef(pal.color(QPalette::Base).rgb() & 0xFFFFFF);
  quint32 face = rgbToColorRef(pal.color(QPalette::Button).rgb() & 0xFFFFFF);
  // A saved theme colour takes priority; without one, the platform's Base colour is used as the
  // custom colour.
  quint32 custom = settings_.hasThemeColor ? settings_.themeColor : window;
  ThemeColors c = themeColors(theme, custom, window, face);
  // The cast holds because createToolBars builds every one of these bars as a ThemedToolBar.
  for (QToolBar *t : {functionBar_, editBar_, sessionBar_, windowBar_, dbLinkBar_})
    static_cast<ThemedToolBar *>(t)->setGradient(colorOf(c.gradientStart), colorOf(c.gradientEnd));
  QPalette mp = palette();
  mp.setColor(QPalette::Window, colorOf(c.host));
  setPalette(mp);
  QPalette mbp = menuBar()->palette();
  mbp.setColor(QPalette::Window, colorOf(c.host));
  mbp.setColor(QPalette::Button, colorOf(c.host));
  menuBar()->setPalette(mbp);
  // Without autofill, the menu bar would not paint the Window colour set in its palette.
  menuBar()->setAutoFillBackground(true);
  // The tool window area keeps the platform's own background.
  QPalette ap = mdi_->palette();
  ap.setColor(QPalette::Window, QApplication::palette().color(QPalette::Window));
  mdi_->setPalette(ap);
}

// Created on first use and owned by the window. The same printer is reused by every later print
// dialog.
QPrinter *MainWindow::printer() {
  if (!printer_)
    printer_ = std::make_unique<QPrinter>();
  return printer_.get();
}

// Lists each open session by name and trimmed caption. The list is left out when there are no
// sessions.
void MainWindow::showAbout() {
  QDialog dlg(this);
  dlg.setWindowTitle(tr("프로그램에 대하여"));
  auto *v = new QVBoxLayout(&dlg);
  auto *title = new QLabel(QStringLiteral("<h2>Quarn V1.0</h2>"), &dlg);
  v->addWidget(title);
  v->addWidget(new QLabel(tr("Oracle 데이터베이스 개발자와 관리자를 위한 데스크톱 클라이언트"), &dlg));
  v->addWidget(new QLabel(QStringLiteral("Qt %1").arg(QString::fromLatin1(qVersion())), &dlg));
  QStringList open;
  for (const auto &e : sessions_->entries())
    open << e->name + QStringLiteral("  ") + e->caption.trimmed();
  if (!open.isEmpty())
    v->addWidget(new QLabel(tr("연결된 세션") + QStringLiteral(":\n") + open.join(QLatin1Char('\n')), &dlg));
  auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok, &dlg);
  connect(buttons, &QDialogButtonBox::accepted, &dlg, &QDialog::accept);
  v->addWidget(buttons);
  dlg.exec();
}

} // namespace quarn
