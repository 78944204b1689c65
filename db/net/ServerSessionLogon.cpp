// The listener's side of negotiation and logon: protocol and data type
// exchange, then the two authentication phases that open the backend session.

#include "ServerSessionState.h"

#include "Charsets.h"

#include <unistd.h>

#include <QRegularExpression>

namespace quarn::net {

namespace {

// Version number clients decode as "major.release.update.port.portupdate".
quint32 versionNumber(const QString &text) {
  static const QRegularExpression re(QStringLiteral("(\\d+)\\.(\\d+)\\.(\\d+)\\.(\\d+)\\.(\\d+)"));
  const auto m = re.match(text);
  int a = 19, b = 3, c = 0, d = 0, e = 0;
  if (m.hasMatch()) {
    a = m.captured(1).toInt();
    b = m.captured(2).toInt();
    c = m.captured(3).toInt();
    d = m.captured(4).toInt();
    e = m.captured(5).toInt();
  }
  return (quint32(a & 0xFF) << 24) | (quint32(b & 0xF) << 20) | (quint32(c & 0xFF) << 12) | (quint32(d & 0xF) << 8) | quint32(e & 0xFF);
}

} // namespace

void ServerSession::onProtocol(TtcReader &r) {
  const ProtocolRequest req = ProtocolRequest::read(r);
  driverName_ = req.driverName;
  ProtocolResponse resp;
  resp.fdo = ProtocolResponse::defaultFdo(CharsetAL16UTF16);
  QByteArray cc(ccap::Size, '\0');
  cc[ccap::SqlVersion] = 6;
  cc[ccap::LogonTypes] = char(0x08 | 0x02 | 0x20 | 0x40 | 0x80);
  cc[ccap::FieldVersion] = char(qBound(6, opts_.fieldVersion, 24));
  cc[ccap::Ttc1] = char(0x01 | 0x08 | 0x20);
  cc[ccap::Lob] = char(0x01 | 0x02 | 0x04 | 0x08 | 0x40 | 0x80);
  cc[ccap::Ttc2] = 0x04;
  cc[ccap::Ub2Dty] = 1;
  cc[ccap::Ttc3] = char(0x08 | 0x10 | 0x20 | 0x80);
  cc[ccap::Ttc4] = char(0x04 | (opts_.endOfResponse ? ccap::EndOfRequest : 0));
  resp.compileCaps = cc;
  QByteArray rc(rcap::Size, '\0');
  rc[rcap::Compat] = 2;
  rc[rcap::Tz] = rcap::TzExtension;
  rc[rcap::Ttc] = char(0x01 | rcap::Ttc32K);
  resp.runtimeCaps = rc;
  caps_.maxStringSize = 32767;
  TtcWriter w(&caps_);
  resp.write(w);
  reply(w);
  // Clients drop the markers when the field version falls below 23.4.
  endOfResponse_ = endOfResponse_ && opts_.fieldVersion >= FieldVersion23_4;
}

void ServerSession::onDataTypes(TtcReader &r) {
  const DataTypesRequest req = DataTypesRequest::read(r, true);
  for (const DataTypeRecord &t : req.types) caps_.setRepresentation(t.type, t.representation);
  int fv = qBound(6, opts_.fieldVersion, 24);
  if (req.compileCaps.size() > ccap::FieldVersion) fv = qMin(fv, int(quint8(req.compileCaps[ccap::FieldVersion])));
  caps_.fieldVersion = fv;
  caps_.lobPrefetch = req.compileCaps.size() > ccap::Lob && (quint8(req.compileCaps[ccap::Lob]) & ccap::LobPrefetch);
  caps_.tzExtension = req.clientTimeZone.size() == 11;
  endOfResponse_ = endOfResponse_ && fv >= FieldVersion23_4 && req.compileCaps.size() > ccap::Ttc4 &&
                   (quint8(req.compileCaps[ccap::Ttc4]) & ccap::EndOfRequest);
  DataTypesResponse resp;
  if (caps_.tzExtension) resp.dbTimeZone = DataTypesResponse::timeZoneBytes(0);
  resp.types = req.types;
  TtcWriter w(&caps_);
  resp.write(w);
  reply(w);
}

void ServerSession::onAuthPhaseOne(const AuthRequest &req) {
  rawStrings_ = !req.userWasClr;
  user_ = QString::fromUtf8(req.user);
  if (user_.startsWith(QLatin1Char('"')) && user_.endsWith(QLatin1Char('"')) && user_.size() > 1)
    user_ = user_.mid(1, user_.size() - 2);
  else
    user_ = user_.toUpper();
  mode_ = (req.authMode & 0x20) ? ConnectMode::SysDBA
          : (req.authMode & 0x40) ? ConnectMode::SysOper
          : (req.authMode & 0x400000) ? ConnectMode::SysASM
                                      : ConnectMode::Normal;
  client_.program = QString::fromUtf8(req.value("AUTH_PROGRAM_NM"));
  client_.machine = QString::fromUtf8(req.value("AUTH_MACHINE"));
  client_.osUser = QString::fromUtf8(req.value("AUTH_SID"));
  client_.terminal = QString::fromUtf8(req.value("AUTH_TERMINAL"));
  client_.process = QString::fromUtf8(req.value("AUTH_PID"));
  client_.driver = QString::fromUtf8(driverName_);
  QList<o5logon::Verifier> vs;
  try {
    vs = backend_->verifiers(user_);
  } catch (const DbException &) {
  }
  auto pick = [&](bool want12c) -> std::optional<o5logon::Verifier> {
    for (const auto &v : vs)
      if (v.isValid() && ((v.type == o5logon::Verifier12c) == want12c)) return v;
    return std::nullopt;
  };
  std::optional<o5logon::Verifier> chosen;
  switch (opts_.logon) {
  case LogonFlavour::Auto: chosen = pick(true); if (!chosen) chosen = pick(false); break;
  case LogonFlavour::Verifier12c: chosen = pick(true); break;
  case LogonFlavour::Verifier11g:
  case LogonFlavour::Verifier11gLegacy: chosen = pick(false); break;
  }
  const bool eleven = opts_.logon == LogonFlavour::Verifier11g || opts_.logon == LogonFlavour::Verifier11gLegacy;
  // An unknown user gets a challenge like everyone else and fails in phase two.
  if (!chosen)
    chosen = eleven ? o5logon::Verifier::make11g(o5logon::randomBytes(16)) : o5logon::Verifier::make12c(o5logon::randomBytes(16));
  auth_.emplace(*chosen, opts_.logon == LogonFlavour::Verifier11gLegacy);
  AuthParameters p;
  p.pairs = auth_->challenge();
  TtcWriter w(&caps_);
  p.write(w);
  writeEndOfCall(w, 0, 0);
  reply(w);
}

void ServerSession::onAuthPhaseTwo(const AuthRequest &req) {
  QByteArray serverResponse, password;
  if (!auth_ || !auth_->verify(req, &serverResponse, &password)) {
    auth_.reset();
    replyError(oraError(1017, "invalid username/password; logon denied"));
    return;
  }
  auth_.reset();
  try {
    call([&] { conn_ = backend_->open(user_, password, mode_, client_); });
  } catch (const DbException &e) {
    password.fill('\0');
    replyError(e);
    return;
  }
  password.fill('\0');
  const QByteArray sid = QByteArray::number(services_.sessionNumber);
  const QByteArray svc = service_.toUpper().toUtf8();
  AuthParameters p;
  p.pairs = {
      {"AUTH_VERSION_STRING", "- Production", 0},
      {"AUTH_VERSION_SQL", "19", 0},
      {"AUTH_XACTION_TRAITS", "3", 0},
      {"AUTH_VERSION_NO", QByteArray::number(versionNumber(opts_.versionText)), 0},
      {"AUTH_VERSION_STATUS", "0", 0},
      {"AUTH_CAPABILITY_TABLE", "", 0},
      {"AUTH_SESSION_ID", sid, 0},
      {"AUTH_SERIAL_NUM", QByteArray::number(1000 + services_.sessionNumber % 50000), 0},
      {"AUTH_INSTANCE_NO", "1", 0},
      {"AUTH_DBNAME", svc, 0},
      {"AUTH_INSTANCENAME", svc, 0},
      {"AUTH_SC_SERVICE_NAME", svc, 0},
      {"AUTH_SC_INSTANCE_NAME", svc, 0},
      {"AUTH_SC_DBUNIQUE_NAME", svc, 0},
      {"AUTH_SC_DB_DOMAIN", "", 0},
      {"AUTH_SERVER_PID", QByteArray::number(qint64(::getpid())), 0},
      {"AUTH_MAX_OPEN_CURSORS", QByteArray::number(kMaxOpenCursors), 0},
      {"AUTH_MAX_IDEN_LENGTH", "128", 0},
      {"AUTH_SVR_RESPONSE", serverResponse, 0},
  };
  TtcWriter w(&caps_);
  p.write(w);
  writeEndOfCall(w, 0, 0);
  reply(w);
}

} // namespace quarn::net
