// The SQL window itself: its layout, result page tabs, shortcuts, editor
// tabs, messages and closing. Running statements is in
// SqlWindowStatements.cpp, the result page's commands in
// SqlWindowResults.cpp, SQL files and backups in SqlWindowFiles.cpp.
#include "workbench/SqlWindow.h"

#include "db/Query.h"
#include "db/Session.h"
#include "grid/ResultGrid.h"
#include "transfer/ExportDialog.h"
#include "workbench/PlanPages.h"
#include "workbench/SqlEditor.h"
#include "workbench/SqlFilePage.h"
#include "workbench/core/CompletionCatalog.h"

#include <Qsci/qsciscintilla.h>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCloseEvent>
#include <QDir>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QItemSelectionModel>
#include <utility>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QActionGroup>
#include <QMenu>
#include <QMessageBox>
#include <QProgressBar>
#include <QShortcut>
#include <QSplitter>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace quarn {

namespace {
const QStringList &resultPageCaptions() {
  static const QStringList c = {"SQL 파일 ", "SQL 생성 ", "이전 SQL ", "내 SQL ", "실행 데이터 ", "실행 스크립트 ",
                                "DBMS Output", "실행 계획", "SQL 튜닝어드바이저", "AWR 리포트", "SQL 변환 "};
  return c;
}
} // namespace

SqlWindow::SqlWindow(const QString &sessionName, Session *session, QWidget *parent)
    : QWidget(parent), sessionName_(sessionName), session_(session) {
  setObjectName(sessionName + QStringLiteral("RunQuery"));
  setWindowTitle(QStringLiteral("SQL Script (") + sessionName + QLatin1Char(')'));
  setAttribute(Qt::WA_DeleteOnClose, false);
  const WorkbenchSettings &s = WorkbenchSettings::instance();
  useExecutingWindow_ = s.executingWindow;
  openDir_ = QDir(s.sqlPath).exists() && !s.sqlPath.isEmpty() ? s.sqlPath : QCoreApplication::applicationDirPath();
  backupDir_ = QCoreApplication::applicationDirPath() + QStringLiteral("/SQLBACK");
  tableNameFn_ = [this] {
    bool ok = false;
    const QString n = QInputDialog::getText(this, tr("테이블 복사"), tr("새 테이블 이름"), QLineEdit::Normal,
                                            QStringLiteral("SQL문 실행결과"), &ok);
    return ok ? n.trimmed() : QString();
  };
  aux_ = new Query(session, this);
  scriptSql_ = new Query(session, this);
  plsql_ = new Query(session, this);
  buildUi();
  installShortcuts();
  addTab();
}

SqlWindow::~SqlWindow() {
  for (auto &t : tabs_)
    if (t->query)
      t->query->close();
}

void SqlWindow::setUseExecutingWindow(bool on) { useExecutingWindow_ = on; }

// ---------------------------------------------------------------- UI

void SqlWindow::buildUi() {
  auto *top = new QVBoxLayout(this);
  top->setContentsMargins(0, 0, 0, 0);
  top->setSpacing(0);

  auto *bar = new QToolBar(this);
  bar->setObjectName(QStringLiteral("RunToolBar"));
  bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
  auto act = [&](const QString &text, const QString &hint, auto slot) {
    QAction *a = bar->addAction(text);
    a->setToolTip(hint.section(QLatin1Char('|'), 0, 0));
    a->setStatusTip(hint.section(QLatin1Char('|'), -1));
    connect(a, &QAction::triggered, this, slot);
    return a;
  };
  act(QStringLiteral("Current"), tr("커서 있는 문장 실행 (F5)"), &SqlWindow::runCurrent);
  act(QStringLiteral("Selected"), tr("선택된 문장 실행 (F6)"), &SqlWindow::runSelected);
  act(QStringLiteral("Scripts"), tr("모든 문장 실행 (F7)"), &SqlWindow::runScripts);
  act(QStringLiteral("PL/SQL"), tr("PL/SQL 컴파일 or 실행(F8)|선택된 문장이나 전체 PL/SQL 컴파일 or 실행"), &SqlWindow::runPlSql);
  QAction *planAction = act(QStringLiteral("Plan"), tr("PLAN 실행 (F9)|커서가 있는 문장이나 선택된 문장의 PLAN 실행"), &SqlWindow::runPlan);
  {
    // The optimizer mode the plan is made under, set on this window's session.
    auto *modes = new QMenu(this);
    auto *group = new QActionGroup(modes);
    for (const char *m : {"Default", "ALL_ROWS", "CHOOSE", "RULE", "FIRST_ROWS", "FIRST_ROWS_1", "FIRST_ROWS_10", "FIRST_ROWS_100",
                          "FIRST_ROWS_1000"}) {
      const QString mode = QString::fromLatin1(m);
      QAction *a = modes->addAction(mode);
      a->setCheckable(true);
      a->setChecked(session_ && (session_->optimizerMode() == mode || (mode == u"Default" && session_->optimizerMode().isEmpty())));
      group->addAction(a);
      connect(a, &QAction::triggered, this, [this, mode] {
        if (!session_)
          return;
        try {
          session_->setOptimizerMode(mode == u"Default" ? QString() : mode);
        } catch (const DbException &e) {
          showMessage(tr("SQL실행 에라"), e.message());
        }
      });
    }
    planAction->setMenu(modes);
    if (auto *b = qobject_cast<QToolButton *>(bar->widgetForAction(planAction)))
      b->setPopupMode(QToolButton::MenuButtonPopup);
  }
  act(QStringLiteral("AWR"),
      tr("Automatic Workload Repository(AWR) SQL Report|AWR SQL 리포트 보기 (Oracle 10g R2이상과  GRANT SELECT_CATALOG_ROLE TO User; "
         "GRANT EXECUTE ON SYS.DBMS_WORKLOAD_REPOSITORY TO User;)"),
      &SqlWindow::runAwrSqlReport)
      ->setObjectName(QStringLiteral("AwrSqlReport"));
  bar->addSeparator();

  // Tool bar buttons never take the keyboard focus (as the tool bar's own
  // don't): typing belongs to the editor.
  auto *openButton = new QToolButton(bar);
  openButton->setFocusPolicy(Qt::NoFocus);
  openButton->setText(tr("열기"));
  openButton->setPopupMode(QToolButton::MenuButtonPopup);
  openMenu_ = new QMenu(openButton);
  openButton->setMenu(openMenu_);
  connect(openButton, &QToolButton::clicked, this, [this] { openFileDialog(OpenMode::NewTab); });
  bar->addWidget(openButton);
  refreshRecentMenu();
  act(tr("저장"), tr("SQL파일 저장 (Ctrl+S)"), &SqlWindow::saveFile);
  act(tr("다른이름으로 저장"), tr("다른이름으로 저장"), &SqlWindow::saveFileAs);
  act(tr("편집탭 추가"), tr("새 SQL창 열기"), [this] { addTab(); });
  act(tr("편집탭 삭제"), tr("현재 SQL창 닫기"), [this] { closeTab(currentIndex()); });
  act(tr("파라메터값입력"), tr("파라메터값입력 (Ctrl+P)"), &SqlWindow::prepareParameters);
  bar->addSeparator();
  cancelButton_ = new QToolButton(bar);
  cancelButton_->setFocusPolicy(Qt::NoFocus);
  cancelButton_->setText(tr(" 실행취소"));
  cancelButton_->setObjectName(QStringLiteral("CancelRun"));
  connect(cancelButton_, &QToolButton::clicked, this, &SqlWindow::cancelRun);
  cancelAction_ = bar->addWidget(cancelButton_);
  cancelAction_->setVisible(false);
  schemaBox_ = new QComboBox(bar);
  schemaBox_->setObjectName(QStringLiteral("CurrentSchema"));
  schemaBox_->setToolTip(QStringLiteral("Current Schema"));
  schemaBox_->setMinimumContentsLength(12);
  schemaBox_->setFocusPolicy(Qt::ClickFocus);
  bar->addWidget(schemaBox_);
  timingLabel_ = new QLabel(QStringLiteral(" 00:00:00.00 "), bar);
  timingLabel_->setObjectName(QStringLiteral("실행시간"));
  timingLabel_->setToolTip(tr("실행 소요 시간(시:분:초.1/100)"));
  timingLabel_->setFrameShape(QFrame::StyledPanel);
  bar->addWidget(timingLabel_);
  top->addWidget(bar);

  splitter_ = new QSplitter(Qt::Vertical, this);
  pc_ = new QTabWidget(splitter_);
  pc_->setObjectName(QStringLiteral("PC"));
  pc_->setToolTip(QStringLiteral("Ctrl+W : Next Tabsheet,   Ctrl+Q : Back Tabsheet"));
  pc_->setDocumentMode(true);
  connect(pc_, &QTabWidget::currentChanged, this, &SqlWindow::tabChanged);

  pages_ = new QTabWidget(splitter_);
  pages_->setObjectName(QStringLiteral("ResultPages"));
  for (const QString &c : resultPageCaptions()) {
    QWidget *w = nullptr;
    if (c == u"SQL 파일 ") {
      filePage_ = new SqlFilePage(pages_);
      if (!openDir_.isEmpty())
        filePage_->setFolder(openDir_);
      connect(filePage_, &SqlFilePage::fileActivated, this, [this](const QString &p) { openFile(p, OpenMode::NewTab); });
      w = filePage_;
    } else if (c == u"실행 데이터 ") {
      w = new QWidget(pages_);
    } else if (c == u"실행 스크립트 ") {
      w = new QWidget(pages_);
      auto *lay = new QVBoxLayout(w);
      lay->setContentsMargins(0, 0, 0, 0);
      enterBox_ = new QCheckBox(tr("SQL문 Enter값 적용"), w);
      logStack_ = new QStackedWidget(w);
      lay->addWidget(enterBox_);
      lay->addWidget(logStack_);
    } else {
      w = new QWidget(pages_);
    }
    w->setObjectName(c.trimmed());
    pages_->addTab(w, c);
  }
  buildResultPage();
  buildToolPages();
  buildAidPages();
  buildAwrPage();
  auto *plans = new PlanPages(this, session_, pages_, resultPage(QStringLiteral("실행 계획")), resultPage(QStringLiteral("SQL 튜닝어드바이저")),
                              [this](const QString &caption, const QString &text) { showMessage(caption, text); });
  connect(this, &SqlWindow::planRequested, plans, &PlanPages::explain);
  connect(this, &SqlWindow::tuningRequested, plans, &PlanPages::tune);
  splitter_->setStretchFactor(0, 1);
  splitter_->setStretchFactor(1, 1);
  splitter_->setSizes({WorkbenchSettings::instance().editorHeight, 300});
  top->addWidget(splitter_);

  auto *statusRow = new QHBoxLayout;
  statusRow->setContentsMargins(4, 1, 4, 1);
  progress_ = new QProgressBar(this);
  progress_->setRange(0, 100);
  progress_->setMaximumWidth(160);
  progress_->setMaximumHeight(14);
  progress_->setVisible(false);
  status_ = new QLabel(this);
  statusRow->addWidget(progress_);
  statusRow->addWidget(status_, 1);
  top->addLayout(statusRow);
  pages_->setCurrentIndex(resultPageCaptions().indexOf(QStringLiteral("실행 데이터 ")));
}

QWidget *SqlWindow::resultPage(const QString &caption) const {
  const int i = resultPageCaptions().indexOf(caption);
  return i < 0 ? nullptr : pages_->widget(i);
}

QString SqlWindow::currentResultPage() const { return pages_->tabText(pages_->currentIndex()); }

void SqlWindow::showResultPage(int number) {
  if (number >= 1 && number <= 10)
    pages_->setCurrentIndex(number - 1);
}

void SqlWindow::installShortcuts() {
  auto sc = [this](const QKeySequence &k, auto slot) {
    auto *s = new QShortcut(k, this);
    s->setContext(Qt::WidgetWithChildrenShortcut);
    connect(s, &QShortcut::activated, this, slot);
  };
  sc(QKeySequence(Qt::Key_F5), &SqlWindow::runCurrent);
  sc(QKeySequence(Qt::Key_F6), &SqlWindow::runSelected);
  sc(QKeySequence(Qt::Key_F7), &SqlWindow::runScripts);
  sc(QKeySequence(Qt::Key_F8), &SqlWindow::runPlSql);
  sc(QKeySequence(Qt::Key_F9), &SqlWindow::runPlan);
  sc(QKeySequence(Qt::CTRL | Qt::Key_F9), [this] {
    if (EditorTab *t = currentTab())
      Q_EMIT tuningRequested(t->editor->hasSelectedText() ? t->editor->selectedText() : t->editor->text());
  });
  sc(QKeySequence(Qt::CTRL | Qt::Key_Return), &SqlWindow::runCtrlEnter);
  sc(QKeySequence(Qt::CTRL | Qt::Key_Enter), &SqlWindow::runCtrlEnter);
  sc(QKeySequence(Qt::CTRL | Qt::Key_T), [this] { addTab(); });
  sc(QKeySequence(Qt::CTRL | Qt::Key_O), [this] { openFileDialog(OpenMode::NewTab); });
  sc(QKeySequence(Qt::CTRL | Qt::Key_S), [this] { saveFile(); });
  sc(QKeySequence(Qt::CTRL | Qt::Key_P), &SqlWindow::prepareParameters);
  sc(QKeySequence(Qt::CTRL | Qt::Key_R), [this] {
    Q_EMIT historyRequested();
    openHistoryDialog();
  });
  sc(QKeySequence(Qt::CTRL | Qt::Key_W), [this] {
    if (pc_->count() > 1)
      pc_->setCurrentIndex((pc_->currentIndex() + 1) % pc_->count());
  });
  sc(QKeySequence(Qt::CTRL | Qt::Key_Q), [this] {
    if (pc_->count() > 1)
      pc_->setCurrentIndex((pc_->currentIndex() + pc_->count() - 1) % pc_->count());
  });
  sc(QKeySequence(Qt::CTRL | Qt::Key_G), [this] { goToLine(); });
  sc(QKeySequence(Qt::Key_F1), [this] {
    enlarged_ = !enlarged_;
    pages_->setVisible(!enlarged_);
  });
  sc(QKeySequence(Qt::CTRL | Qt::Key_Insert), [this] { pages_->setCurrentIndex(10); });
  for (int n = 1; n <= 10; ++n) {
    const int key = n == 10 ? Qt::Key_0 : Qt::Key_0 + n;
    sc(QKeySequence(Qt::CTRL | key), [this, n] {
      // With the focus in the editor a set bookmark of that digit wins.
      EditorTab *t = currentTab();
      if (t && t->editor->hasFocus() && t->editor->goToBookmark(n % 10))
        return;
      showResultPage(n);
    });
  }
}

// ---------------------------------------------------------------- tabs

EditorTab *SqlWindow::addTab() {
  auto t = std::make_unique<EditorTab>();
  ++tabCounter_;
  const QString n = QString::number(tabCounter_);
  t->stem = QStringLiteral("TAB") + sessionName_ + n;
  t->caption = QStringLiteral("SQL") + n;
  t->filePath = t->caption;
  const WorkbenchSettings &s = WorkbenchSettings::instance();

  t->page = new QWidget(pc_);
  t->page->setObjectName(t->stem);
  auto *lay = new QVBoxLayout(t->page);
  lay->setContentsMargins(0, 0, 0, 0);
  t->editor = new SqlEditor(t->page, s.syntaxHighlighting);
  t->editor->setObjectName(t->stem + QStringLiteral("Edit"));
  t->editor->applyTabSettings(s.tabMode, s.tabStops);
  setUpCompletion(t->editor);
  {
    SqlEditor *ed = t->editor;
    ed->setWindowCommandHandler([this, ed](const QString &a) {
      for (auto &tab : tabs_)
        if (tab->editor == ed)
          return editorWindowCommand(tab.get(), a);
      return false;
    });
  }
  lay->addWidget(t->editor);

  t->query = new Query(session_, this);
  t->query->setObjectName(t->stem + QStringLiteral("Query"));
  t->query->setFetchRows(100);

  t->grid = new ResultGrid(gridStack_);
  t->grid->setObjectName(t->stem + QStringLiteral("DBGrid"));
  t->grid->setDataSet(t->query);
  t->grid->setColumnMaxLength(s.columnMaxLength);
  t->grid->gridModel()->setNumberCommas(commaBox_->isChecked());
  t->grid->setRecordCommands(true);
  t->grid->setEnterMovesRight(enterMovesRight_);
  t->grid->setMessageSink([this](const QString &caption, const QString &text, bool) { showMessage(caption, text); });
  gridStack_->addWidget(t->grid);

  t->log = new QsciScintilla(logStack_);
  t->log->setObjectName(t->stem + QStringLiteral("Scripts"));
  t->log->setReadOnly(true);
  t->log->setUtf8(true);
  t->log->setMarginType(1, QsciScintilla::SymbolMargin);
  t->log->setMarginWidth(1, 14);
  t->log->setMarginMarkerMask(1, 1 << SqlEditor::MarkFirst);
  t->log->markerDefine(QsciScintilla::RightArrow, SqlEditor::MarkFirst);
  t->log->setMarkerBackgroundColor(QColor(0x2e, 0xa0, 0x44), SqlEditor::MarkFirst);
  t->log->setMarginWidth(0, 0);
  logStack_->addWidget(t->log);

  EditorTab *raw = t.get();
  connect(t->editor, &QsciScintilla::modificationChanged, this, [this, raw](bool m) {
    raw->modified = m;
    updateTabIcon(raw);
  });
  connect(t->editor, &SqlEditor::fileDropped, this, [this, raw](const QString &path) {
    setCurrentTab(int(std::find_if(tabs_.begin(), tabs_.end(), [raw](auto &p) { return p.get() == raw; }) - tabs_.begin()));
    openFile(path, OpenMode::Replace);
  });
  // Without cached updates: leaving an edited row offers to save it, and rows
  // cut or deleted (the question came first) are saved at once.
  connect(t->grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
          [this, raw](const QModelIndex &cur, const QModelIndex &prev) {
            if (!WorkbenchSettings::instance().cacheUpdateMode && prev.isValid() && cur.row() != prev.row() &&
                raw->grid->gridModel()->hasPendingChanges())
              QTimer::singleShot(0, this, [this, raw] { offerRowSave(raw); });
          });
  connect(t->grid, &ResultGrid::rowsRemoved, this, [this, raw] {
    if (!WorkbenchSettings::instance().cacheUpdateMode && raw == currentTab())
      applyChanges(false);
  });
  connect(t->grid->gridModel(), &ResultGridModel::pendingChangesChanged, this, [this] { updateResultButtons(); });
  // The window sorts its results itself (a wrapped re-run or the rows held), never by editing the text.
  t->grid->setSortHandler([this, raw](int column, bool descending) {
    if (raw == currentTab())
      sortResultByTitle(column, descending);
    return true;
  });
  connect(t->grid, &ResultGrid::fetchProgress, this, &SqlWindow::fetchProgress);
  connect(t->grid, &ResultGrid::fetchAllFinished, this, &SqlWindow::fetchFinished);
  connect(t->grid, &ResultGrid::fetchAllFinished, this, [this, raw] {
    if (!raw->pendingLocalSort.empty())
      applyLocalSort(raw, std::exchange(raw->pendingLocalSort, {}));
  });
  connect(t->grid, &ResultGrid::commandRequested, this, [this, raw](const QString &a) { resultCommand(raw, a); });
  connect(t->grid, &ResultGrid::cellDoubleClicked, this, [this, raw](int, int) { editResultCell(raw); });

  tabs_.push_back(std::move(t));
  const int idx = pc_->addTab(raw->page, raw->caption);
  pc_->setTabToolTip(idx, raw->filePath);
  updateTabIcon(raw);
  pc_->setCurrentIndex(idx);
  raw->editor->setFocus();
  return raw;
}

EditorTab *SqlWindow::currentTab() const {
  const int i = pc_ ? pc_->currentIndex() : -1;
  return i >= 0 && size_t(i) < tabs_.size() ? tabs_[size_t(i)].get() : nullptr;
}

int SqlWindow::currentIndex() const { return pc_->currentIndex(); }

void SqlWindow::setCurrentTab(int i) {
  if (i >= 0 && i < pc_->count())
    pc_->setCurrentIndex(i);
}

void SqlWindow::tabChanged(int index) {
  if (index < 0 || size_t(index) >= tabs_.size())
    return;
  EditorTab *t = tabs_[size_t(index)].get();
  gridStack_->setCurrentWidget(t->grid);
  logStack_->setCurrentWidget(t->log);
  updateResultButtons();
}

void SqlWindow::updateTabIcon(EditorTab *t) {
  const int i = pc_->indexOf(t->page);
  if (i < 0)
    return;
  // 10 saved, 11 modified: shown as a marker in the caption.
  pc_->setTabText(i, t->modified ? t->caption + QStringLiteral(" *") : t->caption);
  pc_->setTabToolTip(i, t->filePath);
}

bool SqlWindow::closeTab(int index) {
  if (tabs_.size() <= 1 || index < 0 || size_t(index) >= tabs_.size())
    return false;
  EditorTab *t = tabs_[size_t(index)].get();
  if (t->query->isExecuting() || t->grid->isFetchingAll())
    return false;
  if (WorkbenchSettings::instance().sqlSaveCheck && t->modified) {
    if (ask(tr("SQL 저장"), tr("SQL문을 저장 하겠습니까 ? ")) == Answer::Yes) {
      setCurrentTab(index);
      saveFileAs();
    }
  }
  const bool wasLast = size_t(index) == tabs_.size() - 1;
  pc_->removeTab(index);
  gridStack_->removeWidget(t->grid);
  logStack_->removeWidget(t->log);
  t->query->close();
  delete t->grid;
  delete t->log;
  delete t->query;
  delete t->page;
  tabs_.erase(tabs_.begin() + index);
  if (wasLast)
    pc_->setCurrentIndex(int(tabs_.size()) - 1);
  tabChanged(pc_->currentIndex());
  if (tabs_.empty())
    tabCounter_ = 0;
  return true;
}

// ---------------------------------------------------------------- messages

void SqlWindow::showMessage(const QString &caption, const QString &text) {
  if (message_) {
    message_(caption, text);
    return;
  }
  QMessageBox::information(this, caption, QString(text).replace(QLatin1Char('\r'), QLatin1Char('\n')));
}

SqlWindow::Answer SqlWindow::ask(const QString &caption, const QString &text) {
  if (question_)
    return question_(caption, text);
  return QMessageBox::question(this, caption, QString(text).replace(QLatin1Char('\r'), QLatin1Char('\n'))) ==
                 QMessageBox::Yes
             ? Answer::Yes
             : Answer::No;
}

void SqlWindow::setProgress(int value, const QString &status) {
  if (value < 0) {
    progress_->setVisible(false);
    status_->clear();
    return;
  }
  progress_->setVisible(true);
  progress_->setValue(value);
  if (!status.isNull())
    status_->setText(status);
}

QString SqlWindow::timingText() const { return timing_; }

void SqlWindow::activated() {
  // A click into the window has put the focus where the user wants it.
  if (QGuiApplication::mouseButtons() != Qt::NoButton && isAncestorOf(QApplication::focusWidget()))
    return;
  // Opened, or chosen from the window list or menu: typing goes to the
  // editor. Given once the activation is over, as the frame hands the focus
  // to a child of its own choice while it activates.
  QTimer::singleShot(0, this, [this] {
    if (EditorTab *t = currentTab(); t && isVisible())
      t->editor->setFocus(Qt::ActiveWindowFocusReason);
  });
}

QString SqlWindow::exampleText() {
  return tr("-- F5: 커서가 있는 문장을 실행합니다 (F7: 모든 문장)") + QStringLiteral("\nSELECT * FROM EMP\n");
}

void SqlWindow::showExample() {
  EditorTab *t = currentTab();
  if (!t || !t->editor->text().isEmpty())
    return;
  t->editor->setText(exampleText());
  t->editor->setCaret(1, 0);
  t->editor->setModified(false);
  t->modified = false;
  updateTabIcon(t);
}

bool SqlWindow::isFetchingAll() const {
  for (const auto &t : tabs_)
    if (t->grid->isFetchingAll())
      return true;
  return false;
}

void SqlWindow::closeEvent(QCloseEvent *e) {
  if (running_ || isFetchingAll()) {
    // A run or a fetch is still going on the session; stop it first.
    runCancel_->request();
    for (auto &t : tabs_) {
      t->grid->cancelFetchAll();
      if (t->query->isExecuting())
        t->query->breakExec();
    }
    e->ignore();
    return;
  }
  for (auto &t : tabs_) {
    if (t->grid->gridModel()->hasPendingChanges() && !confirmDiscardEdits(t.get())) {
      e->ignore();
      return;
    }
  }
  if (WorkbenchSettings::instance().sqlSaveCheck) {
    bool asked = false, save = false;
    for (int i = int(tabs_.size()) - 1; i >= 0; --i) {
      EditorTab *t = tabs_[size_t(i)].get();
      if (!t->modified)
        continue;
      if (!asked) {
        asked = true;
        save = ask(tr("SQL 저장"), tr("SQL문을 저장 하겠습니까 ? \r\r(Yes : 저장 선택, No : 모두 취소)")) == Answer::Yes;
      }
      if (save) {
        setCurrentTab(i);
        saveFileAs();
      }
    }
  }
  e->accept();
}

void SqlWindow::keyPressEvent(QKeyEvent *e) {
  if (e->key() == Qt::Key_Escape && closeOnEsc_) {
    close();
    return;
  }
  QWidget::keyPressEvent(e);
}

} // namespace quarn
