#pragma once
// The password vault over the desktop keychain (Secret Service, KWallet)
// through QtKeychain. The keychain calls are asynchronous; they are waited
// for in a local event loop with a time limit, so a keychain that hangs
// cannot hang the connection dialog.

#include "app/core/PasswordVault.h"

namespace quarn {

class KeychainVault final : public PasswordVault {
public:
  explicit KeychainVault(const QString &service = QStringLiteral("Quarn"), int timeoutMs = 5000);

  bool isAvailable(QString *why = nullptr) override;
  std::optional<QString> read(const QString &key, QString *error = nullptr) override;
  bool write(const QString &key, const QString &password, QString *error = nullptr) override;
  bool remove(const QString &key, QString *error = nullptr) override;

  // Makes this the vault passwordVault() builds when no other was set.
  static void installAsDefault();

private:
  QString service_;
  int timeoutMs_;
  int probed_ = -1;     // -1 unknown, 0 no, 1 yes
  QString why_;
};

} // namespace quarn
