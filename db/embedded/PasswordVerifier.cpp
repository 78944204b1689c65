#include "db/embedded/PasswordVerifier.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

namespace quarn::embedded {

namespace {

QByteArray randomBytes(int n) {
  QByteArray b(n, '\0');
  RAND_bytes(reinterpret_cast<unsigned char *>(b.data()), n);
  return b;
}

QByteArray digest(const EVP_MD *md, const QByteArray &data) {
  unsigned char out[EVP_MAX_MD_SIZE];
  unsigned int len = 0;
  EVP_Digest(data.constData(), size_t(data.size()), out, &len, md, nullptr);
  return QByteArray(reinterpret_cast<const char *>(out), int(len));
}

bool constantTimeEqual(const QByteArray &a, const QByteArray &b) {
  return a.size() == b.size() && CRYPTO_memcmp(a.constData(), b.constData(), size_t(a.size())) == 0;
}

} // namespace

QByteArray PasswordVerifier::sha512(const QByteArray &data) { return digest(EVP_sha512(), data); }
QByteArray PasswordVerifier::sha1(const QByteArray &data) { return digest(EVP_sha1(), data); }

QByteArray PasswordVerifier::pbkdf2Sha512(const QByteArray &password, const QByteArray &salt, int iterations, int length) {
  QByteArray out(length, '\0');
  PKCS5_PBKDF2_HMAC(password.constData(), int(password.size()), reinterpret_cast<const unsigned char *>(salt.constData()),
                    int(salt.size()), iterations, EVP_sha512(), length, reinterpret_cast<unsigned char *>(out.data()));
  return out;
}

QByteArray PasswordVerifier::speedyKey(const QString &password, const QByteArray &salt, int iterations) {
  return pbkdf2Sha512(password.toUtf8(), salt + QByteArrayLiteral("AUTH_PBKDF2_SPEEDY_KEY"), iterations, 64);
}

PasswordVerifier PasswordVerifier::make11g(const QString &password, const QByteArray &saltIn) {
  PasswordVerifier v;
  v.type = Type::V11g;
  v.salt = saltIn.isEmpty() ? randomBytes(10) : saltIn;
  v.verifier = sha1(password.toUtf8() + v.salt);
  return v;
}

PasswordVerifier PasswordVerifier::make12c(const QString &password, const QByteArray &saltIn, int iterations) {
  PasswordVerifier v;
  v.type = Type::V12c;
  v.salt = saltIn.isEmpty() ? randomBytes(16) : saltIn;
  v.iterations = iterations;
  v.verifier = sha512(speedyKey(password, v.salt, iterations) + v.salt);
  return v;
}

bool PasswordVerifier::matches(const QString &password) const {
  if (type == Type::V11g) return constantTimeEqual(sha1(password.toUtf8() + salt), verifier);
  return constantTimeEqual(sha512(speedyKey(password, salt, iterations) + salt), verifier);
}

} // namespace quarn::embedded
