/*
 * Tells a picture's kind from its leading signature bytes and maps each kind to an image reader
 * format name and a file suffix; readerFormat gives nullptr for None while suffix falls back to
 * "bin".
 */
#include "grid/core/PictureFormat.h"

namespace quarn::PictureFormat {

namespace {
// Reads b[at] to b[at+3] as a little-endian unsigned value; detect checks the length before
// calling.
quint32 le32(const QByteArray &b, int at) {
  return quint32(quint8(b[at])) | quint32(quint8(b[at + 1])) << 8 | quint32(quint8(b[at + 2])) << 16 |
         quint32(quint8(b[at + 3])) << 24;
}
} // namespace

PictureKind detect(const QByteArray &b) {
  if (b.startsWith(QByteArrayLiteral("\x89PNG\r\n\x1a\n")))
    return PictureKind::Png;
  // JFIF, Exif and bare JPEG streams all open with SOI and a marker.
  if (b.size() >= 4 && quint8(b[0]) == 0xFF && quint8(b[1]) == 0xD8 && quint8(b[2]) == 0xFF)
    return PictureKind::Jpeg;
  if (b.startsWith("GIF87a") || b.startsWith("GIF89a"))
    return PictureKind::Gif;
  // "BM" alone starts plenty of texts; the info header size confirms a bitmap.
  if (b.size() >= 26 && b.startsWith("BM")) {
    // At least 26 bytes cover both reads; the header size must be one of the listed values and the
    // pixel offset must lie at or past 14 plus that size.
    const quint32 header = le32(b, 14);
    const quint32 offset = le32(b, 10);
    if ((header == 12 || header == 40 || header == 52 || header == 56 || header == 64 || header == 108 ||
         header == 124) &&
        offset >= 14 + header)
      return PictureKind::Bmp;
  }
  return PictureKind::None;
}

const char *readerFormat(PictureKind kind) {
  switch (kind) {
  case PictureKind::Png: return "png";
  case PictureKind::Jpeg: return "jpeg";
  case PictureKind::Gif: return "gif";
  case PictureKind::Bmp: return "bmp";
  case PictureKind::None: break;
  }
  return nullptr;
}

const char *suffix(PictureKind kind) {
  switch (kind) {
  case PictureKind::Png: return "png";
  case PictureKind::Jpeg: return "jpg";
  case PictureKind::Gif: return "gif";
  case PictureKind::Bmp: return "bmp";
  case PictureKind::None: break;
  }
  return "bin";
}

} // namespace quarn::PictureFormat
