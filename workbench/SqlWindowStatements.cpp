// The SQL window's run commands: the statement at the caret or the
// selection, whole scripts, DESC, PL/SQL and plan hand-overs, parameters and
// macros, and the script log each run writes.
#include "workbench/SqlWindow.h"

#include "db/SqlText.h"
#include "db/Query.h"
#include "db/Session.h"
#include "grid/ResultGrid.h"
#include "workbench/ParameterDialog.h"
#include "workbench/SqlEditor.h"
#include "workbench/SqlHistoryView.h"
#include "workbench/ExecutingDialog.h"
#include "workbench/core/KeyLookup.h"
#include "workbench/core/ScriptLogText.h"

#include <Qsci/qsciscintilla.h>
#include <QCheckBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QRegularExpression>
#include <QTabWidget>
#include <QToolButton>

namespace quarn {

namespace {
// Restores the window after a run on every exit path.
struct RunGuard {
  bool &running;
  explicit RunGuard(bool &r) : running(r) { running = true; }
  ~RunGuard() { running = false; }
};
} // namespace

RunCancelPtr SqlWindow::beginRun() {
  runCancel_ = std::make_shared<RunCancel>();
  return runCancel_;
}

void SqlWindow::cancelRun() {
  runCancel_->request();
  for (auto &t : tabs_)
    if (t->query->isExecuting())
      t->query->breakExec();
  scriptSql_->breakExec();
  aux_->breakExec();
  if (awrRunning_ && session_)
    session_->cancel();
}

QString SqlWindow::connectText() const {
  if (!session_)
    return {};
  return session_->userName() + QLatin1Char('@') + session_->server();
}

bool SqlWindow::checkRun(bool single) {
  EditorTab *t = currentTab();
  const RunRefusal r = StatementExtractor::checkRun(
      session_ && session_->isConnected(), t != nullptr, t ? int(t->editor->text().size()) : 0,
      t && (t->query->isExecuting() || running_), single);
  if (r != RunRefusal::None) {
    showMessage(StatementExtractor::refusalCaption(r), StatementExtractor::refusalMessage(r));
    return false;
  }
  return true;
}

// ---------------------------------------------------------------- commands

void SqlWindow::runCurrent() {
  if (!checkRun(true))
    return;
  EditorTab *t = currentTab();
  const ExtractedStatement st = StatementExtractor::current(t->editor->allLines(), t->editor->caretLine());
  if (st.caretLine >= 0 && st.caretLine != t->editor->caretLine())
    t->editor->setCaret(st.caretLine, 0);
  if (!st.ok()) {
    showMessage(SqlWindowText::tr("SQL입력"), st.message());
    return;
  }
  t->editor->clearAllMarks();
  t->editor->markLines(st.firstLine, st.lastLine);
  runStatement(t, st.text, st.firstLine, StatementExtractor::logCopy(st.text, enterBox_->isChecked()));
}

void SqlWindow::runSelected() {
  if (!checkRun(true))
    return;
  EditorTab *t = currentTab();
  int first = 0, last = 0;
  t->editor->selectionLines(&first, &last);
  const ExtractedStatement st = StatementExtractor::selection(t->editor->selectedText(), first, last);
  if (!st.ok()) {
    showMessage(SqlWindowText::tr("SQL입력"), st.message());
    return;
  }
  t->editor->clearAllMarks();
  t->editor->markLines(first, last);
  runStatement(t, st.text, first, StatementExtractor::logCopy(st.text, enterBox_->isChecked()));
}

void SqlWindow::runCtrlEnter() {
  EditorTab *t = currentTab();
  if (t && StatementExtractor::ctrlEnterRunsSelection(int(t->editor->selectedText().size())))
    runSelected();
  else
    runCurrent();
}

void SqlWindow::runPlan() {
  if (!checkRun(true))
    return;
  EditorTab *t = currentTab();
  ExtractedStatement st;
  if (t->editor->selectedText().size() >= StatementExtractor::CtrlEnterSelectionMin) {
    int first = 0, last = 0;
    t->editor->selectionLines(&first, &last);
    st = StatementExtractor::selection(t->editor->selectedText(), first, last);
  } else {
    st = StatementExtractor::current(t->editor->allLines(), t->editor->caretLine());
  }
  if (!st.ok()) {
    showMessage(SqlWindowText::tr("SQL입력"), st.message());
    return;
  }
  Q_EMIT planRequested(StatementExtractor::removeTrailingSemicolons(st.text));
}

// Keeps the values of the query's parameters by position when its text
// changes; returns whether the text changed.
bool SqlWindow::keepParameters(EditorTab *t, const QString &text) {
  Query *q = t->query;
  if (text == q->sql())
    return false;
  const ParameterSet kept = t->params;
  q->close();
  q->setSQL(text);
  t->lastStatement = text;
  t->params = ParameterSet::fromNames(q->paramNames(), q->macroNames());
  t->params.carryOver(kept);
  return true;
}

static void applyParameters(Query *q, const ParameterSet &set) {
  for (const Param &p : set.params()) {
    q->setParam(p.name, p.value, p.type);
  }
  const QStringList names = set.macroNames();
  const QStringList values = set.macroValues();
  for (int i = 0; i < names.size(); ++i)
    q->setMacro(names[i], values.value(i));
}

void SqlWindow::prepareParameters() {
  EditorTab *t = currentTab();
  if (!checkRun(true))
    return;
  try {
    const int selected = int(t->editor->selectedText().size());
    ExtractedStatement st;
    if (selected < 2) {
      st = StatementExtractor::current(t->editor->allLines(), t->editor->caretLine());
    } else if (selected > 5) {
      int first = 0, last = 0;
      t->editor->selectionLines(&first, &last);
      st = StatementExtractor::selection(t->editor->selectedText(), first, last);
    } else {
      return;
    }
    if (!st.ok()) {
      showMessage(SqlWindowText::tr("SQL입력"), st.message());
      return;
    }
    logLine(t, QString());
    logLine(t, StatementExtractor::logCopy(st.text, enterBox_->isChecked()), true);
    writeBackup(t);
    QString text = StatementExtractor::removeTrailingSemicolons(st.text);
    if (ScriptLogText::isDescCommand(text))
      return;   // DESC takes its values from the text itself
    keepParameters(t, text);
    lastStatement_ = text;
    if (!t->params.isEmpty()) {
      const QString r = parameterFn_ ? parameterFn_(&t->params) : ParameterDialog::run(&t->params, this);
      Q_UNUSED(r);
      applyParameters(t->query, t->params);
    }
  } catch (const DbException &) {
    // Preparing is a convenience; a statement the layer cannot read is found out when it runs.
  }
}

// ---------------------------------------------------------------- log

void SqlWindow::logLine(EditorTab *t, const QString &line, bool mark) {
  QsciScintilla *log = t->log;
  const int at = log->lines() - 1;
  QString text = line;
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  if (!text.endsWith(QLatin1Char('\n')))
    text += QLatin1Char('\n');
  log->append(text);
  if (mark)
    log->markerAdd(at, SqlEditor::MarkFirst);
  log->setCursorPosition(log->lines() - 1, 0);
  log->ensureLineVisible(log->lines() - 1);
}

void SqlWindow::logError(EditorTab *t, const QString &statement, int firstLine, const DbError &e) {
  const TextPosition p = ScriptLogText::errorPosition(statement, e.offset, firstLine);
  const QString msg = ScriptLogText::firstMessageLine(e.message);
  showResultPage(6);
  logLine(t, ScriptLogText::errorLogLine(msg, p));
  t->grid->setToolTip(msg);
  t->editor->setCaret(p.line - 1, p.column - 1);
  t->editor->markError(p.line - 1);
  setProgress(-1);
  showMessage(QStringLiteral("SQL Error"), ScriptLogText::errorBoxText(msg, p));
}

void SqlWindow::recordHistory(const QString &sql) {
  if (ISqlHistory *h = sqlHistory())
    h->record(connectText(), sql, QDateTime::currentDateTime());
  if (historyView_ && historyView_->isVisible())
    historyView_->reload();
}

// ---------------------------------------------------------------- single statements

void SqlWindow::runStatement(EditorTab *t, QString text, int firstLine, const QString &logCopy) {
  Query *q = t->query;
  if (!confirmDiscardEdits(t))
    return;
  RunGuard guard(running_);
  freezeBox_->setChecked(false);
  logLine(t, QString());
  logLine(t, logCopy, true);
  writeBackup(t);
  text = StatementExtractor::removeTrailingSemicolons(text);
  const QString typed = text;

  bool desc = false;
  DictionaryQuery descQuery;
  if (ScriptLogText::isDescCommand(text)) {
    QString link;
    if (IShellServices *s = shellServices())
      link = s->dbLinkSuffix();
    descQuery = KeyLookup::descQuery(text, session_->connectedUser(), link);
    text = descQuery.sql;
    desc = true;
  }

  const bool changed = keepParameters(t, text);
  Q_UNUSED(changed);
  if (desc) {
    for (const Param &p : descQuery.params)
      q->setParam(p.name, p.value, p.type);
  } else if (!t->params.isEmpty()) {
    const QString r = parameterFn_ ? parameterFn_(&t->params) : ParameterDialog::run(&t->params, this);
    if (r == u"Q") {
      logLine(t, QString());
      return;
    }
    applyParameters(q, t->params);
    for (const QString &l : t->params.logLines())
      logLine(t, l);
  }

  lastStatement_ = text;
  const RunCancelPtr cancel = beginRun();
  int executing = 0;
  if (useExecutingWindow_)
    executing = ExecutingDialog::instance()->start([cancel, q] {
      cancel->request();
      q->breakExec();
    });
  else
    cancelAction_->setVisible(true);
  auto hideExecuting = [this, executing] {
    if (useExecutingWindow_)
      ExecutingDialog::instance()->stop(executing);
    else
      cancelAction_->setVisible(false);
  };

  q->close();
  q->setReadOnly(false);
  t->grid->gridModel()->setEditable(false);
  t->grid->gridModel()->setKeyFields({});
  t->grid->gridModel()->clearSortMarks();
  t->grid->gridModel()->setFilterMark(-1, QString());
  t->target = ApplyTarget();
  // A statement run anew is shown unfiltered and unsorted.
  t->filter = {};
  t->filterColumn = -1;
  t->filterValue.clear();
  t->order.clear();
  t->orderColumns.clear();
  t->pendingLocalSort.clear();
  setProgress(10, SqlWindowText::tr("조회중..."));
  QElapsedTimer clock;
  clock.start();

  QString resultLine;
  try {
    const StatementInfo info = SqlText::classify(q->finalSQL());
    if (info.returnsRows()) {
      setProgress(40);
      q->setFetchRows(500);
      q->open();
      if (cancel->isRequested()) {
        // Rows came back in the same moment the user cancelled: the cancel wins.
        q->close();
        logLine(t, QString());
        setProgress(-1);
        hideExecuting();
        return;
      }
      if (!q->isActive()) {
        logLine(t, QString());
        setProgress(-1);
        hideExecuting();
        return;
      }
      knownRowTotal_ = q->rowCount();
      setProgress(70);
      t->grid->gridModel()->setNumberCommas(commaBox_->isChecked());
      if (editMode_->isChecked())
        prepareEditing(t);
      setProgress(80);
      sizeResultColumns(t);
      pages_->setCurrentWidget(resultPage(QStringLiteral("실행 데이터 ")));
      if (countBox_->isChecked())
        countRows();
      else
        countLabel_->setText(SqlWindowText::tr("(건)"));
      resultLine = ScriptLogText::rowsSelected(q->rowCount());
      q->setResultTitle(QStringLiteral("Quarn Query결과"));
    } else {
      const int code = info.functionCode;
      if (code == FcPlSqlBlock) {
        // Blocks run through the PL/SQL command; here the text is only prepared.
      } else {
        setProgress(10, SqlWindowText::tr("실행중..."));
        q->execute();
        resultLine = ScriptLogText::executeResult(code, q->rowsAffected());
        showResultPage(6);
      }
    }
  } catch (const DbException &e) {
    hideExecuting();
    if (cancel->isRequested()) {
      logLine(t, QString());
      setProgress(-1);
      q->close();
      return;
    }
    logError(t, typed, firstLine, e.error());
    updateResultButtons();
    Q_EMIT statementFinished(false);
    return;
  }

  timing_ = ScriptLogText::elapsedText(clock.elapsed());
  timingLabel_->setText(QLatin1Char(' ') + timing_ + QLatin1Char(' '));
  pc_->setTabToolTip(pc_->indexOf(t->page), timing_);
  t->log->setToolTip(timing_);
  if (!resultLine.isEmpty())
    logLine(t, ScriptLogText::withElapsed(resultLine, timing_));
  setProgress(90);
  recordHistory(q->sql());
  // A changed current schema changes what the completion lists read.
  static const QRegularExpression schemaChange(QStringLiteral(R"(^\s*ALTER\s+SESSION\s+SET\s+CURRENT_SCHEMA\b)"),
                                               QRegularExpression::CaseInsensitiveOption);
  if (schemaChange.match(typed).hasMatch())
    refreshCompletion();
  logLine(t, QString());
  setProgress(-1);
  hideExecuting();
  updateResultButtons();
  if (enlarged_) {
    enlarged_ = false;
    pages_->setVisible(true);
  }
  Q_EMIT statementFinished(true);
}

// ---------------------------------------------------------------- scripts

void SqlWindow::runScriptStatement(EditorTab *t, const QString &statement, int *errors) {
  const QString text = StatementExtractor::removeTrailingSemicolons(statement);
  try {
    const StatementInfo info = SqlText::classify(text);
    if (!info.returnsRows()) {
      scriptSql_->close();
      scriptSql_->setSQL(text);
      scriptSql_->execute();
      logLine(t, ScriptLogText::executeResult(info.functionCode, scriptSql_->rowsAffected()));
    } else {
      Query *q = t->query;
      q->close();
      q->setSQL(text);
      t->lastStatement = text;
      t->filter = {};
      t->filterColumn = -1;
      t->order.clear();
      t->orderColumns.clear();
      t->params = ParameterSet::fromNames(q->paramNames(), q->macroNames());
      q->setFetchRows(500);
      q->open();
      t->grid->gridModel()->setEditable(false);
      sizeResultColumns(t);
      logLine(t, ScriptLogText::rowsSelectedInScript(q->rowCount()));
    }
  } catch (const DbException &e) {
    logLine(t, e.message());
    ++*errors;
  }
}

void SqlWindow::runScripts() {
  if (!checkRun(false))
    return;
  EditorTab *t = currentTab();
  RunGuard guard(running_);
  QElapsedTimer clock;
  clock.start();
  freezeBox_->setChecked(false);
  setProgress(0, SqlWindowText::tr("실행중..."));
  const RunCancelPtr cancel = beginRun();
  int executing = 0;
  if (useExecutingWindow_)
    executing = ExecutingDialog::instance()->start([this, cancel, t] {
      cancel->request();
      t->query->breakExec();
      scriptSql_->breakExec();
    });
  else
    cancelAction_->setVisible(true);
  showResultPage(6);
  logLine(t, QString());
  logLine(t, ScriptLogText::scriptStarted());

  const QString source = StatementExtractor::scriptSource(t->editor->text(), t->editor->selectedText());
  const int expected = StatementExtractor::expectedStatementCount(t->editor->allLines());
  ScriptSplitter splitter(source, enterBox_->isChecked());
  ScriptSplitter::Statement st;
  int executed = 0, errors = 0;
  while (!cancel->isRequested() && splitter.next(st)) {
    logLine(t, QString());
    logLine(t, st.logCopy, true);
    logLine(t, QString());
    ++executed;
    runScriptStatement(t, st.text, &errors);
    logLine(t, QString());
    setProgress(qMin(100, executed * 100 / expected));
  }
  timing_ = ScriptLogText::elapsedText(clock.elapsed());
  timingLabel_->setText(QLatin1Char(' ') + timing_ + QLatin1Char(' '));
  recordHistory(source);
  setProgress(100);
  logLine(t, ScriptLogText::scriptSummary(executed, errors));
  logLine(t, QString());
  if (useExecutingWindow_)
    ExecutingDialog::instance()->stop(executing);
  else
    cancelAction_->setVisible(false);
  setProgress(-1);
  updateResultButtons();
  if (enlarged_) {
    enlarged_ = false;
    pages_->setVisible(true);
  }
}

} // namespace quarn
