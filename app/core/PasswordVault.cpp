#include "app/core/PasswordVault.h"

#include <QCoreApplication>

namespace quarn {

namespace {

// Stands in when no keychain implementation is linked: keeps nothing.
class NoVault final : public PasswordVault {
public:
  bool isAvailable(QString *why) override {
    if (why)
      *why = QCoreApplication::translate("PasswordVault", "이 프로그램에는 키체인 지원이 없어 비밀번호를 보관할 수 없습니다.");
    return false;
  }
  std::optional<QString> read(const QString &, QString *) override { return std::nullopt; }
  bool write(const QString &, const QString &, QString *error) override {
    isAvailable(error);
    return false;
  }
  bool remove(const QString &, QString *) override { return true; }
};

PasswordVault *&current() {
  static PasswordVault *v = nullptr;
  return v;
}

std::unique_ptr<PasswordVault> (*&factory())() {
  static std::unique_ptr<PasswordVault> (*f)() = nullptr;
  return f;
}

} // namespace

PasswordVault &passwordVault() {
  PasswordVault *&v = current();
  if (!v) {
    static std::unique_ptr<PasswordVault> owned;
    owned = factory() ? factory()() : std::make_unique<NoVault>();
    v = owned.get();
  }
  return *v;
}

void setPasswordVault(PasswordVault *vault) { current() = vault; }

void setDefaultPasswordVaultFactory(std::unique_ptr<PasswordVault> (*f)()) { factory() = f; }

} // namespace quarn
