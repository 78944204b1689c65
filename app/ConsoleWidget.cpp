#include "app/ConsoleWidget.h"

#include "app/ConsolePty.h"

#include <QFontDatabase>
#include <algorithm>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextCursor>
#include <QVBoxLayout>

namespace quarn {

ConsoleWidget::ConsoleWidget(QWidget *parent) : QWidget(parent), pty_(new ConsolePty(this)) {
  auto *v = new QVBoxLayout(this);
  v->setContentsMargins(3, 3, 3, 3);
  v->setSpacing(2);
  view_ = new QPlainTextEdit(this);
  view_->setObjectName(QStringLiteral("ConsoleOutput"));
  view_->setReadOnly(true);
  view_->setMaximumBlockCount(20000);
  view_->setLineWrapMode(QPlainTextEdit::NoWrap);
  input_ = new QLineEdit(this);
  input_->setObjectName(QStringLiteral("ConsoleInput"));
  const QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
  view_->setFont(mono);
  input_->setFont(mono);
  v->addWidget(view_, 1);
  v->addWidget(input_);
  setFocusProxy(input_);
  input_->installEventFilter(this);
  connect(input_, &QLineEdit::returnPressed, this, &ConsoleWidget::submit);
  connect(pty_, &ConsolePty::output, this, &ConsoleWidget::onOutput);
  connect(pty_, &ConsolePty::finished, this, [this](int code) {
    input_->setEnabled(false);
    view_->appendPlainText(tr("[프로그램이 끝났습니다 (종료 코드 %1)]").arg(code));
    Q_EMIT finished(code);
  });
}

ConsoleWidget::~ConsoleWidget() = default;

bool ConsoleWidget::isRunning() const { return pty_->isRunning(); }

QString ConsoleWidget::text() const { return view_->toPlainText(); }

QString ConsoleWidget::cleanOutput(const QString &raw) {
  QString out;
  out.reserve(raw.size());
  const qsizetype n = raw.size();
  for (qsizetype i = 0; i < n; ++i) {
    const QChar c = raw[i];
    if (c == u'\x1b') {
      if (i + 1 < n && raw[i + 1] == u'[') {
        // CSI: parameters and intermediates up to a final byte @..~
        i += 2;
        while (i < n && !(raw[i].unicode() >= 0x40 && raw[i].unicode() <= 0x7e))
          ++i;
      } else if (i + 1 < n && raw[i + 1] == u']') {
        // OSC: up to BEL or ESC backslash
        i += 2;
        while (i < n && raw[i] != u'\a' && !(raw[i] == u'\x1b' && i + 1 < n && raw[i + 1] == u'\\'))
          ++i;
        if (i < n && raw[i] == u'\x1b')
          ++i;
      } else {
        ++i; // two-character sequence
      }
      continue;
    }
    if (c == u'\r')
      continue;
    if (c == u'\b') {
      if (!out.isEmpty() && out.back() != u'\n')
        out.chop(1);
      continue;
    }
    if (c == u'\n' || c == u'\t' || c.unicode() >= 0x20)
      out += c;
  }
  return out;
}

void ConsoleWidget::onOutput(const QByteArray &bytes) {
  QString raw = pendingEscape_;
  raw += QString(decoder_.decode(bytes));
  pendingEscape_.clear();
  // A control sequence cut between two reads is finished with the next one.
  const qsizetype esc = raw.lastIndexOf(u'\x1b');
  if (esc >= 0 && raw.size() - esc < 16) {
    const QString tail = raw.mid(esc);
    const bool complete = tail.size() >= 2 && (tail[1] != u'[' || std::any_of(tail.begin() + 2, tail.end(), [](QChar c) {
                                                 return c.unicode() >= 0x40 && c.unicode() <= 0x7e;
                                               }));
    if (!complete) {
      pendingEscape_ = tail;
      raw.truncate(esc);
    }
  }
  const QString text = cleanOutput(raw);
  if (!text.isEmpty()) {
    QScrollBar *sb = view_->verticalScrollBar();
    const bool atEnd = sb->value() >= sb->maximum() - 2;
    QTextCursor cur(view_->document());
    cur.movePosition(QTextCursor::End);
    cur.insertText(text);
    if (atEnd)
      sb->setValue(sb->maximum());
    Q_EMIT outputText(text);
  }
  updateEcho();
}

void ConsoleWidget::updateEcho() {
  const bool echo = pty_->echoEnabled();
  input_->setEchoMode(echo ? QLineEdit::Normal : QLineEdit::Password);
}

void ConsoleWidget::submit() {
  const QString line = input_->text();
  const bool secret = input_->echoMode() != QLineEdit::Normal;
  input_->clear();
  if (!secret && !line.trimmed().isEmpty() && (history_.isEmpty() || history_.back() != line))
    history_ << line;
  historyAt_ = int(history_.size());
  sendLine(line);
}

void ConsoleWidget::sendLine(const QString &line) { pty_->write(line.toUtf8() + '\r'); }

void ConsoleWidget::sendRaw(const QByteArray &bytes) { pty_->write(bytes); }

bool ConsoleWidget::eventFilter(QObject *watched, QEvent *e) {
  if (watched == input_ && e->type() == QEvent::KeyPress) {
    auto *k = static_cast<QKeyEvent *>(e);
    if (k->modifiers() == Qt::ControlModifier && k->key() == Qt::Key_C && !input_->hasSelectedText()) {
      sendRaw("\x03");
      return true;
    }
    if (k->modifiers() == Qt::ControlModifier && k->key() == Qt::Key_D && input_->text().isEmpty()) {
      sendRaw("\x04");
      return true;
    }
    if (k->key() == Qt::Key_Up || k->key() == Qt::Key_Down) {
      if (history_.isEmpty() || input_->echoMode() != QLineEdit::Normal)
        return true;
      historyAt_ = qBound(0, historyAt_ + (k->key() == Qt::Key_Up ? -1 : 1), int(history_.size()));
      input_->setText(historyAt_ < history_.size() ? history_[historyAt_] : QString());
      return true;
    }
  }
  return QWidget::eventFilter(watched, e);
}

void ConsoleWidget::fitTerminal() {
  const QFontMetrics fm(view_->font());
  const int cols = qMax(20, view_->viewport()->width() / qMax(1, fm.horizontalAdvance(u'M')));
  const int rows = qMax(5, view_->viewport()->height() / qMax(1, fm.lineSpacing()));
  pty_->resize(cols, rows);
}

void ConsoleWidget::resizeEvent(QResizeEvent *e) {
  QWidget::resizeEvent(e);
  fitTerminal();
}

void ConsoleWidget::focusInEvent(QFocusEvent *e) {
  QWidget::focusInEvent(e);
  input_->setFocus();
}

} // namespace quarn
