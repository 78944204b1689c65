#pragma once
// O5LOGON, the password exchange of Oracle Net, for both sides. No clear
// password is stored on the server side: a Verifier keeps what Oracle keeps
// (salt and salted hash), which is enough to run the exchange and to check
// the password the client proves it knows.
//
// 12c (type 0x4815): key = PBKDF2-HMAC-SHA512(password, salt || "AUTH_PBKDF2_SPEEDY_KEY", n, 64),
//   stored hash = SHA-512(key || salt); AES-256 with its first 32 bytes.
// 11g (type 0xB152): stored hash = SHA-1(password || salt); AES-192 with the
//   hash and four zero bytes. Two session-key flavours: 32-byte halves mixed
//   with PBKDF2 (what every thin client supports) and the older 48-byte
//   halves mixed with MD5.

#include "TtcMessages.h"

#include <QByteArray>
#include <QString>

namespace quarn::net::o5logon {

enum : quint32 { Verifier11g = 0xB152, Verifier11gAlt = 0x1B25, Verifier12c = 0x4815, Verifier10g = 0x939 };

struct Verifier {
  quint32 type = Verifier12c;
  QByteArray salt;        // 10 bytes (11g) or 16 bytes (12c)
  QByteArray hash;        // 20 bytes SHA-1 (11g) or 64 bytes SHA-512 (12c)
  int iterations = 4096;  // 12c PBKDF2 rounds

  bool isValid() const;
  static Verifier make11g(const QByteArray &password, const QByteArray &salt = QByteArray());
  static Verifier make12c(const QByteArray &password, const QByteArray &salt = QByteArray(), int iterations = 4096);
  // The AES key the session-key halves are encrypted with.
  QByteArray passwordHash() const;
  bool matches(const QByteArray &password) const;
  // Oracle's text forms: "S:<hash><salt>" (11g) and "T:<hash><salt>" (12c), upper-case hex.
  QString toText() const;
  static Verifier fromText(const QString &text, int iterations = 4096);
};

QByteArray randomBytes(int n);
QByteArray pbkdf2Sha512(const QByteArray &password, const QByteArray &salt, int iterations, int length);
// Pads with 1..16 bytes of the pad length, then AES-CBC with a zero IV (key
// size selects AES-128/192/256).
QByteArray encrypt(const QByteArray &key, const QByteArray &plain);
// AES-CBC with a zero IV, no padding; `data` must be whole blocks.
QByteArray encryptRaw(const QByteArray &key, const QByteArray &data);
QByteArray decryptRaw(const QByteArray &key, const QByteArray &data);

// Server side of one logon.
class ServerExchange {
public:
  explicit ServerExchange(const Verifier &v, bool legacy48 = false);
  // Pairs for the phase-one reply.
  QList<KeyValue> challenge();
  // Checks phase two. On success returns true, sets the AUTH_SVR_RESPONSE
  // value to send back and the password the client proved (to open the
  // session with the database behind the listener).
  bool verify(const AuthRequest &phaseTwo, QByteArray *serverResponseHex, QByteArray *password = nullptr);

private:
  Verifier v_;
  bool legacy48_;
  QByteArray partA_;
  QByteArray cskSalt_;
  int sderCount_ = 3;
};

// Client side of one logon.
class ClientExchange {
public:
  // Builds the phase-two pairs (AUTH_SESSKEY, AUTH_PBKDF2_SPEEDY_KEY, AUTH_PASSWORD)
  // from the phase-one reply. Throws DbException for an unsupported verifier.
  QList<KeyValue> respond(const AuthParameters &phaseOne, const QByteArray &password);
  // True when the server proved it knows the verifier too.
  bool checkServerResponse(const QByteArray &hex) const;
  const QByteArray &comboKey() const { return combo_; }

private:
  QByteArray combo_;
};

} // namespace quarn::net::o5logon
