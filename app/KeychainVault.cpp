#include "app/KeychainVault.h"

#include <qt6keychain/keychain.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

namespace quarn {

namespace {

struct KeychainVaultText {
  Q_DECLARE_TR_FUNCTIONS(KeychainVault)
};

// Runs a job to its end or the time limit. Returns false on time-out; the
// job then deletes itself whenever it finishes.
bool runJob(QKeychain::Job *job, int timeoutMs) {
  job->setAutoDelete(false);
  QEventLoop loop;
  bool finished = false;
  QObject::connect(job, &QKeychain::Job::finished, &loop, [&] {
    finished = true;
    loop.quit();
  });
  QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
  job->start();
  if (!finished)
    loop.exec(QEventLoop::ExcludeUserInputEvents);
  if (!finished) {
    job->setAutoDelete(true);
    return false;
  }
  return true;
}

QString describe(QKeychain::Error e, const QString &detail) {
  switch (e) {
  case QKeychain::NoBackendAvailable:
  case QKeychain::NotImplemented:
    return KeychainVaultText::tr("시스템 키체인 서비스(Secret Service 또는 KWallet)가 실행되고 있지 않아 비밀번호를 보관할 수 없습니다. "
              "연결할 때마다 비밀번호를 입력하세요.");
  case QKeychain::AccessDeniedByUser:
  case QKeychain::AccessDenied:
    return KeychainVaultText::tr("시스템 키체인에 접근할 수 없습니다 (거부됨). 연결할 때마다 비밀번호를 입력하세요.");
  default:
    // Mostly: no session bus or no keychain daemon on this desktop.
    return KeychainVaultText::tr("시스템 키체인 서비스에 연결할 수 없어 비밀번호를 보관할 수 없습니다 (%1). "
              "연결할 때마다 비밀번호를 입력하세요.")
        .arg(detail);
  }
}

} // namespace

KeychainVault::KeychainVault(const QString &service, int timeoutMs) : service_(service), timeoutMs_(timeoutMs) {}

bool KeychainVault::isAvailable(QString *why) {
  if (probed_ < 0) {
    auto *job = new QKeychain::ReadPasswordJob(service_);
    job->setInsecureFallback(false);
    job->setKey(QStringLiteral("quarn-availability-probe"));
    if (!runJob(job, timeoutMs_)) {
      probed_ = 0;
      why_ = KeychainVaultText::tr("시스템 키체인이 응답하지 않아 비밀번호를 보관할 수 없습니다. 연결할 때마다 비밀번호를 입력하세요.");
    } else {
      const auto e = job->error();
      probed_ = (e == QKeychain::NoError || e == QKeychain::EntryNotFound) ? 1 : 0;
      if (!probed_)
        why_ = describe(e, job->errorString());
      delete job;
    }
  }
  if (why)
    *why = why_;
  return probed_ == 1;
}

std::optional<QString> KeychainVault::read(const QString &key, QString *error) {
  if (!isAvailable(error))
    return std::nullopt;
  auto *job = new QKeychain::ReadPasswordJob(service_);
  job->setInsecureFallback(false);
  job->setKey(key);
  if (!runJob(job, timeoutMs_)) {
    if (error)
      *error = KeychainVaultText::tr("시스템 키체인이 응답하지 않습니다.");
    return std::nullopt;
  }
  std::optional<QString> out;
  if (job->error() == QKeychain::NoError)
    out = job->textData();
  else if (job->error() != QKeychain::EntryNotFound && error)
    *error = describe(job->error(), job->errorString());
  delete job;
  return out;
}

bool KeychainVault::write(const QString &key, const QString &password, QString *error) {
  if (!isAvailable(error))
    return false;
  auto *job = new QKeychain::WritePasswordJob(service_);
  job->setInsecureFallback(false);
  job->setKey(key);
  job->setTextData(password);
  if (!runJob(job, timeoutMs_)) {
    if (error)
      *error = KeychainVaultText::tr("시스템 키체인이 응답하지 않습니다.");
    return false;
  }
  const bool ok = job->error() == QKeychain::NoError;
  if (!ok && error)
    *error = describe(job->error(), job->errorString());
  delete job;
  return ok;
}

bool KeychainVault::remove(const QString &key, QString *error) {
  if (!isAvailable(nullptr))
    return true; // nothing can be kept there, so nothing is
  auto *job = new QKeychain::DeletePasswordJob(service_);
  job->setInsecureFallback(false);
  job->setKey(key);
  if (!runJob(job, timeoutMs_)) {
    if (error)
      *error = KeychainVaultText::tr("시스템 키체인이 응답하지 않습니다.");
    return false;
  }
  const auto e = job->error();
  const bool ok = e == QKeychain::NoError || e == QKeychain::EntryNotFound;
  if (!ok && error)
    *error = describe(e, job->errorString());
  delete job;
  return ok;
}

void KeychainVault::installAsDefault() {
  setDefaultPasswordVaultFactory([]() -> std::unique_ptr<PasswordVault> { return std::make_unique<KeychainVault>(); });
}

} // namespace quarn
