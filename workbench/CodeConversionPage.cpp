#include "workbench/CodeConversionPage.h"

#include "workbench/core/RunContext.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpressionValidator>
#include <QTextBlock>
#include <QToolButton>
#include <QVBoxLayout>

namespace quarn {

CodeConversionPage::CodeConversionPage(std::function<QString()> sqlText, std::function<void(const QString &)> setSql,
                                       QWidget *parent)
    : QWidget(parent), sqlText_(std::move(sqlText)), setSql_(std::move(setSql)) {
  setObjectName(QStringLiteral("CodeConversionPage"));
  auto *top = new QHBoxLayout(this);
  top->setContentsMargins(2, 2, 2, 2);

  auto *opts = new QGridLayout;
  int row = 0;
  language_ = new QComboBox(this);
  language_->addItems(CodeConverter::languageNames());
  const QString saved = WorkbenchSettings::instance().value(QStringLiteral("SQLFont"), QStringLiteral("Dev_Tool"),
                                                            QStringLiteral("JavaScript/C++"));
  bool known = false;
  CodeConverter::languageFromName(saved, &known);
  language_->setCurrentText(known ? saved : QStringLiteral("JavaScript/C++"));
  connect(language_, &QComboBox::currentTextChanged, this, [](const QString &t) {
    WorkbenchSettings::instance().setValue(QStringLiteral("SQLFont"), QStringLiteral("Dev_Tool"), t);
  });
  opts->addWidget(new QLabel(tr("개발TOOL"), this), row, 0);
  opts->addWidget(language_, row++, 1);
  margin_ = new QLineEdit(QStringLiteral("10"), this);
  margin_->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,3}")), margin_));
  opts->addWidget(new QLabel(tr("좌여백"), this), row, 0);
  opts->addWidget(margin_, row++, 1);
  left_ = new QLineEdit(this);
  left_->setToolTip(tr("예)   SQL.ADD("));
  opts->addWidget(new QLabel(tr("좌측포함문자"), this), row, 0);
  opts->addWidget(left_, row++, 1);
  right_ = new QLineEdit(this);
  right_->setToolTip(tr("예)    )"));
  opts->addWidget(new QLabel(tr("우측포함문자"), this), row, 0);
  opts->addWidget(right_, row++, 1);
  auto check = [&](const QString &text, bool on, const QString &hint = {}) {
    auto *c = new QCheckBox(text, this);
    c->setChecked(on);
    c->setToolTip(hint);
    opts->addWidget(c, row++, 0, 1, 2);
    return c;
  };
  comments_ = check(tr("주석 포함"), true, tr("SQL문의 주석을 프로그램에 포함"));
  enterLeft_ = check(tr("좌측에 Enter포함"), false);
  enterRight_ = check(tr("우측에 Enter포함"), true);
  sameLength_ = check(tr("길이 같게"), true, tr("라인당 SQL문의  길이를 가장 큰 길이로 동일하게..."));
  auto button = [&](const QString &text, const QString &hint, auto slot) {
    auto *b = new QToolButton(this);
    b->setText(text);
    b->setToolTip(hint);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(b, &QToolButton::clicked, this, slot);
    return b;
  };
  opts->addWidget(button(tr("SQL Script로 변환"), tr("SQL문으로 변환"), &CodeConversionPage::toSql), row++, 0, 1, 2);
  opts->addWidget(button(tr("프로그램으로 변환"), tr("프로그램으로 변환하여 클립보드로 복사"),
                         &CodeConversionPage::toProgram),
                  row++, 0, 1, 2);
  auto *moveRow = new QHBoxLayout;
  moveRow->addWidget(new QLabel(tr("이  동"), this));
  moveRow->addWidget(button(tr("선택영역 좌로"), tr("선택영역 좌로"), [this] { shiftSelection(-1); }));
  moveRow->addWidget(button(tr("선택영역 우로"), tr("선택영역 우로"), [this] { shiftSelection(1); }));
  opts->addLayout(moveRow, row++, 0, 1, 2);
  opts->setRowStretch(row, 1);
  top->addLayout(opts);

  prog_ = new QPlainTextEdit(this);
  prog_->setObjectName(QStringLiteral("PROG"));
  prog_->setLineWrapMode(QPlainTextEdit::NoWrap);
  QFont mono(QStringLiteral("Monospace"));
  mono.setStyleHint(QFont::TypeWriter);
  prog_->setFont(mono);
  top->addWidget(prog_, 1);

  auto *side = new QVBoxLayout;
  auto *wrap = button(tr(" Wordrap"), tr(" Wordrap"), [] {});
  wrap->setCheckable(true);
  connect(wrap, &QToolButton::toggled, this, [this](bool on) {
    prog_->setLineWrapMode(on ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
  });
  side->addWidget(wrap);
  side->addWidget(button(tr("클립보드로 복사"), tr("클립보드로 복사"), [this] {
    QApplication::clipboard()->setText(prog_->toPlainText());
    prog_->moveCursor(QTextCursor::Start);
  }));
  side->addWidget(button(tr(" 모두 삭제"), tr(" 모두 삭제"), [this] { prog_->clear(); }));
  side->addWidget(button(tr("클립보드에서 붙여넣기"), tr("클립보드에서 붙여넣기"), [this] {
    prog_->setPlainText(QApplication::clipboard()->text());
    prog_->moveCursor(QTextCursor::Start);
  }));
  side->addStretch(1);
  top->addLayout(side);
}

CodeConversionOptions CodeConversionPage::options() const {
  CodeConversionOptions o;
  o.language = CodeConverter::languageFromName(language_->currentText());
  bool ok = false;
  const int m = margin_->text().toInt(&ok);
  o.margin = ok ? m : 0;   // an empty margin box means no margin
  o.leftText = left_->text();
  o.rightText = right_->text();
  o.keepComments = comments_->isChecked();
  o.enterLeft = enterLeft_->isChecked();
  o.enterRight = enterRight_->isChecked();
  o.sameLength = sameLength_->isChecked();
  return o;
}

void CodeConversionPage::toProgram() {
  if (language_->currentText().isEmpty()) {
    language_->setFocus();
    return;
  }
  const QString sql = sqlText_ ? sqlText_() : QString();
  if (sql.isEmpty())
    return;
  const QString code = CodeConverter::toProgram(sql, options());
  prog_->setPlainText(code);
  prog_->setFocus();
  QApplication::clipboard()->setText(code);
  prog_->moveCursor(QTextCursor::Start);
}

void CodeConversionPage::toSql() {
  if (setSql_)
    setSql_(CodeConverter::toSql(prog_->toPlainText(), options()));
}

void CodeConversionPage::shiftSelection(int direction) {
  QTextCursor c = prog_->textCursor();
  const int anchor = c.anchor(), pos = c.position();
  QTextDocument *doc = prog_->document();
  const int first = doc->findBlock(std::min(anchor, pos)).blockNumber();
  const int last = doc->findBlock(std::max(anchor, pos)).blockNumber();
  const QTextBlock ab = doc->findBlock(anchor), pb = doc->findBlock(pos);
  const int anchorLine = ab.blockNumber(), anchorColumn = anchor - ab.position();
  const int posLine = pb.blockNumber(), posColumn = pos - pb.position();
  QTextCursor edit(doc);
  edit.beginEditBlock();
  for (int b = first; b <= last; ++b) {
    QTextBlock block = doc->findBlockByNumber(b);
    QTextCursor at(block);
    if (direction > 0)
      at.insertText(QStringLiteral(" "));
    else if (block.text().startsWith(QLatin1Char(' ')))
      at.deleteChar();
  }
  edit.endEditBlock();
  // The selection keeps its line/column coordinates.
  auto place = [doc](int offsetBlock, int column) {
    QTextBlock b = doc->findBlockByNumber(offsetBlock);
    return b.position() + std::min(column, b.length() - 1);
  };
  QTextCursor sel(doc);
  sel.setPosition(place(anchorLine, anchorColumn));
  sel.setPosition(place(posLine, posColumn), QTextCursor::KeepAnchor);
  prog_->setTextCursor(sel);
}

} // namespace quarn
