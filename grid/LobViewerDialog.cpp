/*
 * Shows and edits one large field, either as plain text or as picture bytes, chosen once by Mode
 * in the constructor. Only the widgets for that mode are created; the other mode's pointers stay
 * null, and methods check them before use. Picture data is kept in bytes_, with kind_ taken from
 * PictureFormat::detect, and showPicture() decodes it again at zoom_ percent each time it is
 * called. "내용적용" sets applied_ before accepting, so the caller can tell applying from closing.
 * deleted_ tells an explicit delete apart from bytes that were empty to begin with.
 */
#include "grid/LobViewerDialog.h"

#include <QCheckBox>
#include <QFile>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QTextDocument>
#include <QVBoxLayout>

namespace quarn {

LobViewerDialog::LobViewerDialog(Mode mode, const QString &table, const QString &field, QWidget *parent)
    : QDialog(parent), mode_(mode), field_(field) {
  setWindowTitle(tr("메모,이미지 보기") + QStringLiteral(" - ") + table + QLatin1Char('.') + field);
  auto *lay = new QVBoxLayout(this);
  auto *tools = new QHBoxLayout;
  // Creates toolbar buttons in the order they are called and connects each click to fn; fn is
  // generic because every handler is a different lambda type.
  auto button = [&](const QString &text, auto fn) {
    auto *b = new QPushButton(text, this);
    tools->addWidget(b);
    connect(b, &QPushButton::clicked, this, fn);
    return b;
  };
  if (mode_ == Mode::Text) {
    editor_ = new QPlainTextEdit(this);
    button(tr("화일열기"), [this] {
      const QString path = QFileDialog::getOpenFileName(this, tr("화일 읽기"));
      QString err;
      // A cancelled file dialog returns an empty path and shows no message.
      if (!path.isEmpty() && !loadTextFile(path, &err))
        QMessageBox::warning(this, windowTitle(), err);
    });
    button(tr("화일저장"), [this] {
      QString selected = QStringLiteral("Text files (*.*)");
      QString path = QFileDialog::getSaveFileName(this, tr("화일로 저장"), {},
                                                  QStringLiteral("Sql files (*.sql);;Text files (*.*);;All files (*.*)"), &selected);
      if (path.isEmpty())
        return;
      // With the "Text files" filter chosen, ".TXT" is added unless the name already ends in it,
      // in any case: "memo" becomes "memo.TXT", and "memo.txt" stays as it is. Names saved under
      // the Sql filter are left unchanged.
      if (selected.startsWith(QLatin1String("Text")) && !path.toUpper().endsWith(QLatin1String(".TXT")))
        path += QStringLiteral(".TXT");
      QString err;
      if (!saveTextFile(path, &err))
        QMessageBox::warning(this, windowTitle(), err);
    });
    button(tr("내용삭제"), [this] { editor_->clear(); });
    button(tr("내용출력"), [this] { printText(); });
    lay->addLayout(tools);
    lay->addWidget(editor_);
  } else {
    scroll_ = new QScrollArea(this);
    picture_ = new QLabel(scroll_);
    picture_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    scroll_->setWidget(picture_);
    // Keeps the label at its pixmap size, so a zoomed picture scrolls instead of being squeezed
    // into the viewport.
    scroll_->setWidgetResizable(false);
    // Sends the viewport's mouse events to eventFilter for right-button panning.
    scroll_->viewport()->installEventFilter(this);
    scroll_->setToolTip(tr("오른쪽 마우스로 그림옮김"));
    step_ = new QSpinBox(this);
    step_->setRange(1, 500);
    step_->setValue(10);
    step_->setToolTip(tr("확대 축소 비율"));
    zoomLabel_ = new QLabel(QStringLiteral("100%"), this);
    centre_ = new QCheckBox(tr("중앙정렬"), this);
    button(tr("그림 확대"), [this] { zoomBy(1); });
    button(tr("그림 축소"), [this] { zoomBy(-1); });
    button(tr("본래 크기"), [this] { resetZoom(); });
    tools->addWidget(step_);
    tools->addWidget(zoomLabel_);
    tools->addWidget(centre_);
    connect(centre_, &QCheckBox::toggled, this, [this](bool on) {
      scroll_->setAlignment(on ? Qt::AlignCenter : Qt::AlignLeft | Qt::AlignTop);
    });
    button(tr("열기"), [this] {
      const QString path = QFileDialog::getOpenFileName(
          this, tr("열기"), {}, QStringLiteral("All (*.bmp *.jpg *.jpeg *.png *.gif);;Bitmaps (*.bmp);;All files (*)"));
      QString err;
      if (!path.isEmpty() && !loadPictureFile(path, &err))
        QMessageBox::warning(this, windowTitle(), err);
    });
    button(tr("저장"), [this] {
      const QString path = QFileDialog::getSaveFileName(this, tr("저장"), field_ + QLatin1Char('.') +
                                                                             QLatin1String(PictureFormat::suffix(kind_)));
      QString err;
      if (!path.isEmpty() && !savePictureFile(path, &err))
        QMessageBox::warning(this, windowTitle(), err);
    });
    button(tr("삭제"), [this] { deletePicture(); });
    lay->addLayout(tools);
    lay->addWidget(scroll_);
  }
  auto *bottom = new QHBoxLayout;
  bottom->addStretch();
  auto *apply = new QPushButton(tr("내용적용"), this);
  auto *close = new QPushButton(tr("닫 기"), this);
  bottom->addWidget(apply);
  bottom->addWidget(close);
  lay->addLayout(bottom);
  connect(apply, &QPushButton::clicked, this, [this] {
    applied_ = true;
    accept();
  });
  connect(close, &QPushButton::clicked, this, &QDialog::reject);
  resize(760, 560);
}

void LobViewerDialog::setText(const QString &text) {
  if (editor_) {
    editor_->setPlainText(text);
    // Places the cursor at the end of the loaded text.
    editor_->moveCursor(QTextCursor::End);
  }
}

QString LobViewerDialog::text() const {
  // In picture mode there is no editor, so the result is an empty string.
  return editor_ ? editor_->toPlainText() : QString();
}

void LobViewerDialog::setBytes(const QByteArray &bytes) {
  bytes_ = bytes;
  // Any new bytes reset the zoom and the deleted flag.
  kind_ = PictureFormat::detect(bytes_);
  deleted_ = false;
  zoom_ = 100;
  showPicture();
}

void LobViewerDialog::showPicture() {
  if (!picture_)
    return;
  QImage img;
  // Bytes of an unknown kind are not decoded. The image stays null, and the label shows the byte
  // count, or nothing when there are no bytes.
  if (kind_ != PictureKind::None)
    img.loadFromData(bytes_, PictureFormat::readerFormat(kind_));
  if (img.isNull()) {
    picture_->setPixmap({});
    picture_->setText(bytes_.isEmpty() ? QString() : tr("그림이 아닌 데이터입니다 (%1 바이트).").arg(bytes_.size()));
    picture_->adjustSize();
    return;
  }
  // Example: a 640x480 image at zoom 150 is shown at 960x720; at 100 the image is used without
  // scaling.
  const QSize size = img.size() * zoom_ / 100;
  picture_->setPixmap(QPixmap::fromImage(zoom_ == 100 ? img : img.scaled(size, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
  picture_->adjustSize();
  zoomLabel_->setText(QString::number(zoom_) + QLatin1Char('%'));
}

void LobViewerDialog::zoomBy(int steps) {
  // Without a step box, as in text mode, each step is 10 percentage points.
  const int next = zoom_ + steps * (step_ ? step_->value() : 10);
  QImage probe;
  if (kind_ != PictureKind::None)
    probe.loadFromData(bytes_, PictureFormat::readerFormat(kind_));
  // Refuses a zoom below 2% or one that would make the picture narrower than 2 px. Example: a 50
  // px wide picture at next = 3 gives 50*3/100 = 1, so it is refused. For bytes that do not
  // decode, only the 2% floor applies.
  if (next < 2 || (!probe.isNull() && probe.width() * next / 100 < 2))
    return;
  zoom_ = next;
  showPicture();
}

void LobViewerDialog::resetZoom() {
  zoom_ = 100;
  showPicture();
}

bool LobViewerDialog::loadPictureFile(const QString &path, QString *error) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) {
    if (error)
      *error = f.errorString();
    return false;
  }
  const QByteArray data = f.readAll();
  // A file that detect cannot identify is rejected, and the current bytes are kept.
  if (PictureFormat::detect(data) == PictureKind::None) {
    if (error)
      *error = tr("그림 파일이 아닙니다: %1").arg(path);
    return false;
  }
  setBytes(data);
  return true;
}

bool LobViewerDialog::savePictureFile(const QString &path, QString *error) const {
  QFile f(path);
  // A short write also counts as failure. The bytes are written exactly as held, without
  // re-encoding.
  if (!f.open(QIODevice::WriteOnly) || f.write(bytes_) != bytes_.size()) {
    if (error)
      *error = f.errorString();
    return false;
  }
  return true;
}

void LobViewerDialog::deletePicture() {
  bytes_.clear();
  // Marks the field as deliberately emptied, unlike bytes that were empty from the start.
  kind_ = PictureKind::None;
  deleted_ = true;
  showPicture();
}

bool LobViewerDialog::loadTextFile(const QString &path, QString *error) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) {
    if (error)
      *error = f.errorString();
    return false;
  }
  // Reads the file as UTF-8, the same encoding saveTextFile writes.
  setText(QString::fromUtf8(f.readAll()));
  return true;
}

bool LobViewerDialog::saveTextFile(const QString &path, QString *error) const {
  QFile f(path);
  const QByteArray data = text().toUtf8();
  if (!f.open(QIODevice::WriteOnly) || f.write(data) != data.size()) {
    if (error)
      *error = f.errorString();
    return false;
  }
  return true;
}

void LobViewerDialog::printText() {
  QPrinter printer;
  QPrintDialog dlg(&printer, this);
  // Nothing is printed if the print dialog is cancelled.
  if (dlg.exec() != QDialog::Accepted)
    return;
  QTextDocument doc;
  // The printout starts with a line naming the field and a blank line before the text.
  doc.setPlainText(tr("필드명 : ") + field_ + QStringLiteral("\n\n") + text());
  doc.print(&printer);
}

bool LobViewerDialog::eventFilter(QObject *o, QEvent *e) {
  if (scroll_ && o == scroll_->viewport()) {
    if (e->type() == QEvent::MouseButtonPress) {
      auto *me = static_cast<QMouseEvent *>(e);
      if (me->button() == Qt::RightButton) {
        // A right press records the start point and consumes the event.
        dragFrom_ = me->position().toPoint();
        return true;
      }
    } else if (e->type() == QEvent::MouseMove) {
      auto *me = static_cast<QMouseEvent *>(e);
      if (me->buttons() & Qt::RightButton) {
        // Scrolls by the mouse movement since the last event, in the opposite direction, so the
        // picture follows the pointer.
        const QPoint d = me->position().toPoint() - dragFrom_;
        dragFrom_ = me->position().toPoint();
        // setValue clamps to the scroll ranges.
        scroll_->horizontalScrollBar()->setValue(scroll_->horizontalScrollBar()->value() - d.x());
        scroll_->verticalScrollBar()->setValue(scroll_->verticalScrollBar()->value() - d.y());
        return true;
      }
    }
  }
  // All other events go on to the default handling.
  return QDialog::eventFilter(o, e);
}

} // namespace quarn
