#pragma once
// Captions and texts of the messages of the storage manager and the
// database information window.

#include <QCoreApplication>
#include <QString>

namespace quarn::dba {

class DbaTexts {
  Q_DECLARE_TR_FUNCTIONS(DbaTexts)
public:
  static QString readErrorCaption() { return tr("정보 읽기 에라"); }
  static QString dictionaryErrorCaption() { return tr("DICTIONARY 정보 조회 에라"); }
  static QString notConnected() { return tr("DataBase에 연결되지 않았습니다."); }
  static QString noPrivilege() {
    return tr("정보 읽기 권한이 없습니다.\n\nDBA에게 \"GRANT  SELECT_CATALOG_ROLE  TO  UserName\"로\n\n      권한부여를 요구하세요!");
  }
  // A missing view or right gets the request to the DBA; any other failure
  // shows the server's own message.
  static QString readFailure(const QString &error, int code) {
    if (code == 942 || code == 1031) return noPrivilege() + QStringLiteral("\n\n") + error;
    return error;
  }
};

} // namespace quarn::dba
