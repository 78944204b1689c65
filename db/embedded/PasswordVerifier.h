#pragma once
// Oracle-style password verifiers. No clear password is ever stored: a user
// row keeps an 11g verifier (salted SHA-1) and a 12c verifier (PBKDF2-SHA512
// key, then SHA-512 of key and salt), the forms the O5LOGON handshake needs.

#include <QByteArray>
#include <QString>

namespace quarn::embedded {

struct PasswordVerifier {
  enum class Type : quint8 { V11g, V12c };
  Type type = Type::V12c;
  QByteArray salt;      // 10 bytes (11g) or 16 bytes (12c)
  int iterations = 0;   // PBKDF2 iterations (12c), 0 for 11g
  QByteArray verifier;  // 20 bytes SHA-1 (11g) or 64 bytes SHA-512 (12c)

  // O5LOGON verifier type codes.
  quint16 typeCode() const { return type == Type::V12c ? 0x4815 : 0xB152; }

  static PasswordVerifier make11g(const QString &password, const QByteArray &salt = QByteArray());
  static PasswordVerifier make12c(const QString &password, const QByteArray &salt = QByteArray(), int iterations = 4096);
  bool matches(const QString &password) const;

  // 12c building blocks, shared with the listener.
  static QByteArray pbkdf2Sha512(const QByteArray &password, const QByteArray &salt, int iterations, int length);
  static QByteArray speedyKey(const QString &password, const QByteArray &salt, int iterations); // 64-byte password key
  static QByteArray sha512(const QByteArray &data);
  static QByteArray sha1(const QByteArray &data);
};

} // namespace quarn::embedded
