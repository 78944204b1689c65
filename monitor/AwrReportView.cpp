/*
 * Shows one report in a read-only TEXT tab and, when built with HTML, in an HTML tab placed first,
 * so HTML is the tab on show by default. setReport fills both tabs and writes the HTML to a file
 * on disk. openInBrowser opens that file. save and print act on whichever tab is current, and
 * setMessage puts plain text in both tabs and switches to TEXT.
 */
#include "monitor/AwrReportView.h"

#include "monitor/core/AwrText.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QSaveFile>
#include <QTabWidget>
#include <QTextBrowser>
#include <QTextDocument>
#include <QToolBar>
#include <QUrl>
#include <QVBoxLayout>

namespace quarn {

namespace {

// Where every HTML report is written (and rewritten): SQLBack beside the
// program, or the temporary folder when that cannot be written.
QString reportFilePath() {
  QDir dir(QCoreApplication::applicationDirPath());
  if (dir.mkpath(QStringLiteral("SQLBack")) && QFileInfo(dir.filePath(QStringLiteral("SQLBack"))).isWritable())
    return dir.filePath(QStringLiteral("SQLBack/AWR.htm"));
  QDir tmp(QDir::tempPath());
  tmp.mkpath(QStringLiteral("quarn-SQLBack"));
  return tmp.filePath(QStringLiteral("quarn-SQLBack/AWR.htm"));
}

bool writeUtf8(const QString &path, const QString &text, QString *error) {
  // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed save
  // leaves any earlier file at the path untouched.
  QSaveFile f(path);
  if (!f.open(QIODevice::WriteOnly)) {
    *error = f.errorString();
    return false;
  }
  f.write(text.toUtf8());
  // The unchecked write is caught here, because commit fails when any earlier write failed.
  if (!f.commit()) {
    *error = f.errorString();
    return false;
  }
  return true;
}

} // namespace

AwrReportView::AwrReportView(const QString &baseName, const QString &printTitle, bool withHtml, QWidget *parent)
    : QWidget(parent), baseName_(baseName), printTitle_(printTitle) {
  auto *bar = new QToolBar(this);
  connect(bar->addAction(tr("저장")), &QAction::triggered, this, &AwrReportView::save);
  connect(bar->addAction(tr("출력")), &QAction::triggered, this, &AwrReportView::print);
  if (withHtml) connect(bar->addAction(tr("브라우저로 열기")), &QAction::triggered, this, &AwrReportView::openInBrowser);
  tabs_ = new QTabWidget(this);
  if (withHtml) {
    browser_ = new QTextBrowser(tabs_);
    browser_->setOpenExternalLinks(true);
    tabs_->addTab(browser_, QStringLiteral(" HTML "));
  }
  // The TEXT tab always exists, so editor_ is never null, while browser_ stays null without HTML.
  editor_ = new QPlainTextEdit(tabs_);
  editor_->setReadOnly(true);
  editor_->setLineWrapMode(QPlainTextEdit::NoWrap);
  QFont mono(QStringLiteral("Monospace"));
  mono.setStyleHint(QFont::TypeWriter);
  editor_->setFont(mono);
  tabs_->addTab(editor_, QStringLiteral(" TEXT "));
  auto *lay = new QVBoxLayout(this);
  lay->setContentsMargins(0, 0, 0, 0);
  lay->addWidget(bar);
  lay->addWidget(tabs_, 1);
}

void AwrReportView::setReport(const QString &html, const QString &text) {
  // The text is set before the browser check, so views without HTML still get it.
  editor_->setPlainText(text);
  if (!browser_) return;
  html_ = html.isEmpty() ? QString() : AwrText::htmlDeclaringUtf8(html);
  // The report's rows come joined by carriage returns, which a viewer does
  // not take for line ends inside preformatted text.
  html_.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  // Pairs are replaced before lone carriage returns: "a\r\nb" becomes "a\nb", whereas the other
  // order would give "a\n\nb".
  html_.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  if (html_.isEmpty()) {
    browser_->setHtml(tr("<html><FONT SIZE=2><P>리포트가 없습니다.</FONT></html>"));
    return;
  }
  QString error;
  htmlFile_ = reportFilePath();
  // When the file cannot be written its path is cleared, so openInBrowser shows the no-report
  // notice rather than opening the file.
  if (!writeUtf8(htmlFile_, html_, &error)) htmlFile_.clear();
  browser_->setHtml(html_);
}

// The message replaces the report in both tabs, and the view switches to TEXT.
void AwrReportView::setMessage(const QString &text) {
  editor_->setPlainText(text);
  if (browser_) browser_->setPlainText(text);
  showText();
}

QString AwrReportView::text() const { return editor_->toPlainText(); }

void AwrReportView::showText() { tabs_->setCurrentWidget(editor_); }

void AwrReportView::save() {
  // The current tab picks both what is saved and the suggested extension, for example baseName_
  // plus ".htm" on the HTML tab.
  const bool onHtml = browser_ && tabs_->currentWidget() == browser_;
  const QString path = QFileDialog::getSaveFileName(this, tr("다른 SQL화일로 저장"), baseName_ + (onHtml ? QStringLiteral(".htm") : QStringLiteral(".txt")));
  // An empty path means the dialog was cancelled.
  if (path.isEmpty()) return;
  QString error;
  if (!writeUtf8(path, onHtml ? html_ : text(), &error)) QMessageBox::warning(this, tr("저장 에러"), error);
}

void AwrReportView::print() {
  QPrinter printer;
  QPrintDialog dlg(&printer, this);
  dlg.setWindowTitle(printTitle_);
  if (dlg.exec() != QDialog::Accepted) return;
  if (browser_ && tabs_->currentWidget() == browser_) browser_->document()->print(&printer);
  else editor_->document()->print(&printer);
}

void AwrReportView::openInBrowser() {
  // htmlFile_ is empty until setReport has written a file, and it always is when the view has no
  // HTML tab.
  if (htmlFile_.isEmpty()) {
    QMessageBox::information(this, printTitle_, tr("리포트가 없습니다."));
    return;
  }
  QDesktopServices::openUrl(QUrl::fromLocalFile(htmlFile_));
}

} // namespace quarn
