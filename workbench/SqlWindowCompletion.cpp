// Completion lists of the SQL window's editors: tables, columns behind an
// alias, package members, SQL functions and the user's code templates, read
// through the window's dictionary cache on its own session.
#include "workbench/SqlWindow.h"

#include "db/Query.h"
#include "db/Session.h"
#include "workbench/SqlEditor.h"
#include "workbench/core/CompletionCatalog.h"
#include "workbench/core/CompletionContext.h"

#include <QComboBox>
#include <QEvent>
#include <QRegularExpression>
#include <QTimer>

namespace quarn {

namespace {
const QStringList &functionNames() {
  static const QStringList names = {
      "AVG", "COUNT", "MAX", "MIN", "STDDEV", "SUM", "VARIANCE", "ADD_MONTHS", "LAST_DAY", "MONTHS_BETWEEN",
      "NEXT_DAY", "SYSDATE", "CHR", "CONCAT", "INITCAP", "LENGTH", "LOWER", "LPAD", "LTRIM", "REPLACE", "RPAD",
      "RTRIM", "SUBSTR", "UPPER", "TO_CHAR", "TO_DATE", "TO_NUMBER", "DECODE", "NVL", "USER", "USERENV", "ABS",
      "CEIL", "FLOOR", "MOD", "POWER", "ROUND", "TRUNC"};
  return names;
}

QStringList sortedUnique(QStringList l) {
  l.sort();
  l.removeDuplicates();
  return l;
}
} // namespace

void SqlWindow::setUpCompletion(SqlEditor *ed) {
  if (!catalog_) {
    // The schema list is read when the box opens; choosing a name switches.
    schemaBox_->installEventFilter(this);
    connect(schemaBox_, &QComboBox::activated, this, [this](int i) { setCurrentSchema(schemaBox_->itemText(i)); });
    catalog_ = std::make_unique<CompletionCatalog>(session_);
    completionTimer_ = new QTimer(this);
    completionTimer_->setSingleShot(true);
    connect(completionTimer_, &QTimer::timeout, this, [this] { showCompletion(int(SqlEditor::ListKind::Columns), true); });
    if (session_)
      currentSchema_ = session_->connectedUser();
    schemaBox_->addItem(currentSchema_);
  }
  connect(ed, &SqlEditor::completionRequested, this,
          [this](SqlEditor::ListKind k, bool automatic) { showCompletion(int(k), automatic); });
  // "." starts the delay; any other key before it ends cancels the pop-up.
  connect(ed, &QsciScintilla::SCN_CHARADDED, this, [this, ed](int ch) {
    const int delay = WorkbenchSettings::instance().autoDelayTime;
    if (ch == '.' && delay > 0 && ed->hasFocus())
      completionTimer_->start(delay);
    else
      completionTimer_->stop();
  });
  connect(ed, &QsciScintilla::userListActivated, this, [ed](int, const QString &chosen) {
    const int kind = ed->property("completionKind").toInt();
    QString text = chosen;
    if (kind == int(SqlEditor::ListKind::Templates)) {
      for (const auto &t : WorkbenchSettings::instance().codeTemplates)
        if (t.first == chosen)
          text = t.second;
    }
    ed->replaceWordBefore(text);
  });
}

bool SqlWindow::setCurrentSchema(const QString &schema) {
  if (!session_ || !session_->isConnected() || schema.isEmpty())
    return false;
  QString quoted = schema;
  quoted.replace(QLatin1Char('"'), QStringLiteral("\"\""));
  try {
    aux_->close();
    aux_->setSQL(QStringLiteral("ALTER SESSION SET CURRENT_SCHEMA = \"") + quoted + QLatin1Char('"'));
    aux_->execute();
  } catch (const DbException &e) {
    showMessage(QStringLiteral("SQL Error"), e.message());
    return false;
  }
  refreshCompletion();
  return true;
}

bool SqlWindow::eventFilter(QObject *o, QEvent *e) {
  if (o == schemaBox_ && (e->type() == QEvent::MouseButtonPress || e->type() == QEvent::FocusIn))
    fillSchemaBox();
  return QWidget::eventFilter(o, e);
}

void SqlWindow::fillSchemaBox() {
  if (!session_ || !session_->isConnected() || !catalog_)
    return;
  try {
    const QStringList names = catalog_->schemas();
    const QSignalBlocker block(schemaBox_);
    schemaBox_->clear();
    schemaBox_->addItems(names);
    schemaBox_->setCurrentIndex(qMax(0, schemaBox_->findText(currentSchema_)));
  } catch (const DbException &) {
  }
}

void SqlWindow::refreshCompletion() {
  if (catalog_)
    catalog_->invalidate();
  if (!session_ || !session_->isConnected())
    return;
  try {
    aux_->close();
    aux_->setSQL(QStringLiteral("SELECT SYS_CONTEXT('USERENV', 'CURRENT_SCHEMA') FROM DUAL"));
    aux_->open();
    if (aux_->rowCount() > 0)
      currentSchema_ = aux_->valueAt(0, 0).toString();
    aux_->close();
  } catch (const DbException &) {
    currentSchema_ = session_->connectedUser();
  }
  fillSchemaBox();
}

QStringList SqlWindow::showCompletion(int kind, bool automatic) {
  EditorTab *t = currentTab();
  if (!t || !session_ || !session_->isConnected() || running_)
    return {};
  SqlEditor *ed = t->editor;
  if (IShellServices *s = shellServices())
    catalog_->setLinkSuffix(s->dbLinkSuffix());
  const QString text = ed->text();
  const int caret = ed->position();
  QStringList list;
  const WorkbenchSettings &ws = WorkbenchSettings::instance();
  try {
    switch (SqlEditor::ListKind(kind)) {
    case SqlEditor::ListKind::Functions:
      list = functionNames();
      break;
    case SqlEditor::ListKind::Templates:
      for (const auto &c : ws.codeTemplates)
        list << c.first;
      break;
    case SqlEditor::ListKind::Tables:
    case SqlEditor::ListKind::Columns: {
      const CompletionRequest r = CompletionContext::at(text, caret, catalog_->schemas());
      const QString owner = r.owner.isEmpty() ? currentSchema_ : r.owner;
      if (r.kind == CompletionRequest::Kind::Columns) {
        for (const CompletionItem &i : catalog_->columns(owner, r.table))
          list << i.insert;
      } else if (r.kind == CompletionRequest::Kind::Members) {
        // A package of the current schema, else a public synonym's package (as SYS's DBMS_OUTPUT).
        for (const CompletionItem &i : catalog_->members(owner, r.table))
          list << i.insert;
        if (list.isEmpty())
          for (const CompletionItem &i : catalog_->members(QStringLiteral("SYS"), r.table))
            list << i.insert;
      } else if (r.kind == CompletionRequest::Kind::Tables && (!automatic || !r.owner.isEmpty())) {
        for (const CompletionItem &i : catalog_->tables(owner, r.owner.isEmpty() && ws.tableComplete))
          list << i.insert;
      }
      break;
    }
    }
  } catch (const DbException &e) {
    if (!automatic)
      showMessage(QStringLiteral("SQL Error"), e.message());
    return {};
  }
  list = sortedUnique(list);
  if (list.isEmpty())
    return {};
  ed->setProperty("completionKind", kind);
  ed->showUserList(kind, list);
  return list;
}

} // namespace quarn
