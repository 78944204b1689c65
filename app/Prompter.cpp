#include "app/Prompter.h"

#include <QMessageBox>

namespace quarn {

bool Prompter::ask(QWidget *parent, const QString &title, const QString &text) {
  return QMessageBox::question(parent, title, text, QMessageBox::Yes | QMessageBox::No,
                               QMessageBox::No) == QMessageBox::Yes;
}

void Prompter::inform(QWidget *parent, const QString &title, const QString &text) {
  QMessageBox::information(parent, title, text);
}

void Prompter::error(QWidget *parent, const QString &title, const QString &text) {
  QMessageBox::critical(parent, title, text);
}

} // namespace quarn
