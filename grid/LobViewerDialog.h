#pragma once
// "메모,이미지 보기": a long text (load, save, clear, print) or a picture
// (zoom, centring, right-button drag, open, save, delete) of one field.
// Pictures are known by their bytes and kept byte for byte: "내용적용"
// writes back exactly the bytes shown, and clears the field only when the
// user deleted the picture.

#include "grid/core/PictureFormat.h"

#include <QDialog>

class QLabel;
class QPlainTextEdit;
class QScrollArea;
class QSpinBox;
class QCheckBox;

namespace quarn {

class LobViewerDialog : public QDialog {
  Q_OBJECT
public:
  enum class Mode { Text, Picture };
  LobViewerDialog(Mode mode, const QString &table, const QString &field, QWidget *parent = nullptr);

  void setText(const QString &text);
  QString text() const;
  // Keeps the bytes; shows them when they hold a known picture.
  void setBytes(const QByteArray &bytes);
  QByteArray bytes() const { return bytes_; }
  PictureKind pictureKind() const { return kind_; }
  bool pictureDeleted() const { return deleted_; }
  bool applied() const { return applied_; }

  // Picture commands.
  void zoomBy(int steps);        // +1 enlarge, -1 reduce, by the step box
  void resetZoom();
  int zoom() const { return zoom_; }
  bool loadPictureFile(const QString &path, QString *error = nullptr);
  bool savePictureFile(const QString &path, QString *error = nullptr) const;
  void deletePicture();
  // Text commands.
  bool loadTextFile(const QString &path, QString *error = nullptr);
  bool saveTextFile(const QString &path, QString *error = nullptr) const;
  void printText();

protected:
  bool eventFilter(QObject *o, QEvent *e) override;

private:
  void showPicture();
  Mode mode_;
  QString field_;
  QPlainTextEdit *editor_ = nullptr;
  QScrollArea *scroll_ = nullptr;
  QLabel *picture_ = nullptr;
  QLabel *zoomLabel_ = nullptr;
  QSpinBox *step_ = nullptr;
  QCheckBox *centre_ = nullptr;
  QByteArray bytes_;
  PictureKind kind_ = PictureKind::None;
  int zoom_ = 100;
  bool deleted_ = false;
  bool applied_ = false;
  QPoint dragFrom_;
};

} // namespace quarn
