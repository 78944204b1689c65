// Access databases (.mdb, .accdb) through libmdb: the user tables of the
// catalogue, their columns with declared types, and the rows, each column
// bound to a buffer that libmdb fills as text (OLE objects: with the header
// through which the object is read); doubles, dates and memo text are
// decoded here from the row's bytes and the long-value pages.

#include "transfer/core/ImportReader.h"

#include <QCoreApplication>
#include <QFile>
#include <QStringDecoder>
#include <QtEndian>
#include <charconv>
#include <cmath>
#include <mdbtools.h>

namespace quarn::transfer {

namespace {

struct AccessText {
  Q_DECLARE_TR_FUNCTIONS(ImportReader)
};

class AccessReader : public ImportReader {
public:
  AccessReader(const QString &path, const ImportReaderOptions &o) : path_(path), opt_(o) {}
  ~AccessReader() override {
    closeTable();
    if (mdb_) mdb_close(mdb_);
  }

  bool open() override {
    if (!QFile::exists(path_)) return fail(AccessText::tr("%1: 파일이 없습니다.").arg(path_));
    // Opening again starts afresh instead of listing every table twice.
    closeTable();
    if (mdb_) mdb_close(mdb_);
    tables_.clear();
    entries_.clear();
    mdb_ = mdb_open(QFile::encodeName(path_).constData(), MDB_NOFLAGS);
    if (!mdb_ || !mdb_read_catalog(mdb_, MDB_TABLE)) {
      if (mdb_) mdb_close(mdb_);
      mdb_ = nullptr;
      return fail(AccessText::tr("%1: Access 파일을 열 수 없습니다. 손상되었거나 암호화된 파일입니다.").arg(path_));
    }
    mdb_set_date_fmt(mdb_, "%Y-%m-%d %H:%M:%S");
    mdb_set_bind_size(mdb_, 1 << 20);
    for (unsigned int i = 0; i < mdb_->num_catalog; ++i) {
      auto *e = static_cast<MdbCatalogEntry *>(g_ptr_array_index(mdb_->catalog, i));
      if (e->object_type != MDB_TABLE || mdb_is_system_table(e)) continue;
      const QString name = QString::fromUtf8(e->object_name);
      if (name.startsWith(QLatin1String("MSys"), Qt::CaseInsensitive)) continue;
      tables_ << name;
      entries_ << e;
    }
    return true;
  }
  QStringList parts() const override { return tables_; }

  bool selectPart(int index) override {
    closeTable();
    if (!mdb_ || index < 0 || index >= entries_.size()) return fail(AccessText::tr("테이블 번호가 잘못되었습니다."));
    table_ = mdb_read_table(entries_[index]);
    if (!table_) return fail(AccessText::tr("%1: 테이블 %2를 읽을 수 없습니다.").arg(path_, tables_[index]));
    mdb_read_columns(table_);
    mdb_rewind_table(table_);
    const int n = int(table_->num_cols);
    bufs_.assign(n, QByteArray());
    lens_.assign(n, 0);
    columns_.clear();
    for (int i = 0; i < n; ++i) {
      auto *c = static_cast<MdbColumn *>(g_ptr_array_index(table_->columns, i));
      ImportColumn col;
      col.name = QString::fromUtf8(c->name);
      // Jet 4 and later keep text as UCS-2: the declared length is half the bytes.
      col.size = c->col_type == MDB_TEXT && mdb_->f->jet_version != MDB_VER_JET3 ? c->col_size / 2 : c->col_size;
      switch (c->col_type) {
      case MDB_BOOL: case MDB_BYTE: case MDB_INT: case MDB_LONGINT: case MDB_MONEY: case MDB_FLOAT: case MDB_DOUBLE:
        col.type = DataType::Number;
        break;
      case MDB_NUMERIC:
        col.type = DataType::Number;
        col.precision = c->col_prec;
        col.scale = c->col_scale;
        break;
      case MDB_DATETIME: {
        col.type = DataType::Date;
        // A column designed to show only the time of day (its values sit on 1899-12-30).
        const char *format = mdb_col_get_prop(c, "Format");
        col.timeOnly = format && QByteArray(format).endsWith(" Time");
        break;
      }
      case MDB_MEMO: col.type = DataType::Clob; break;
      case MDB_OLE: case MDB_BINARY: col.type = DataType::Blob; break;
      default: col.type = DataType::Varchar2; break;
      }
      types_.push_back(c->col_type);
      columns_ << col;
      // OLE columns are bound too: libmdb leaves the value's header in the
      // buffer and reads the object's pages through it (each piece is at
      // most a page, far below the buffer's size).
      bufs_[i].resize(int(mdb_->bind_size) + 1);
      mdb_bind_column(table_, i + 1, bufs_[i].data(), &lens_[i]);
    }
    total_ = table_->num_rows;
    row_ = 0;
    ended_ = false;
    return true;
  }
  const QList<ImportColumn> &columns() const override { return columns_; }

  bool next(ImportRecord &rec) override {
    if (!table_) return false;
    if (isCancelled()) return fail(AccessText::tr("취소되었습니다."));
    // Past the last row libmdb starts the last page over: stay at the end.
    if (ended_) return false;
    for (auto &l : lens_) l = 0;
    if (!mdb_fetch_row(table_)) {
      ended_ = true;
      return false;
    }
    rec.number = ++row_;
    rec.values.clear();
    rec.problem.clear();
    for (int i = 0; i < columns_.size(); ++i) {
      auto *c = static_cast<MdbColumn *>(g_ptr_array_index(table_->columns, i));
      if (c->col_type == MDB_OLE) {
        if (lens_[i] <= 0) {
          rec.values << Value();
          continue;
        }
        size_t size = 0;
        void *data = mdb_ole_read_full(mdb_, c, &size);
        rec.values << (data && size ? Value::bytes(QByteArray(static_cast<const char *>(data), qsizetype(size))) : Value());
        g_free(data);
        continue;
      }
      if (lens_[i] <= 0) {
        rec.values << (c->col_type == MDB_BOOL ? Value::number(QStringLiteral("0")) : Value());
        continue;
      }
      if (c->col_type == MDB_DOUBLE || c->col_type == MDB_FLOAT || c->col_type == MDB_DATETIME) {
        rec.values << rawValue(c, &rec.problem);
        continue;
      }
      if (c->col_type == MDB_MEMO && mdb_->f->jet_version != MDB_VER_JET3) {
        rec.values << Value::text(memoText(c, i));
        continue;
      }
      const QString s = QString::fromUtf8(bufs_[i].constData(), qMin(lens_[i], int(bufs_[i].size())));
      switch (columns_[i].type) {
      case DataType::Number:
        rec.values << (s.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 ? Value::number(QStringLiteral("1"))
                       : s.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0 ? Value::number(QStringLiteral("0"))
                                                                                      : Value::number(s.trimmed()));
        break;
      case DataType::Date:
        rec.values << Value::dateTime(QDateTime::fromString(s.trimmed(), QStringLiteral("yyyy-MM-dd HH:mm:ss")));
        break;
      default: rec.values << Value::text(s); break;
      }
    }
    return true;
  }
  qint64 position() const override { return row_; }
  qint64 size() const override { return total_; }

private:
  // Floating point numbers and dates are taken from the row's own bytes:
  // libmdb prints doubles with 16 significant digits (the 17th is lost) and
  // leaves dates before 1899-12-30 or far in the future unformatted.
  Value rawValue(const MdbColumn *c, QString *problem) const {
    const int size = c->col_type == MDB_FLOAT ? 4 : 8;
    if (c->cur_value_start < 0 || c->cur_value_start + size > int(sizeof mdb_->pg_buf)) return Value();
    const unsigned char *at = mdb_->pg_buf + c->cur_value_start;
    const double v = c->col_type == MDB_FLOAT ? double(qFromLittleEndian<float>(at)) : qFromLittleEndian<double>(at);
    if (!std::isfinite(v)) {
      *problem = AccessText::tr("%1: 올바른 숫자가 아닙니다.").arg(QString::fromUtf8(c->name));
      return Value();
    }
    if (c->col_type == MDB_DATETIME) {
      // Days since 1899-12-30; the fraction is the time of day whatever the
      // sign (-1.25 is 1899-12-29 06:00).
      const double day = std::trunc(v);
      if (std::fabs(day) > 3e6) {   // far outside the years 100 to 9999 that Access keeps
        *problem = AccessText::tr("%1: 날짜가 범위를 벗어났습니다.").arg(QString::fromUtf8(c->name));
        return Value();
      }
      QDate date = QDate(1899, 12, 30).addDays(qint64(day));
      qint64 seconds = qRound64(std::fabs(v - day) * 86400.0);
      if (seconds >= 86400) {
        date = date.addDays(1);
        seconds -= 86400;
      }
      return Value::dateTime(QDateTime(date, QTime(0, 0).addSecs(int(seconds))));
    }
    // The shortest digits that read back as the same value, without exponent.
    char text[512];
    const auto r = c->col_type == MDB_FLOAT ? std::to_chars(text, text + sizeof text, qFromLittleEndian<float>(at), std::chars_format::fixed)
                                            : std::to_chars(text, text + sizeof text, v, std::chars_format::fixed);
    if (r.ec != std::errc()) return Value::number(QString::number(v, 'g', 17));
    return Value::number(QString::fromLatin1(text, int(r.ptr - text)));
  }

  // Memo text read whole: libmdb's own text of a memo stops at the bound
  // buffer's size without a word. The value's 12-byte header is put where
  // libmdb reads long values from, and the UCS-2 text is decoded here.
  QString memoText(MdbColumn *c, int i) {
    if (c->cur_value_len < MDB_MEMO_OVERHEAD || c->cur_value_start < 0 ||
        c->cur_value_start + MDB_MEMO_OVERHEAD > int(sizeof mdb_->pg_buf))
      return QString::fromUtf8(bufs_[i].constData(), qMin(lens_[i], int(bufs_[i].size())));
    memcpy(bufs_[i].data(), mdb_->pg_buf + c->cur_value_start, MDB_MEMO_OVERHEAD);
    size_t size = 0;
    void *data = mdb_ole_read_full(mdb_, c, &size);
    const QByteArray raw(static_cast<const char *>(data), data ? qsizetype(size) : 0);
    g_free(data);
    return jetText(raw);
  }

  // Jet 4 text: UCS-2, or after the marker FF FE a compressed form in which
  // a zero byte switches between one byte per character (high byte zero)
  // and two.
  static QString jetText(const QByteArray &raw) {
    if (raw.size() < 2 || uchar(raw[0]) != 0xFF || uchar(raw[1]) != 0xFE)
      return QStringDecoder(QStringDecoder::Utf16LE, QStringDecoder::Flag::ConvertInitialBom)(raw);
    QString out;
    bool compressed = true;
    for (qsizetype k = 2; k < raw.size();) {
      if (raw[k] == 0) {
        compressed = !compressed;
        ++k;
      } else if (compressed) {
        out += QChar(uchar(raw[k++]));
      } else {
        if (k + 1 >= raw.size()) break;
        out += QChar(ushort(uchar(raw[k]) | (uchar(raw[k + 1]) << 8)));
        k += 2;
      }
    }
    return out;
  }

  void closeTable() {
    if (table_) mdb_free_tabledef(table_);
    table_ = nullptr;
    types_.clear();
  }

  QString path_;
  ImportReaderOptions opt_;
  MdbHandle *mdb_ = nullptr;
  QStringList tables_;
  QList<MdbCatalogEntry *> entries_;
  MdbTableDef *table_ = nullptr;
  std::vector<QByteArray> bufs_;
  std::vector<int> lens_;
  std::vector<int> types_;
  QList<ImportColumn> columns_;
  qint64 row_ = 0, total_ = 0;
  bool ended_ = false;
};

} // namespace

std::unique_ptr<ImportReader> makeAccessReader(const QString &path, const ImportReaderOptions &o) {
  return std::make_unique<AccessReader>(path, o);
}

} // namespace quarn::transfer
