// TTC logon messages: the two authentication requests and the key/value
// parameters the server answers with.

#include "TtcMessages.h"
#include "TtcLimits.h"

namespace quarn::net {

using namespace ttclimit;

namespace {

QByteArray stripNul(QByteArray k) {
  while (k.endsWith('\0')) k.chop(1);
  return k;
}

} // namespace

// ---------------------------------------------------------------- authentication

void AuthRequest::write(TtcWriter &w, bool clrUser) const {
  header.write(w);
  w.u8(user.isEmpty() ? 0 : 1);
  w.ub4(quint32(user.size()));
  w.ub4(authMode);
  w.u8(1);
  w.ub4(quint32(pairs.size()));
  w.u8(1);
  w.u8(1);
  if (!user.isEmpty()) {
    if (clrUser) w.clr(user); else w.raw(user);
  }
  for (const auto &kv : pairs) w.keyValue(kv.key, kv.value, kv.flags);
}

AuthRequest AuthRequest::read(TtcReader &r, const FunctionHeader &h) {
  AuthRequest a;
  a.header = h;
  const quint8 hasUser = r.u8();
  const quint32 userLen = r.ub4();
  TtcReader::checkCount(userLen, 1024, "user name byte");
  a.authMode = r.ub4();
  r.u8();
  const quint32 numPairs = r.ub4();
  TtcReader::checkCount(numPairs, kMaxPairs, "key/value pair");
  r.u8();
  r.u8();
  if (hasUser && userLen > 0) {
    // Some drivers send the name as a CLR string, others as raw bytes whose
    // length was given above. A CLR name starts with its own length and is
    // followed by a key/value pair (UB4 length, then the same length again).
    bool clr = false;
    if (r.peekU8() == userLen && userLen <= 252) {
      if (r.available() >= qsizetype(userLen) + 4) {
        const char *p = r.view(0);
        const auto *u = reinterpret_cast<const uchar *>(p);
        const qsizetype after = 1 + qsizetype(userLen);
        clr = numPairs == 0 || (u[after] == 1 && u[after + 1] == u[after + 2]) || (u[after] == 0);
      } else {
        clr = true;
      }
    }
    a.userWasClr = clr;
    a.user = clr ? r.clr() : r.raw(userLen);
  }
  for (quint32 i = 0; i < numPairs; ++i) a.pairs.append(r.keyValue());
  return a;
}

QByteArray AuthRequest::value(const QByteArray &key) const {
  for (const auto &kv : pairs)
    if (stripNul(kv.key) == key) return kv.value;
  return QByteArray();
}

void AuthParameters::write(TtcWriter &w) const {
  w.u8(msg::Parameter);
  w.ub2(quint16(pairs.size()));
  for (const auto &kv : pairs) w.keyValue(kv.key, kv.value, kv.flags);
}

AuthParameters AuthParameters::read(TtcReader &r) {
  AuthParameters p;
  const quint16 n = r.ub2();
  TtcReader::checkCount(n, kMaxPairs, "key/value pair");
  for (int i = 0; i < n; ++i) p.pairs.append(r.keyValue());
  return p;
}

QByteArray AuthParameters::value(const QByteArray &key, bool *found) const {
  for (const auto &kv : pairs) {
    if (stripNul(kv.key) == key) {
      if (found) *found = true;
      return stripNul(kv.value);
    }
  }
  if (found) *found = false;
  return QByteArray();
}

quint32 AuthParameters::flags(const QByteArray &key) const {
  for (const auto &kv : pairs)
    if (stripNul(kv.key) == key) return kv.flags;
  return 0;
}

} // namespace quarn::net
