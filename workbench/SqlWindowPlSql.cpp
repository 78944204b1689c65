// The PL/SQL command (F8): compiles stored units and lists their errors at
// the right editor lines, runs EXEC calls and anonymous blocks with their
// bind values, and reads the DBMS output they produce.
#include "workbench/SqlWindow.h"

#include "db/Driver.h"
#include "db/Query.h"
#include "db/Session.h"
#include "workbench/ParameterDialog.h"
#include "workbench/SqlEditor.h"
#include "workbench/core/DbmsOutputReader.h"
#include "workbench/core/ScriptLogText.h"

#include <Qsci/qsciscintilla.h>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QLocale>
#include <QTabWidget>

namespace quarn {

namespace {
struct Running {
  bool &flag;
  explicit Running(bool &f) : flag(f) { flag = true; }
  ~Running() { flag = false; }
};

QString now() { return QLocale().toString(QDateTime::currentDateTime(), QLocale::ShortFormat); }
} // namespace

void SqlWindow::runPlSql() {
  if (!checkRun(false))
    return;
  EditorTab *t = currentTab();
  int first = 0, last = 0;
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
  t->editor->clearAllMarks();
  t->editor->markLines(st.firstLine, st.lastLine);
  Q_EMIT plsqlRequested(st.text, st.firstLine);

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

  if (unit.kind == PlSqlUnit::Kind::StoredUnit)
    compileUnit(t, unit, st.text, st.firstLine);
  else
    runBlock(t, unit, st.text, st.firstLine);

  setProgress(100);
  timing_ = ScriptLogText::elapsedText(clock.elapsed());
  timingLabel_->setText(QLatin1Char(' ') + timing_ + QLatin1Char(' '));
  pc_->setTabToolTip(pc_->indexOf(t->page), timing_);
  recordHistory(st.text);
  logLine(t, QLatin1Char('\n') + SqlWindowText::tr("명령을 처리하였습니다."));
  logLine(t, QString());
  setProgress(-1);
}

void SqlWindow::compileUnit(EditorTab *t, const PlSqlUnit &u, const QString &text, int firstLine) {
  showResultPage(6);
  try {
    // Sent as typed, without bind parsing: a trigger's :NEW and :OLD are
    // part of its source, not parameters.
    session_->run([&](DriverConnection &c) {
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
    q->setParam(QStringLiteral("OWNER"), u.owner.isEmpty() ? Value::null() : Value::text(u.owner), DataType::Varchar2);
    q->setParam(QStringLiteral("NAME"), Value::text(u.name), DataType::Varchar2);
    q->setParam(QStringLiteral("TYPE"), Value::text(u.type), DataType::Varchar2);
    q->setFetchAll(true);
    q->open();
    while (q->canFetchMore())
      if (q->fetchMore(500) <= 0)
        break;
    for (int r = 0; r < q->rowCount(); ++r)
      rows.append({int(q->valueAt(r, 0).toInt()), int(q->valueAt(r, 1).toInt()), q->valueAt(r, 2).toString()});
    q->close();
    q->setFetchAll(false);
  } catch (const DbException &e) {
    q->setFetchAll(false);
    logPlSqlError(t, text, firstLine, e.error());
    return;
  }
  const QString what = u.name + QLatin1Char(' ') + u.type;
  if (rows.isEmpty()) {
    logLine(t, QStringLiteral("\n☞ ") + what + SqlWindowText::tr("를 에라 없시 컴파일하였습니다"));
    return;
  }
  logLine(t, QStringLiteral("\nLINE/COL  ERROR\n--------- ") + QString(76, QLatin1Char('-')));
  for (const Row &r : rows) {
    QString msg = r.text;
    msg.replace(QLatin1Char('\n'), QStringLiteral("\n          "));
    const QString at = QString::number(r.line) + QLatin1Char('/') + QString::number(r.position);
    logLine(t, at.leftJustified(10) + msg);
  }
  logLine(t, QString());
  // The dictionary numbers the unit's lines from its kind keyword; the
  // editor line adds where the text starts and where the unit starts in it.
  for (const Row &r : rows) {
    const int line = u.editorLine(r.line, firstLine);
    if (line >= 0 && line < t->editor->lines())
      t->editor->markError(line);
  }
  const int line = u.editorLine(rows.first().line, firstLine);
  t->editor->setCaret(qBound(0, line, qMax(0, t->editor->lines() - 1)), qMax(0, rows.first().position - 1));
  logLine(t, QStringLiteral("☞ ") + what + SqlWindowText::tr("의 ") + QString::number(rows.size()) + SqlWindowText::tr("건 컴파일 에라입니다"));
}

void SqlWindow::runBlock(EditorTab *t, const PlSqlUnit &u, const QString &text, int firstLine) {
  Query *q = plsql_;
  const ParameterSet kept = t->params;
  try {
    q->close();
    q->setSQL(u.runText);
    t->params = ParameterSet::fromNames(q->paramNames(), q->macroNames());
    t->params.carryOver(kept);
  } catch (const DbException &e) {
    logPlSqlError(t, text, firstLine, e.error());
    return;
  }
  if (!t->params.isEmpty()) {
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
    pollDbmsOutput(true);
    if (call)
      dbmsOutput_->append(QStringLiteral("StoredProcedure End   : ") + now() + QStringLiteral("\n\n\n"));
  } catch (const DbException &e) {
    if (call)
      pollDbmsOutput(true);
    if (call)
      logPlSqlError(t, text, firstLine, e.error());
    else
      logPlSqlError(t, u.runText, firstLine + u.leadingLines, e.error());
    return;
  }
  setProgress(90);
  if (!t->params.isEmpty()) {
    for (int i = 0; i < t->params.size(); ++i)
      if (!t->params[i].isMacro)
        t->params[i].value = q->paramValue(t->params[i].name);
    for (const QString &l : t->params.logLines())
      logLine(t, l);
  }
  if (u.mentionsDbmsOutput(text))
    logLine(t, QStringLiteral("\n☞ DBMS_OUTPUT 결과는 --> [DBMS Output] 탭에서 확인"));
}

void SqlWindow::logPlSqlError(EditorTab *t, const QString &text, int firstLine, const DbError &e) {
  QString msg = e.message;
  msg.replace(QStringLiteral("\nOR"), QStringLiteral("\rOR"));
  msg.replace(QLatin1Char('\n'), QStringLiteral("\n           "));
  msg.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  showResultPage(6);
  logLine(t, QLatin1Char('\n') + msg);
  if (e.offset >= 0) {
    const TextPosition p = ScriptLogText::errorPosition(text, e.offset, firstLine);
    t->editor->setCaret(p.line - 1, p.column - 1);
    t->editor->markError(p.line - 1);
  }
}

} // namespace quarn
