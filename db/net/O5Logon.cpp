#include "O5Logon.h"

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <QCryptographicHash>

namespace quarn::net::o5logon {

namespace {

const EVP_CIPHER *cipherFor(const QByteArray &key) {
  switch (key.size()) {
  case 16: return EVP_aes_128_cbc();
  case 24: return EVP_aes_192_cbc();
  case 32: return EVP_aes_256_cbc();
  default: throw DbException(1017, QStringLiteral("invalid username/password; logon denied"));
  }
}

QByteArray aes(const QByteArray &key, const QByteArray &data, bool enc) {
  if (data.size() % 16 != 0) throw DbException(1017, QStringLiteral("invalid username/password; logon denied"));
  EVP_CIPHER_CTX *ctx = EVP_CIPHER_CTX_new();
  const unsigned char iv[16] = {};
  QByteArray out(data.size() + 16, '\0');
  int n1 = 0, n2 = 0;
  const bool ok = EVP_CipherInit_ex(ctx, cipherFor(key), nullptr, reinterpret_cast<const uchar *>(key.constData()), iv, enc ? 1 : 0) &&
                  EVP_CIPHER_CTX_set_padding(ctx, 0) &&
                  EVP_CipherUpdate(ctx, reinterpret_cast<uchar *>(out.data()), &n1, reinterpret_cast<const uchar *>(data.constData()), int(data.size())) &&
                  EVP_CipherFinal_ex(ctx, reinterpret_cast<uchar *>(out.data()) + n1, &n2);
  EVP_CIPHER_CTX_free(ctx);
  if (!ok) throw DbException(1017, QStringLiteral("invalid username/password; logon denied"));
  out.truncate(n1 + n2);
  return out;
}

QByteArray sha(QCryptographicHash::Algorithm a, const QByteArray &x) { return QCryptographicHash::hash(x, a); }

QByteArray unhex(const QByteArray &h) {
  for (char c : h)
    if (!std::isxdigit(uchar(c))) return QByteArray();
  if (h.size() % 2) return QByteArray();
  return QByteArray::fromHex(h);
}

int countValue(const AuthParameters &p, const QByteArray &key, int fallback) {
  bool found = false;
  const QByteArray v = p.value(key, &found);
  if (!found) return fallback;
  bool ok = false;
  const int n = v.toInt(&ok);
  if (!ok || n < 1 || n > 10000000) throw DbException(28041, QStringLiteral("Authentication protocol internal error"));
  return n;
}

QByteArray legacyCombo(const QByteArray &a, const QByteArray &b) {
  QByteArray x(24, '\0');
  for (int i = 0; i < 24; ++i) x[i] = char(a[16 + i] ^ b[16 + i]);
  return QByteArray(sha(QCryptographicHash::Md5, x.left(16)) + sha(QCryptographicHash::Md5, x.mid(16))).left(24);
}

QByteArray pbkdfCombo(const QByteArray &a, const QByteArray &b, int keyLen, const QByteArray &salt, int rounds) {
  const QByteArray mixed = QByteArray(b.left(keyLen) + a.left(keyLen)).toHex().toUpper();
  return pbkdf2Sha512(mixed, salt, rounds, keyLen);
}

// Removes the 1..16 pad bytes added by encrypt(); empty when they are not there.
QByteArray unpad(const QByteArray &p) {
  if (p.isEmpty()) return QByteArray();
  const int n = quint8(p.back());
  if (n < 1 || n > 16 || n > p.size()) return QByteArray();
  for (int i = 1; i <= n; ++i)
    if (quint8(p[p.size() - i]) != n) return QByteArray();
  return p.left(p.size() - n);
}

} // namespace

QByteArray randomBytes(int n) {
  QByteArray b(n, '\0');
  if (RAND_bytes(reinterpret_cast<uchar *>(b.data()), n) != 1) throw DbException(28041, QStringLiteral("Authentication protocol internal error (no randomness)"));
  return b;
}

QByteArray pbkdf2Sha512(const QByteArray &password, const QByteArray &salt, int iterations, int length) {
  QByteArray out(length, '\0');
  if (PKCS5_PBKDF2_HMAC(password.constData(), int(password.size()), reinterpret_cast<const uchar *>(salt.constData()),
                        int(salt.size()), iterations, EVP_sha512(), length, reinterpret_cast<uchar *>(out.data())) != 1)
    throw DbException(28041, QStringLiteral("Authentication protocol internal error (PBKDF2)"));
  return out;
}

QByteArray encrypt(const QByteArray &key, const QByteArray &plain) {
  const int n = 16 - int(plain.size() % 16);
  return aes(key, plain + QByteArray(n, char(n)), true);
}

QByteArray encryptRaw(const QByteArray &key, const QByteArray &data) { return aes(key, data, true); }
QByteArray decryptRaw(const QByteArray &key, const QByteArray &data) { return aes(key, data, false); }

// ---------------------------------------------------------------- verifier

bool Verifier::isValid() const {
  if (type == Verifier12c) return salt.size() >= 8 && hash.size() == 64 && iterations > 0;
  if (type == Verifier11g || type == Verifier11gAlt) return salt.size() >= 8 && hash.size() == 20;
  return false;
}

Verifier Verifier::make11g(const QByteArray &password, const QByteArray &salt) {
  Verifier v;
  v.type = Verifier11g;
  v.salt = salt.isEmpty() ? randomBytes(10) : salt;
  v.hash = sha(QCryptographicHash::Sha1, password + v.salt);
  return v;
}

Verifier Verifier::make12c(const QByteArray &password, const QByteArray &salt, int iterations) {
  Verifier v;
  v.type = Verifier12c;
  v.salt = salt.isEmpty() ? randomBytes(16) : salt;
  v.iterations = iterations;
  const QByteArray key = pbkdf2Sha512(password, v.salt + "AUTH_PBKDF2_SPEEDY_KEY", iterations, 64);
  v.hash = sha(QCryptographicHash::Sha512, key + v.salt);
  return v;
}

QByteArray Verifier::passwordHash() const {
  if (type == Verifier12c) return hash.left(32);
  return hash + QByteArray(4, '\0');
}

bool Verifier::matches(const QByteArray &password) const {
  const Verifier other = type == Verifier12c ? make12c(password, salt, iterations) : make11g(password, salt);
  return CRYPTO_memcmp(other.hash.constData(), hash.constData(), size_t(qMin(other.hash.size(), hash.size()))) == 0 &&
         other.hash.size() == hash.size();
}

QString Verifier::toText() const {
  return QString::fromLatin1(QByteArray(type == Verifier12c ? "T:" : "S:") + QByteArray(hash + salt).toHex().toUpper());
}

Verifier Verifier::fromText(const QString &text, int iterations) {
  Verifier v;
  const QByteArray t = text.trimmed().toLatin1();
  const QByteArray body = unhex(t.mid(2));
  if (t.startsWith("T:") && body.size() > 64) {
    v.type = Verifier12c;
    v.hash = body.left(64);
    v.salt = body.mid(64);
    v.iterations = iterations;
  } else if (t.startsWith("S:") && body.size() > 20) {
    v.type = Verifier11g;
    v.hash = body.left(20);
    v.salt = body.mid(20);
  } else {
    v.type = 0;
  }
  return v;
}

// ---------------------------------------------------------------- server

ServerExchange::ServerExchange(const Verifier &v, bool legacy48) : v_(v), legacy48_(legacy48 && v.type != Verifier12c) {}

QList<KeyValue> ServerExchange::challenge() {
  partA_ = randomBytes(legacy48_ ? 48 : 32);
  QList<KeyValue> pairs;
  pairs.append({"AUTH_SESSKEY", encryptRaw(v_.passwordHash(), partA_).toHex().toUpper(), 0});
  pairs.append({"AUTH_VFR_DATA", v_.salt.toHex().toUpper(), v_.type});
  if (!legacy48_) {
    cskSalt_ = randomBytes(16);
    pairs.append({"AUTH_PBKDF2_CSK_SALT", cskSalt_.toHex().toUpper(), 0});
    if (v_.type == Verifier12c) pairs.append({"AUTH_PBKDF2_VGEN_COUNT", QByteArray::number(v_.iterations), 0});
    pairs.append({"AUTH_PBKDF2_SDER_COUNT", QByteArray::number(sderCount_), 0});
  }
  return pairs;
}

bool ServerExchange::verify(const AuthRequest &phaseTwo, QByteArray *serverResponseHex, QByteArray *password) {
  if (partA_.isEmpty()) return false;
  try {
    const QByteArray encB = unhex(phaseTwo.value("AUTH_SESSKEY"));
    const QByteArray encPassword = unhex(phaseTwo.value("AUTH_PASSWORD"));
    if (encB.size() != partA_.size() || encPassword.size() < 32) return false;
    const QByteArray partB = decryptRaw(v_.passwordHash(), encB);
    const int keyLen = v_.type == Verifier12c ? 32 : 24;
    const QByteArray combo = legacy48_ ? legacyCombo(partA_, partB) : pbkdfCombo(partA_, partB, keyLen, cskSalt_, sderCount_);
    const QByteArray plain = unpad(decryptRaw(combo, encPassword));
    if (plain.size() < 16) return false;
    if (!v_.matches(plain.mid(16))) return false;
    if (password) *password = plain.mid(16);
    if (serverResponseHex) *serverResponseHex = encrypt(combo, randomBytes(16) + "SERVER_TO_CLIENT").toHex().toUpper();
    return true;
  } catch (const DbException &) {
    return false;
  }
}

// ---------------------------------------------------------------- client

QList<KeyValue> ClientExchange::respond(const AuthParameters &p, const QByteArray &password) {
  const quint32 type = p.flags("AUTH_VFR_DATA");
  const bool is12c = type == Verifier12c;
  if (!is12c && type != Verifier11g && type != Verifier11gAlt)
    throw DbException(28040, QStringLiteral("No matching authentication protocol (verifier type 0x%1)").arg(type, 0, 16));
  const QByteArray salt = unhex(p.value("AUTH_VFR_DATA"));
  const QByteArray encA = unhex(p.value("AUTH_SESSKEY"));
  if (salt.isEmpty() || (encA.size() != 32 && encA.size() != 48))
    throw DbException(28041, QStringLiteral("Authentication protocol internal error"));
  QByteArray passwordKey;
  Verifier v;
  if (is12c) {
    const int rounds = countValue(p, "AUTH_PBKDF2_VGEN_COUNT", 4096);
    v = Verifier::make12c(password, salt, rounds);
    passwordKey = pbkdf2Sha512(password, salt + "AUTH_PBKDF2_SPEEDY_KEY", rounds, 64);
  } else {
    v = Verifier::make11g(password, salt);
  }
  const QByteArray key = v.passwordHash();
  const QByteArray partA = decryptRaw(key, encA);
  const QByteArray partB = randomBytes(int(partA.size()));
  const QByteArray encB = encrypt(key, partB).left(partB.size());
  const int keyLen = is12c ? 32 : 24;
  if (partA.size() == 48) {
    combo_ = legacyCombo(partA, partB);
  } else {
    const QByteArray csk = unhex(p.value("AUTH_PBKDF2_CSK_SALT"));
    if (csk.isEmpty()) throw DbException(28041, QStringLiteral("Authentication protocol internal error (no AUTH_PBKDF2_CSK_SALT)"));
    combo_ = pbkdfCombo(partA, partB, keyLen, csk, countValue(p, "AUTH_PBKDF2_SDER_COUNT", 3));
  }
  QList<KeyValue> out;
  out.append({"AUTH_SESSKEY", encB.toHex().toUpper(), 1});
  if (is12c) out.append({"AUTH_PBKDF2_SPEEDY_KEY", encrypt(combo_, randomBytes(16) + passwordKey).left(80).toHex().toUpper(), 0});
  out.append({"AUTH_PASSWORD", encrypt(combo_, randomBytes(16) + password).toHex().toUpper(), 0});
  return out;
}

bool ClientExchange::checkServerResponse(const QByteArray &hex) const {
  const QByteArray enc = unhex(hex);
  if (combo_.isEmpty() || enc.size() < 32 || enc.size() % 16) return false;
  try {
    return decryptRaw(combo_, enc).mid(16, 16) == "SERVER_TO_CLIENT";
  } catch (const DbException &) {
    return false;
  }
}

} // namespace quarn::net::o5logon
