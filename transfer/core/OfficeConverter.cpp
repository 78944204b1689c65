#include "transfer/core/OfficeConverter.h"

#include "transfer/core/ExportWriter.h"
#include "transfer/core/Writers.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>
#include <algorithm>

namespace quarn::transfer {

namespace {
struct OfficeConverterText {
  Q_DECLARE_TR_FUNCTIONS(quarn::transfer::OfficeConverter)
};

QString filterFor(const QString &ext) {
  if (ext == QLatin1String("xls")) return QStringLiteral("xls:MS Excel 97");
  if (ext == QLatin1String("doc")) return QStringLiteral("doc:MS Word 97");
  return ext;
}
} // namespace

QString OfficeConverter::program() {
  const QByteArray env = qgetenv("QUARN_SOFFICE");
  if (!env.isEmpty()) {
    const QString p = QString::fromLocal8Bit(env);
    return QFileInfo(p).isExecutable() ? p : QString();
  }
  for (const char *name : {"soffice", "libreoffice"}) {
    const QString p = QStandardPaths::findExecutable(QLatin1String(name));
    if (!p.isEmpty()) return p;
  }
  return QString();
}

QString OfficeConverter::unavailableReason() {
  if (isAvailable()) return QString();
  return OfficeConverterText::tr("LibreOffice(soffice)가 설치되어 있지 않습니다. .xls와 .doc는 .xlsx와 .docx를 LibreOffice로 변환하여 만듭니다.");
}

bool OfficeConverter::convert(const QString &source, const QString &target, int timeoutSec, QString *error) {
  const QString prog = program();
  if (prog.isEmpty()) {
    *error = unavailableReason();
    return false;
  }
  QTemporaryDir work;
  if (!work.isValid()) {
    *error = OfficeConverterText::tr("임시 폴더를 만들 수 없습니다: %1").arg(work.errorString());
    return false;
  }
  const QString ext = QFileInfo(target).suffix().toLower();
  const QString outDir = work.filePath(QStringLiteral("out"));
  QDir().mkpath(outDir);
  QProcess p;
  p.setProgram(prog);
  p.setArguments({QStringLiteral("--headless"), QStringLiteral("--norestore"), QStringLiteral("--nologo"),
                  QStringLiteral("--nolockcheck"),
                  QStringLiteral("-env:UserInstallation=") + QUrl::fromLocalFile(work.filePath(QStringLiteral("profile"))).toString(),
                  QStringLiteral("--convert-to"), filterFor(ext), QStringLiteral("--outdir"), outDir, source});
  p.setProcessChannelMode(QProcess::MergedChannels);
  p.start();
  if (!p.waitForStarted(30000)) {
    *error = OfficeConverterText::tr("%1 을(를) 실행할 수 없습니다: %2").arg(prog, p.errorString());
    return false;
  }
  if (!p.waitForFinished(timeoutSec * 1000)) {
    p.kill();
    p.waitForFinished(5000);
    *error = OfficeConverterText::tr("LibreOffice가 %1초 안에 변환을 끝내지 못했습니다.").arg(timeoutSec);
    return false;
  }
  const QString out = outDir + QLatin1Char('/') + QFileInfo(source).completeBaseName() + QLatin1Char('.') + ext;
  const QString said = QString::fromLocal8Bit(p.readAll()).trimmed();
  if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0 || QFileInfo(out).size() <= 0) {
    *error = OfficeConverterText::tr("LibreOffice가 파일을 변환하지 못했습니다(종료 코드 %1). %2").arg(p.exitCode()).arg(said);
    return false;
  }
  StagedFile staged;
  if (!staged.create(target, error)) return false;
  QFile::remove(staged.tempPath());
  if (!QFile::copy(out, staged.tempPath())) {
    *error = OfficeConverterText::tr("%1 파일을 쓸 수 없습니다.").arg(target);
    return false;
  }
  return staged.commit(error);
}

namespace {

// The .xlsx/.docx writer into a private folder, then the conversion.
class ConvertingWriter : public ExportWriter {
public:
  ConvertingWriter(ExportFormat format, const QString &target, const ExportOptions &o) : ExportWriter(target, o), format_(format) {
    // An .xls sheet holds 65536 rows, the header row among them.
    if (format_ == ExportFormat::Xls) opt_.rowsPerSheet = std::min(opt_.rowsPerSheet, 65535);
  }

  bool begin(const QList<ExportColumn> &columns) override {
    if (!OfficeConverter::isAvailable()) return fail(OfficeConverter::unavailableReason());
    if (!dir_.isValid()) return fail(OfficeConverterText::tr("임시 폴더를 만들 수 없습니다: %1").arg(dir_.errorString()));
    const QString base = QFileInfo(target_).completeBaseName();
    inner_ = format_ == ExportFormat::Xls ? makeXlsxWriter(dir_.filePath(base + QStringLiteral(".xlsx")), opt_)
                                          : makeDocxWriter(dir_.filePath(base + QStringLiteral(".docx")), opt_);
    if (!inner_->begin(columns)) return fail(inner_->error());
    return true;
  }
  bool row(const CellRef *cells) override {
    if (!inner_->row(cells)) return fail(inner_->error());
    ++rows_;
    return true;
  }
  bool finish() override {
    if (!inner_->finish()) return fail(inner_->error());
    QString err;
    if (!OfficeConverter::convert(inner_->target(), target_, opt_.convertTimeoutSec, &err)) return fail(err);
    return true;
  }
  void abort() override {
    if (inner_) inner_->abort();
  }

private:
  ExportFormat format_;
  QTemporaryDir dir_;
  std::unique_ptr<ExportWriter> inner_;
};

} // namespace

std::unique_ptr<ExportWriter> makeConvertingWriter(ExportFormat format, const QString &target, const ExportOptions &o) {
  return std::make_unique<ConvertingWriter>(format, target, o);
}

std::unique_ptr<ExportWriter> createWriter(ExportFormat format, const QString &target, const ExportOptions &options,
                                           QString *error) {
  if (format == ExportFormat::Unknown) format = formatForFileName(target);
  switch (format) {
  case ExportFormat::Csv: return makeCsvWriter(target, options);
  case ExportFormat::Html: return makeHtmlWriter(target, options);
  case ExportFormat::Xml: return makeXmlWriter(target, options);
  case ExportFormat::Xlsx: return makeXlsxWriter(target, options);
  case ExportFormat::Docx: return makeDocxWriter(target, options);
  case ExportFormat::Sqlite: return makeSqliteWriter(target, options);
  case ExportFormat::Xls:
  case ExportFormat::Doc:
    if (!OfficeConverter::isAvailable()) {
      if (error) *error = OfficeConverter::unavailableReason();
      return nullptr;
    }
    return makeConvertingWriter(format, target, options);
  case ExportFormat::Unknown: break;
  }
  if (error)
    *error = QCoreApplication::translate("quarn::transfer::ExportWriter",
                                         "%1 파일의 확장자로 저장 형식을 알 수 없습니다 "
                                         "(.xlsx, .xls, .csv, .sqlite, .docx, .doc, .htm, .xml).")
                 .arg(QFileInfo(target).fileName());
  return nullptr;
}

} // namespace quarn::transfer
