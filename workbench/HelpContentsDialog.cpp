/*
 * Shows an HTML feature description, read from the path given at construction, in a fixed-size
 * dialog with print preview and close buttons. When SqlHelpStore::authoring() is true the text is
 * editable, and save, colour and font buttons appear. save() writes the edited HTML back to the
 * same path.
 */
#include "workbench/HelpContentsDialog.h"

#include "workbench/core/SqlHelpStore.h"

#include <QColorDialog>
#include <QFile>
#include <QFontDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPushButton>
#include <QSaveFile>
#include <QTextEdit>
#include <QVBoxLayout>

namespace quarn {

HelpContentsDialog::HelpContentsDialog(const QString &path, QWidget *parent) : QDialog(parent), path_(path) {
  setWindowTitle(tr(" 주요기능"));
  setObjectName(QStringLiteral("HelpContents"));
  const bool author = SqlHelpStore::authoring();
  auto *top = new QVBoxLayout(this);
  auto *banner = new QLabel(QStringLiteral("Contents"), this);
  QFont bf = banner->font();
  bf.setPointSize(bf.pointSize() + 6);
  bf.setBold(true);
  banner->setFont(bf);
  top->addWidget(banner);
  text_ = new QTextEdit(this);
  text_->setFont(QFont(QStringLiteral("굴림체")));
  text_->setReadOnly(!author);
  text_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  // A missing or unreadable file is not reported; the text box simply stays empty.
  QFile f(path);
  if (f.open(QIODevice::ReadOnly))
    text_->setHtml(QString::fromUtf8(f.readAll()));
  top->addWidget(text_, 1);
  auto *row = new QHBoxLayout;
  auto button = [&](const QString &caption, auto slot) {
    auto *b = new QPushButton(caption, this);
    connect(b, &QPushButton::clicked, this, slot);
    row->addWidget(b);
    return b;
  };
  // Applies a colour or a font to the selected text only; without a selection it asks for one
  // first, and cancelling either picker changes nothing.
  auto selectionFormat = [this](bool colour) {
    if (!text_->textCursor().hasSelection()) {
      QMessageBox::information(this, tr("구역설정"), tr("구역 설정을 먼저 하세요"));
      return;
    }
    QTextCharFormat fmt;
    if (colour) {
      const QColor c = QColorDialog::getColor(text_->textColor(), this);
      if (!c.isValid())
        return;
      fmt.setForeground(c);
    } else {
      bool ok = false;
      const QFont font = QFontDialog::getFont(&ok, text_->currentFont(), this);
      if (!ok)
        return;
      fmt.setFont(font);
    }
    // mergeCharFormat changes only the foreground or the font of the selected runs and keeps their
    // other attributes.
    text_->textCursor().mergeCharFormat(fmt);
  };
  if (author) {
    button(tr("저장"), [this] { save(); });
    button(tr("색깔"), [selectionFormat] { selectionFormat(true); });
    button(tr("폰트"), [selectionFormat] { selectionFormat(false); });
  }
  row->addStretch(1);
  button(tr("출력"), [this] {
    QPrinter printer;
    QPrintPreviewDialog d(&printer, this);
    // Printing renders a separate document with a heading prepended, so the edit box itself is not
    // changed.
    connect(&d, &QPrintPreviewDialog::paintRequested, this, [this](QPrinter *p) {
      QTextDocument doc;
      doc.setHtml(QStringLiteral("<h2>Quarn/2010</h2>") + text_->toHtml());
      doc.print(p);
    });
    d.exec();
  });
  button(tr("닫기"), [this] { reject(); });
  top->addLayout(row);
  resize(640, 520);
  // Fixing the size right after resize locks the window at 640 by 520.
  setFixedSize(size());
}

bool HelpContentsDialog::save() {
  // QSaveFile writes to a temporary file and replaces path_ only on commit, so a failed write
  // leaves the old file in place. A failure in open, write or commit shows one warning and returns
  // false.
  QSaveFile f(path_);
  if (!f.open(QIODevice::WriteOnly) || f.write(text_->toHtml().toUtf8()) < 0 || !f.commit()) {
    QMessageBox::warning(this, windowTitle(), tr("파일을 저장할 수 없습니다: %1").arg(path_));
    return false;
  }
  return true;
}

} // namespace quarn
