#pragma once
// One report shown two ways: the HTML form in a viewer (with "open in
// browser") and the text form in a read-only editor; both can be saved and
// printed. The HTML is written to a file in the character set it declares.

#include <QWidget>

class QPlainTextEdit;
class QTabWidget;
class QTextBrowser;

namespace quarn {

class AwrReportView : public QWidget {
  Q_OBJECT
public:
  // baseName: "AWR_Report" proposes AWR_Report.htm / AWR_Report.txt.
  AwrReportView(const QString &baseName, const QString &printTitle, bool withHtml, QWidget *parent = nullptr);

  void setReport(const QString &html, const QString &text);
  void setMessage(const QString &text);
  QString text() const;
  QString html() const { return html_; }
  QString htmlFile() const { return htmlFile_; }
  void showText();

private:
  void save();
  void print();
  void openInBrowser();

  QString baseName_, printTitle_;
  QTabWidget *tabs_ = nullptr;
  QTextBrowser *browser_ = nullptr;
  QPlainTextEdit *editor_ = nullptr;
  QString html_;
  QString htmlFile_;
};

} // namespace quarn
