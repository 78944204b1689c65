#pragma once
// Which picture a LOB holds, told by its first bytes and never by the column
// or a file name, so a PNG in a BLOB shows as a PNG and a JPEG with an Exif
// header as a JPEG. The bytes themselves are kept as they are.

#include <QByteArray>

namespace quarn {

enum class PictureKind : quint8 { None, Png, Jpeg, Gif, Bmp };

namespace PictureFormat {
PictureKind detect(const QByteArray &bytes);
// The image reader's format name ("png", "jpeg", ...); nullptr for None.
const char *readerFormat(PictureKind kind);
// The file suffix a saved picture gets ("png", "jpg", ...).
const char *suffix(PictureKind kind);
} // namespace PictureFormat

} // namespace quarn
