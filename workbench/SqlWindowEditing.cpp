// The editor commands that need the SQL window: find and replace, save,
// print preview, the object under the caret (F4) and go to line.
#include "workbench/SqlWindow.h"

#include "db/Query.h"
#include "db/Session.h"
#include "grid/ReportPainter.h"
#include "workbench/FindReplaceDialog.h"
#include "workbench/SqlEditor.h"
#include "workbench/core/DescribeHook.h"
#include "workbench/core/EditorText.h"
#include "workbench/core/ResultPrintLayout.h"

#include <Qsci/qsciprinter.h>
#include <QDialog>
#include <QFontDatabase>
#include <QDialogButtonBox>
#include <QInputDialog>
#include <QPainter>
#include <QPrintPreviewDialog>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace quarn {

bool SqlWindow::editorWindowCommand(EditorTab *t, const QString &a) {
  if (a == u"SaveEdit") {
    setCurrentTab(int(std::find_if(tabs_.begin(), tabs_.end(), [t](auto &p) { return p.get() == t; }) - tabs_.begin()));
    return saveFile();
  }
  if (a == u"SearchReplace") {
    FindReplaceDialog::instance()->openFor(t->editor);
    return true;
  }
  if (a == u"Searchnext" || a == u"SearchProvious") {
    // Nothing to repeat before the window was opened once.
    if (FindReplaceDialog *d = FindReplaceDialog::existing())
      return d->findAgain(t->editor, a == u"SearchProvious") > 0;
    return false;
  }
  if (a == u"PrintEdit") {
    printEditor(t->editor);
    return true;
  }
  if (a == u"Describe")
    return !describeAtCaret().isEmpty();
  if (a == u"NewTab")
    return addTab() != nullptr;
  if (a == u"CloseTab")
    return closeTab(int(std::find_if(tabs_.begin(), tabs_.end(), [t](auto &p) { return p.get() == t; }) - tabs_.begin()));
  if (a == u"ClearEditor") {
    t->editor->clear();
    t->editor->setModified(false);
    return true;
  }
  if (a == u"SQLScriptOpen") {
    // "현재 SQL문으로 새 SQL창 열기": a new tab holding a copy, unmodified.
    const QString text = t->editor->text();
    EditorTab *n = addTab();
    n->editor->setText(text);
    n->editor->setModified(false);
    return true;
  }
  return false;
}

bool SqlWindow::goToLine() {
  EditorTab *t = currentTab();
  if (!t)
    return false;
  bool ok = false;
  const int line = QInputDialog::getInt(this, tr("줄 이동"), tr("줄 번호"), t->editor->caretLine() + 1, 1,
                                        qMax(1, t->editor->lines()), 1, &ok);
  if (ok)
    t->editor->setCaret(line - 1, 0);
  t->editor->setFocus();
  return ok;
}

void SqlWindow::printEditor(QsciScintilla *editor) {
  QsciPrinter printer(QPrinter::HighResolution);
  printer.setPageSize(QPageSize(QPageSize::A4));
  printer.setPageOrientation(QPageLayout::Portrait);
  printer.setDocName(tr("SQL문 출력"));
  printer.setWrapMode(QsciScintilla::WrapWord);
  QPrintPreviewDialog preview(&printer, this);
  preview.setWindowTitle(tr("SQL문 출력"));
  connect(&preview, &QPrintPreviewDialog::paintRequested, this, [editor](QPrinter *p) {
    if (auto *qp = dynamic_cast<QsciPrinter *>(p))
      qp->printRange(editor);
  });
  preview.setWindowState(Qt::WindowMaximized);
  preview.exec();
}

QStringList SqlWindow::resultReport(bool boxed) const {
  EditorTab *t = currentTab();
  if (!t || !t->query->isActive())
    return {};
  Query *q = t->query;
  QList<PrintColumn> cols;
  QList<QStringList> rows;
  rows.reserve(q->rowCount());
  QString cell;
  for (int r = 0; r < q->rowCount(); ++r) {
    QStringList row;
    for (int c = 0; c < q->columns().size(); ++c) {
      q->textAt(r, c, cell);
      row << cell;
    }
    rows << row;
  }
  for (int c = 0; c < q->columns().size(); ++c) {
    const Column &col = q->columns()[c];
    PrintColumn pc;
    pc.label = col.name;
    pc.numeric = col.typeName.contains(QLatin1String("NUMBER")) || col.typeName.contains(QLatin1String("FLOAT")) ||
                 col.typeName.startsWith(QLatin1String("BINARY_")) || col.typeName == u"INTEGER";
    int w = 1;
    for (const QStringList &r : rows)
      w = qMax(w, ResultPrintLayout::columnsOf(r[c]));
    pc.displayWidth = qMin(40, w) + (pc.numeric ? 1 : 0);
    cols << pc;
  }
  ResultPrintOptions o;
  o.title = tr("SQL 결과 출력");
  o.subtitle = t->editor->text().simplified().left(200);
  o.boxed = boxed;
  return ResultPrintLayout::build(cols, rows, o);
}

void SqlWindow::printResult(bool boxed) {
  const QStringList lines = resultReport(boxed);
  if (lines.isEmpty()) {
    showMessage(tr("작업오류"), tr("출력할 자료가 없습니다."));
    return;
  }
  int width = 0;
  for (const QString &l : lines)
    width = qMax(width, ResultPrintLayout::columnsOf(l));
  QPrinter printer(QPrinter::HighResolution);
  printer.setPageSize(QPageSize(QPageSize::A4));
  printer.setPageOrientation(width >= ResultPrintLayout::LandscapeWidth ? QPageLayout::Landscape : QPageLayout::Portrait);
  printer.setDocName(tr("질의결과 서식출력"));
  QPrintPreviewDialog preview(&printer, this);
  preview.setWindowTitle(tr("질의결과 서식출력"));
  connect(&preview, &QPrintPreviewDialog::paintRequested, this,
          [&lines, width](QPrinter *p) { paintReportLines(p, lines, width); });
  preview.exec();
}

QString SqlWindow::describeAtCaret() {
  lastDescribed_.clear();
  EditorTab *t = currentTab();
  if (!t || describing_)
    return {};
  if (!session_ || !session_->isConnected()) {
    showMessage(tr("SQL실행 에라"), tr("DataBase에 연결되지 않았습니다."));
    return {};
  }
  int line = 0, index = 0;
  t->editor->getCursorPosition(&line, &index);
  QString text = t->editor->text(line);
  while (text.endsWith(QLatin1Char('\n')) || text.endsWith(QLatin1Char('\r')))
    text.chop(1);
  // QScintilla columns are bytes of the UTF-8 line.
  const int caret = int(QString::fromUtf8(text.toUtf8().left(index)).size());
  const EditorText::Word w = EditorText::wordAtCaret(text, caret);
  if (w.text.isEmpty()) {
    showMessage(tr("선택 에라"), tr("선택한 오브젝트가 없습니다."));
    return {};
  }
  describing_ = true;
  struct Clear {
    bool &b;
    ~Clear() { b = false; }
  } clear{describing_};
  const int byteStart = int(text.left(w.start).toUtf8().size());
  const int byteEnd = int(text.left(w.start + w.length).toUtf8().size());
  t->editor->setSelection(line, byteStart, line, byteEnd);
  QString owner, name;
  EditorText::splitObjectName(w.text, session_->connectedUser(), &owner, &name);
  QString foundOwner, type;
  try {
    // On this window's own session: what the user sees is what this session can see.
    aux_->close();
    aux_->setSQL(QStringLiteral("SELECT OWNER, OBJECT_NAME, OBJECT_TYPE FROM ALL_OBJECTS"
                                " WHERE (OWNER = :OWNER OR OWNER = 'PUBLIC') AND OBJECT_NAME = :OBJECT_NAME"
                                " ORDER BY DECODE(OWNER, 'PUBLIC', 2, 1), OBJECT_TYPE DESC"));
    aux_->setParam(QStringLiteral("OWNER"), Value::text(owner), DataType::Varchar2);
    aux_->setParam(QStringLiteral("OBJECT_NAME"), Value::text(name), DataType::Varchar2);
    aux_->open();
    if (aux_->rowCount() > 0) {
      foundOwner = aux_->valueAt(0, 0).toString();
      type = aux_->valueAt(0, 2).toString();
    }
    aux_->close();
  } catch (const DbException &e) {
    showMessage(QStringLiteral("SQL Error"), e.message());
    return {};
  }
  if (type.isEmpty()) {
    showMessage(tr("선택 에라"), tr("선택한 오브젝트가 없습니다."));
    return {};
  }
  lastDescribed_ = foundOwner + QLatin1Char('.') + name + QLatin1Char(' ') + type;
  if ((type == u"TABLE" || type == u"VIEW" || type == u"SYNONYM") && describeHandler() &&
      describeHandler()(session_, foundOwner, name, type, this))
    return lastDescribed_;
  if (type == u"TABLE" || type == u"VIEW" || type == u"SYNONYM") {
    auto quoted = [](const QString &s) -> QString { return QLatin1Char('"') + QString(s).replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"'); };
    const QString desc = QStringLiteral("DESC ") + quoted(foundOwner) + QLatin1Char('.') + quoted(name);
    runStatement(t, desc, t->editor->caretLine(), desc);
  } else {
    showObjectSource(foundOwner, name, type);
  }
  return lastDescribed_;
}

void SqlWindow::showObjectSource(const QString &owner, const QString &name, const QString &type) {
  QString source;
  try {
    aux_->close();
    aux_->setSQL(QStringLiteral("SELECT TEXT FROM ALL_SOURCE WHERE OWNER = :OWNER AND NAME = :NAME AND TYPE = :TYPE"
                                " ORDER BY LINE"));
    aux_->setParam(QStringLiteral("OWNER"), Value::text(owner), DataType::Varchar2);
    aux_->setParam(QStringLiteral("NAME"), Value::text(name), DataType::Varchar2);
    aux_->setParam(QStringLiteral("TYPE"), Value::text(type), DataType::Varchar2);
    aux_->setFetchAll(true);
    aux_->open();
    while (aux_->canFetchMore())
      if (aux_->fetchMore(1000) <= 0)
        break;
    for (int r = 0; r < aux_->rowCount(); ++r)
      source += aux_->valueAt(r, 0).toString();
    aux_->close();
    aux_->setFetchAll(false);
  } catch (const DbException &e) {
    aux_->setFetchAll(false);
    showMessage(QStringLiteral("SQL Error"), e.message());
    return;
  }
  if (!source.isEmpty())
    source = QStringLiteral("CREATE OR REPLACE ") + source;
  if (message_) {
    // Tests see the text instead of a dialog.
    message_(QStringLiteral("Object Script Show (") + owner + QLatin1Char('.') + name + QLatin1Char(')'), source);
    return;
  }
  QDialog dlg(this);
  dlg.setWindowTitle(QStringLiteral("Object Script Show (") + owner + QLatin1Char('.') + name + QLatin1Char(')'));
  dlg.resize(800, 600);
  auto *lay = new QVBoxLayout(&dlg);
  auto *ed = new SqlEditor(&dlg);
  ed->setText(source);
  ed->setReadOnly(true);
  lay->addWidget(ed);
  auto *buttons = new QDialogButtonBox(&dlg);
  QPushButton *toScript = buttons->addButton(QStringLiteral("SQL Script"), QDialogButtonBox::ActionRole);
  buttons->addButton(tr("닫  기"), QDialogButtonBox::RejectRole);
  lay->addWidget(buttons);
  connect(toScript, &QPushButton::clicked, &dlg, [&] {
    EditorTab *t = currentTab();
    if (t && !t->editor->text().isEmpty())
      t = addTab();
    if (t)
      t->editor->setText(source);
    dlg.accept();
  });
  connect(buttons, &QDialogButtonBox::rejected, &dlg, &QDialog::reject);
  dlg.exec();
}

} // namespace quarn
