/*
 * Lets the user edit the full SQL statement in a text box between a list of field names and a list
 * of operator tokens. A double click on either list inserts its text at the cursor. Apply and OK
 * pass the trimmed text to the handler; OK closes only when the handler returns true, and Close
 * rejects without applying.
 */
#include "grid/WhereConditionDialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace quarn {

QStringList WhereConditionDialog::operators() {
  // Each token starts with a space and insertText adds one after it, so tokens inserted in a row
  // stay apart.
  return {QStringLiteral(" WHERE"), QStringLiteral(" ="),   QStringLiteral(" >"),    QStringLiteral(" <"),
          QStringLiteral(" >="),    QStringLiteral(" <="),  QStringLiteral(" <>"),   QStringLiteral(" '"),
          QStringLiteral(" ("),     QStringLiteral(" )"),   QStringLiteral(" AND"),  QStringLiteral(" OR"),
          QStringLiteral(" NOT"),   QStringLiteral(" +"),   QStringLiteral(" -"),    QStringLiteral(" *"),
          QStringLiteral(" /"),     QStringLiteral(" LIKE"), QStringLiteral(" %")};
}

WhereConditionDialog::WhereConditionDialog(const QStringList &fields, const QString &statement, QWidget *parent)
    : QDialog(parent) {
  setWindowTitle(tr("데이터 필터(Where 조건 입력)"));
  auto *fieldList = new QListWidget(this);
  fieldList->addItems(fields);
  auto *opList = new QListWidget(this);
  opList->addItems(operators());
  editor_ = new QPlainTextEdit(this);
  // The trailing newline and the cursor at the end put the first inserted text on a new line after
  // the statement.
  editor_->setPlainText(statement + QLatin1Char('\n'));
  editor_->moveCursor(QTextCursor::End);
  auto *cols = new QHBoxLayout;
  // Each list or editor gets a title label above it; stretches of 1, 4 and 1 give the editor most
  // of the width.
  auto column = [&](const QString &title, QWidget *w, int stretch) {
    auto *v = new QVBoxLayout;
    v->addWidget(new QLabel(title, this));
    v->addWidget(w);
    cols->addLayout(v, stretch);
  };
  column(tr("테이블 필드"), fieldList, 1);
  column(tr("SQL 문장"), editor_, 4);
  column(tr("연산자"), opList, 1);
  auto *applyButton = new QPushButton(tr("적용"), this);
  auto *ok = new QPushButton(tr("확인"), this);
  auto *close = new QPushButton(tr("닫기"), this);
  auto *buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(applyButton);
  buttons->addWidget(ok);
  buttons->addWidget(close);
  auto *lay = new QVBoxLayout(this);
  lay->addLayout(cols);
  lay->addLayout(buttons);
  connect(fieldList, &QListWidget::itemDoubleClicked, this,
          [this](QListWidgetItem *it) { insertText(QLatin1Char(' ') + it->text() + QLatin1Char(' ')); });
  connect(opList, &QListWidget::itemDoubleClicked, this,
          [this](QListWidgetItem *it) { insertText(it->text() + QLatin1Char(' ')); });
  connect(applyButton, &QPushButton::clicked, this, &WhereConditionDialog::apply);
  connect(ok, &QPushButton::clicked, this, [this] {
    if (apply())
      accept();
  });
  connect(close, &QPushButton::clicked, this, &QDialog::reject);
  resize(820, 420);
}

QString WhereConditionDialog::statement() const {
  return editor_->toPlainText();
}

void WhereConditionDialog::insertText(const QString &text) {
  editor_->insertPlainText(text);
  editor_->setFocus();
}

bool WhereConditionDialog::apply() {
  const QString text = statement().trimmed();
  // Empty text, or no handler, counts as success, so OK closes without running anything.
  if (text.isEmpty() || !apply_)
    return true;
  return apply_(text);
}

} // namespace quarn
