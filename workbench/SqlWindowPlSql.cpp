// The PL/SQL command (F8): compiles stored units and lists their errors at
// the right editor lines, runs EXEC calls and anonymous blocks with their
// bind values, and reads the DBMS output they produce.
#include "workbench/SqlWindow.h"

#include "db/Driver.h"
#include "db/Query.h"
#include "db/Session.h"
#include "grid/ResultGrid.h"
#include "grid/ResultGridModel.h"
#include "workbench/ParameterDialog.h"
#include "workbench/SqlEditor.h"
#include "workbench/core/DbmsOutputReader.h"
#include "workbench/core/ScriptLogText.h"

#include <Qsci/qsciscintilla.h>
#include <QCheckBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QLocale>
#include <QTabWidget>
#include <QVBoxLayout>

namespace quarn {

namespace {
// Sets the referenced flag on construction and clears it in the destructor, so every return path
// out of runPlSql, and any exception leaving it, ends with the flag false. It does not restore an
// earlier value.
struct Running {
  bool &flag;
  explicit Running(bool &f) : flag(f) { flag = true; }
  ~Running() { flag = false; }
};

// Current date and time in the user's locale short format; runBlock uses it to stamp the start and
// end of a stored-procedure call in the DBMS output.
QString now() { return QLocale().toString(QDateTime::currentDateTime(), QLocale::ShortFormat); }
} // namespace

// Pulls one PL/SQL statement out of the current editor tab and classifies it. A stored unit goes
// to compileUnit; a call or anonymous block goes to runBlock. Timing, history and the closing log
// lines follow either way. Failures inside those two methods are logged there and then return, so
// the closing steps still run.
void SqlWindow::runPlSql() {
  if (!checkRun(false))
    return;
  EditorTab *t = currentTab();
  int first = 0, last = 0;
  // The selected line range, together with all lines and the selected text, lets the extractor
  // choose between the selection and the statement around the caret.
  t->editor->selectionLines(&first, &last);
  const ExtractedStatement st =
      StatementExtractor::plsqlUnit(t->editor->allLines(), t->editor->selectedText(), first, last);
  if (!st.ok()) {
    showMessage(SqlWindowText::tr("SQL입력"), st.message());
    return;
  }
  const PlSqlUnit unit = PlSqlUnit::classify(st.text);
  if (unit.kind == PlSqlUnit::Kind::Empty) {
    showMessage(SqlWindowText::tr("SQL입력"), SqlWindowText::tr("실행할 SQL문이 없습니다."));
    return;
  }
  // Old marks, including error marks from an earlier compile, are cleared before the new range is
  // marked, so only this run's lines stay highlighted.
  t->editor->clearAllMarks();
  t->editor->markLines(st.firstLine, st.lastLine);
  Q_EMIT plsqlRequested(st.text, st.firstLine);

  // running_ stays true for the whole run. countRows reads it to decide whether to reuse this
  // run's cancel token or begin a run of its own.
  Running guard(running_);
  QElapsedTimer clock;
  clock.start();
  setProgress(10, SqlWindowText::tr("실행중..."));
  beginRun();
  logLine(t, QString());
  logLine(t, SqlWindowText::tr("◆ PROCEDURE 실행 시작 ◆"));
  logLine(t, st.text, true);
  logLine(t, QString());
  writeBackup(t);
  setProgress(20);

  // Only Kind::StoredUnit is compiled. Every other non-empty kind, a call or an anonymous block,
  // is executed through runBlock with bind handling.
  if (unit.kind == PlSqlUnit::Kind::StoredUnit)
    compileUnit(t, unit, st.text, st.firstLine);
  else
    runBlock(t, unit, st.text, st.firstLine);

  setProgress(100);
  // The elapsed time covers the whole command, including the error-dictionary query and any
  // parameter dialog. It is shown both in the timing label and as the tooltip of the tab page.
  timing_ = ScriptLogText::elapsedText(clock.elapsed());
  timingLabel_->setText(QLatin1Char(' ') + timing_ + QLatin1Char(' '));
  pc_->setTabToolTip(pc_->indexOf(t->page), timing_);
  // Recorded even when compilation or execution reported an error, because those paths log and
  // return rather than throw.
  recordHistory(st.text);
  logLine(t, QLatin1Char('\n') + SqlWindowText::tr("명령을 처리하였습니다."));
  logLine(t, QString());
  setProgress(-1);
}

// Sends the unit's DDL as one statement, then reads ALL_ERRORS for the unit's owner, name and
// type. The errors are printed as a LINE/COL table, each error line is marked in the editor, and
// the caret goes to the first error.
void SqlWindow::compileUnit(EditorTab *t, const PlSqlUnit &u, const QString &text, int firstLine) {
  showResultPage(6);
  try {
    // Sent as typed, without bind parsing: a trigger's :NEW and :OLD are
    // part of its source, not parameters.
    session_->run([&](DriverConnection &c) {
      // An empty parameter list: the text goes to the driver with no binds attached.
      QList<Param> none;
      try {
        c.execute(u.runText, none);
      } catch (const DbException &e) {
        // "created with compilation errors" is a success; the errors are listed below.
        if (e.code() != 24344 && e.code() != 24345)
          throw;
      }
    });
  } catch (const DbException &e) {
    // Error offsets count from runText, which starts u.leadingLines lines after the extracted
    // text, so the base line is moved down by that many lines.
    logPlSqlError(t, u.runText, firstLine + u.leadingLines, e.error());
    return;
  }
  setProgress(50);
  // Names go in as binds; the unit's owner is the current schema unless the
  // text names one.
  Query *q = aux_;
  struct Row {
    int line, position;
    QString text;
  };
  QList<Row> rows;
  try {
    q->close();
    q->setSQL(QStringLiteral("SELECT LINE, POSITION, TEXT FROM ALL_ERRORS"
                             " WHERE OWNER = NVL(:OWNER, SYS_CONTEXT('USERENV', 'CURRENT_SCHEMA'))"
                             " AND NAME = :NAME AND TYPE = :TYPE"
                             " ORDER BY SEQUENCE"));
    // An empty owner binds NULL, so the NVL in the WHERE clause falls back to the session's
    // current schema.
    q->setParam(QStringLiteral("OWNER"), u.owner.isEmpty() ? Value::null() : Value::text(u.owner), DataType::Varchar2);
    q->setParam(QStringLiteral("NAME"), Value::text(u.name), DataType::Varchar2);
    q->setParam(QStringLiteral("TYPE"), Value::text(u.type), DataType::Varchar2);
    q->setFetchAll(true);
    q->open();
    // Fetches in chunks of 500 until no more rows are reported. A fetch returning zero or fewer
    // rows also ends the loop, so a stuck cursor cannot spin forever.
    while (q->canFetchMore())
      if (q->fetchMore(500) <= 0)
        break;
    for (int r = 0; r < q->rowCount(); ++r)
      rows.append({int(q->valueAt(r, 0).toInt()), int(q->valueAt(r, 1).toInt()), q->valueAt(r, 2).toString()});
    q->close();
    // Fetch-all is switched off again on both the success and the error path, leaving aux_ in its
    // normal mode for its other users.
    q->setFetchAll(false);
  } catch (const DbException &e) {
    q->setFetchAll(false);
    logPlSqlError(t, text, firstLine, e.error());
    return;
  }
  const QString what = u.name + QLatin1Char(' ') + u.type;
  // No dictionary rows means the unit compiled without errors; nothing is marked and the caret
  // stays where it is.
  if (rows.isEmpty()) {
    logLine(t, QStringLiteral("\n☞ ") + what + SqlWindowText::tr("를 에라 없시 컴파일하였습니다"));
    return;
  }
  // The LINE/COL column is 10 characters wide, followed by a 76-dash rule under ERROR.
  logLine(t, QStringLiteral("\nLINE/COL  ERROR\n--------- ") + QString(76, QLatin1Char('-')));
  for (const Row &r : rows) {
    QString msg = r.text;
    // Continuation lines of a multi-line message are indented 10 spaces so they stay under the
    // ERROR column. For example, "12/5" is padded to 10 characters before the message.
    msg.replace(QLatin1Char('\n'), QStringLiteral("\n          "));
    const QString at = QString::number(r.line) + QLatin1Char('/') + QString::number(r.position);
    logLine(t, at.leftJustified(10) + msg);
  }
  logLine(t, QString());
  // The dictionary numbers the unit's lines from its kind keyword; the
  // editor line adds where the text starts and where the unit starts in it.
  for (const Row &r : rows) {
    // Lines that map outside the editor, such as a negative line or one past the last line, are
    // not marked.
    const int line = u.editorLine(r.line, firstLine);
    if (line >= 0 && line < t->editor->lines())
      t->editor->markError(line);
  }
  const int line = u.editorLine(rows.first().line, firstLine);
  // The line is clamped into [0, lines-1]. The 1-based POSITION becomes a column index that never
  // goes below 0; for example, position 7 puts the caret at column 6.
  t->editor->setCaret(qBound(0, line, qMax(0, t->editor->lines() - 1)), qMax(0, rows.first().position - 1));
  logLine(t, QStringLiteral("☞ ") + what + SqlWindowText::tr("의 ") + QString::number(rows.size()) + SqlWindowText::tr("건 컴파일 에라입니다"));
}

// Collects the block's binds and asks the user for values, excluding REF CURSOR binds. It then
// executes with DBMS output enabled, reads the OUT values back into the tab's parameters, and
// opens a result page for each returned cursor.
void SqlWindow::runBlock(EditorTab *t, const PlSqlUnit &u, const QString &text, int firstLine) {
  Query *q = plsql_;
  // A copy of the previous parameters, so carryOver can refill binds of the same name with the
  // values typed last time.
  const ParameterSet kept = t->params;
  // Cursor pages from the previous run are removed before this run can add new ones.
  clearCursorPages();
  QStringList cursors;
  try {
    q->close();
    q->setSQL(u.runText);
    // REF CURSOR binds are not asked for: they only bring result sets back.
    cursors = cursorBinds(u.runText, q->paramNames());
    QStringList asked;
    for (const QString &n : q->paramNames())
      if (!cursors.contains(n, Qt::CaseInsensitive))
        asked << n;
    t->params = ParameterSet::fromNames(asked, q->macroNames());
    t->params.carryOver(kept);
  } catch (const DbException &e) {
    logPlSqlError(t, text, firstLine, e.error());
    return;
  }
  // Cursor binds are bound as OUT cursors with a null value, so the block can open them and hand
  // them back.
  for (const QString &n : std::as_const(cursors))
    q->setParam(n, Value::null(), DataType::Cursor, ParamDirection::Out);
  if (!t->params.isEmpty()) {
    // parameterFn_, when set, replaces the dialog. An answer of "Q" stops here: nothing is
    // executed and only a blank log line is written.
    const QString r = parameterFn_ ? parameterFn_(&t->params) : ParameterDialog::run(&t->params, this);
    if (r == u"Q") {
      logLine(t, QString());
      return;
    }
    // Every bind of a block may be written by it: the values come back.
    for (const Param &p : t->params.params())
      q->setParam(p.name, p.value, p.type, ParamDirection::InOut);
    const QStringList names = t->params.macroNames();
    const QStringList values = t->params.macroValues();
    for (int i = 0; i < names.size(); ++i)
      q->setMacro(names[i], values.value(i));
  }
  // A call gets Start/End stamps written into the DBMS output pane; an anonymous block instead
  // switches to the log page.
  const bool call = u.kind == PlSqlUnit::Kind::Call;
  try {
    // The buffer is enabled before the run, so what the block prints is kept
    // (unlimited: nothing is lost to a buffer overflow).
    DbmsOutputReader::enable(session_);
    pollDbmsOutput(true);
    if (call)
      dbmsOutput_->append(QStringLiteral("StoredProcedure Start : ") + now() + QStringLiteral("\n\n"));
    else
      showResultPage(6);
    setProgress(50);
    q->execute();
    setProgress(80);
    // A second poll after execute collects what the block printed during the run.
    pollDbmsOutput(true);
    if (call)
      dbmsOutput_->append(QStringLiteral("StoredProcedure End   : ") + now() + QStringLiteral("\n\n\n"));
  } catch (const DbException &e) {
    // For a failed call, the output printed before the failure is still collected. The error is
    // placed against the extracted text; for a block, it is placed against runText shifted by
    // leadingLines.
    if (call)
      pollDbmsOutput(true);
    if (call)
      logPlSqlError(t, text, firstLine, e.error());
    else
      logPlSqlError(t, u.runText, firstLine + u.leadingLines, e.error());
    return;
  }
  setProgress(90);
  // Only non-macro parameters are binds, so only they get the value the run left in the query. The
  // updated set is then written to the log.
  if (!t->params.isEmpty()) {
    for (int i = 0; i < t->params.size(); ++i)
      if (!t->params[i].isMacro)
        t->params[i].value = q->paramValue(t->params[i].name);
    for (const QString &l : t->params.logLines())
      logLine(t, l);
  }
  showCursorResults(t, q, cursors);
  if (u.mentionsDbmsOutput(text))
    logLine(t, QStringLiteral("\n☞ DBMS_OUTPUT 결과는 --> [DBMS Output] 탭에서 확인"));
}

// Returns the bind names that carry REF CURSORs. These are the binds the text OPENs, plus binds
// passed at call sites to arguments that ALL_ARGUMENTS lists as REF CURSOR. The result is a subset
// of paramNames, keeping the query's order and spelling.
QStringList SqlWindow::cursorBinds(const QString &runText, const QStringList &paramNames) {
  QStringList found = PlSqlUnit::openedCursorBinds(runText);
  // Binds passed where a called procedure or function takes (or returns) a
  // REF CURSOR, as the dictionary lists its arguments. The names go in as binds.
  const QList<PlSqlUnit::CallSite> sites = PlSqlUnit::callSites(runText);
  if (!sites.isEmpty()) {
    Query *q = aux_;
    for (const PlSqlUnit::CallSite &site : sites) {
      // Names with more than three parts cannot be looked up and are skipped.
      if (site.name.size() > 3)
        continue;
      // Candidates (owner, package, name): NAME; OWNER.NAME or PACKAGE.NAME; OWNER.PACKAGE.NAME.
      QList<QStringList> candidates;
      // A two-part name such as A.B is tried first as package A in the current schema, then as
      // standalone B owned by A. The first candidate that returns any REF CURSOR arguments wins.
      if (site.name.size() == 1)
        candidates << QStringList{QString(), QString(), site.name[0]};
      else if (site.name.size() == 2)
        candidates << QStringList{QString(), site.name[0], site.name[1]} << QStringList{site.name[0], QString(), site.name[1]};
      else
        candidates << QStringList{site.name[0], site.name[1], site.name[2]};
      for (const QStringList &c : std::as_const(candidates)) {
        QList<QPair<QString, int>> args;
        try {
          q->close();
          q->setSQL(QStringLiteral("SELECT ARGUMENT_NAME, POSITION FROM ALL_ARGUMENTS"
                                   " WHERE OWNER = NVL(:OWNER, SYS_CONTEXT('USERENV', 'CURRENT_SCHEMA'))"
                                   " AND NVL(PACKAGE_NAME, '-') = NVL(:PACKAGE_NAME, '-')"
                                   " AND OBJECT_NAME = :OBJECT_NAME AND DATA_LEVEL = 0 AND DATA_TYPE = 'REF CURSOR'"));
          auto bind = [&](const char *name, const QString &v) {
            q->setParam(QLatin1String(name), v.isEmpty() ? Value::null() : Value::text(v), DataType::Varchar2);
          };
          bind("OWNER", c[0]);
          bind("PACKAGE_NAME", c[1]);
          bind("OBJECT_NAME", c[2]);
          q->setFetchAll(true);
          q->open();
          for (int r = 0; r < q->rowCount(); ++r)
            args.append({q->valueAt(r, 0).toString(), int(q->valueAt(r, 1).toInt())});
          q->close();
          q->setFetchAll(false);
        } catch (const DbException &) {
          // No dictionary to ask: such binds are then asked for as values.
          q->setFetchAll(false);
          // The break leaves only this site's candidate loop; the remaining call sites are still
          // looked up.
          break;
        }
        // A bind passed by name matches the argument name, ignoring case; a positional bind
        // matches the argument's POSITION. For example, in P(:A, p_cur => :C), :A is checked
        // against position 1 and :C against the name P_CUR.
        for (const PlSqlUnit::BindArgument &b : site.binds)
          for (const auto &a : std::as_const(args))
            if ((b.argument.isEmpty() && a.second == b.position) ||
                (!b.argument.isEmpty() && a.first.compare(b.argument, Qt::CaseInsensitive) == 0))
              if (!found.contains(b.bind, Qt::CaseInsensitive))
                found << b.bind;
        if (!args.isEmpty())
          break;
      }
    }
  }
  // As the query names them.
  QStringList out;
  // Found names that are not binds of the query are dropped here.
  for (const QString &n : paramNames)
    if (found.contains(n, Qt::CaseInsensitive))
      out << n;
  return out;
}

// Opens one result page per cursor bind, then one per implicit result, numbered from 1. The first
// cursor page is then brought to the front. A cursor bind the block left unopened only gets a log
// line.
void SqlWindow::showCursorResults(EditorTab *t, Query *q, const QStringList &cursors) {
  for (const QString &n : cursors) {
    Param *p = q->findParam(n);
    // std::exchange moves the driver cursor out of the parameter and leaves the parameter's cursor
    // empty, so the page's query becomes its holder.
    std::shared_ptr<DriverCursor> c = p ? std::exchange(p->cursor, {}) : nullptr;
    const QString caption = QLatin1Char(':') + n.toUpper();
    if (!c) {
      logLine(t, QStringLiteral("\n☞ ") + caption + SqlWindowText::tr(" 커서는 열리지 않았습니다"));
      continue;
    }
    addCursorPage(t, caption, std::move(c));
  }
  std::vector<std::shared_ptr<DriverCursor>> implicit = q->takeImplicitResults();
  for (size_t i = 0; i < implicit.size(); ++i)
    addCursorPage(t, SqlWindowText::tr("결과%1").arg(i + 1), std::move(implicit[i]));
  if (!cursorPages_.empty())
    pages_->setCurrentWidget(cursorPages_.front().page);
}

// Each page gets its own Query on the session and its own grid, both children of the page, so they
// are deleted along with it. The page is added and recorded before the cursor is opened, so a page
// whose open fails still stays listed and is removed by the next clearCursorPages.
void SqlWindow::addCursorPage(EditorTab *t, const QString &caption, std::shared_ptr<DriverCursor> cursor) {
  auto *page = new QWidget(pages_);
  // Names follow the page count; for example, the first page is "CursorPage1" and its grid is
  // "CursorPage1DBGrid".
  page->setObjectName(QStringLiteral("CursorPage") + QString::number(cursorPages_.size() + 1));
  auto *lay = new QVBoxLayout(page);
  lay->setContentsMargins(0, 0, 0, 0);
  auto *query = new Query(session_, page);
  query->setFetchRows(100);
  auto *grid = new ResultGrid(page);
  grid->setObjectName(page->objectName() + QStringLiteral("DBGrid"));
  grid->setDataSet(query);
  grid->setColumnMaxLength(WorkbenchSettings::instance().columnMaxLength);
  // The comma setting is taken from the box when the page is created.
  grid->gridModel()->setNumberCommas(commaBox_->isChecked());
  grid->setRecordCommands(true);
  // Grid messages go to showMessage; the grid's third argument is ignored.
  grid->setMessageSink([this](const QString &c, const QString &text, bool) { showMessage(c, text); });
  lay->addWidget(grid);
  pages_->addTab(page, caption + QLatin1Char(' '));
  cursorPages_.push_back({page, grid});
  try {
    query->openCursor(std::move(cursor));
  } catch (const DbException &e) {
    logLine(t, QLatin1Char('\n') + caption + QStringLiteral(": ") + e.message());
    return;
  }
  logLine(t, QStringLiteral("\n☞ ") + caption + SqlWindowText::tr(" 결과는 --> [") + caption + SqlWindowText::tr("] 탭에서 확인"));
}

void SqlWindow::clearCursorPages() {
  for (const CursorPage &p : cursorPages_) {
    pages_->removeTab(pages_->indexOf(p.page));
    // deleteLater defers deletion of the page, and with it the page's Query and grid, until
    // control returns to the event loop.
    p.page->deleteLater();
  }
  cursorPages_.clear();
}

QList<ResultGrid *> SqlWindow::cursorGrids() const {
  QList<ResultGrid *> out;
  for (const CursorPage &p : cursorPages_)
    out << p.grid;
  return out;
}

// Writes a database error to the log and, when it carries an offset, moves the caret to that
// position and marks its line.
void SqlWindow::logPlSqlError(EditorTab *t, const QString &text, int firstLine, const DbError &e) {
  QString msg = e.message;
  // Line breaks before "OR" become temporary carriage returns and are restored after the indenting
  // step. As a result, a following "ORA-..." line starts at the left edge, while every other
  // continuation line is indented 11 spaces.
  msg.replace(QStringLiteral("\nOR"), QStringLiteral("\rOR"));
  msg.replace(QLatin1Char('\n'), QStringLiteral("\n           "));
  msg.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  showResultPage(6);
  logLine(t, QLatin1Char('\n') + msg);
  if (e.offset >= 0) {
    const TextPosition p = ScriptLogText::errorPosition(text, e.offset, firstLine);
    // errorPosition yields 1-based line and column values; the editor calls take them minus one.
    t->editor->setCaret(p.line - 1, p.column - 1);
    t->editor->markError(p.line - 1);
  }
}

} // namespace quarn
