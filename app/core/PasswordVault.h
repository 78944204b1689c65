#pragma once
// Where kept passwords of stored connections live: the desktop's keychain,
// never the store file or the INI. The connection dialog talks to this
// interface only; the keychain implementation (SystemKeychainVault) lives with
// the windows because it needs the keychain library, and tests put a double
// in its place.

#include <QString>

#include <memory>
#include <optional>

namespace quarn {

class PasswordVault {
public:
  virtual ~PasswordVault() = default;

  // Whether passwords can be kept at all. When not, *why says so in words a
  // user understands (no keychain service running, access denied, ...).
  virtual bool isAvailable(QString *why = nullptr) = 0;
  // The password kept under key; nullopt when none is kept or on error
  // (*error set only for a real error, not for "none kept").
  virtual std::optional<QString> read(const QString &key, QString *error = nullptr) = 0;
  virtual bool write(const QString &key, const QString &password, QString *error = nullptr) = 0;
  // Removing a key that holds nothing succeeds.
  virtual bool remove(const QString &key, QString *error = nullptr) = 0;
};

// The vault of this run: the system keychain unless a test or main() set
// another one. Not owned by callers.
PasswordVault &passwordVault();
void setPasswordVault(PasswordVault *vault);
// Installed by the window library: builds the system keychain vault.
void setDefaultPasswordVaultFactory(std::unique_ptr<PasswordVault> (*factory)());

} // namespace quarn
