// The SQL window's writing aids: the "SQL 생성 " page (tables, columns and
// fragments put into the editor) and the "SQL 변환 " page (SQL to program
// code and back).
#include "workbench/SqlWindow.h"

#include "workbench/CodeConversionPage.h"
#include "workbench/SqlBuilderPage.h"
#include "workbench/SqlEditor.h"

#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace quarn {

void SqlWindow::buildAidPages() {
  auto fillPage = [](QWidget *page, QWidget *content) {
    auto *lay = new QVBoxLayout(page);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->addWidget(content);
  };
  QWidget *convert = resultPage(QStringLiteral("SQL 변환 "));
  codePage_ = new CodeConversionPage(
      [this] {
        EditorTab *t = currentTab();
        return t ? t->editor->text() : QString();
      },
      [this](const QString &sql) {
        EditorTab *t = currentTab();
        if (!t)
          return;
        t->editor->setText(sql);
        t->editor->setFocus();
        t->editor->setCursorPosition(0, 0);
      },
      convert);
  fillPage(convert, codePage_);

  QWidget *build = resultPage(QStringLiteral("SQL 생성 "));
  builderPage_ = new SqlBuilderPage(
      session_,
      [this]() -> QsciScintilla * {
        EditorTab *t = currentTab();
        return t ? t->editor : nullptr;
      },
      [this]() -> QsciScintilla * {
        EditorTab *t = addTab();
        return t ? t->editor : nullptr;
      },
      build);
  fillPage(build, builderPage_);
  // The table list is read the first time its page is shown.
  connect(pages_, &QTabWidget::currentChanged, this, [this] {
    if (pages_->currentWidget() == resultPage(QStringLiteral("SQL 생성 ")) && builderPage_->tableList()->rowCount() == 0)
      builderPage_->refreshTables();
  });
}

} // namespace quarn
