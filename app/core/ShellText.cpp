#include "app/core/ShellText.h"

#include <QCoreApplication>
#include <QLocale>

namespace quarn {

QString statusBarHintAt(int x, const std::array<int, 5> &panelEdges) {
  if (x <= panelEdges[0])
    return QCoreApplication::translate("StatusBar", "데이터베이스 연결 상태");
  if (x <= panelEdges[1])
    return QCoreApplication::translate("StatusBar", "연결된 데이터베이스 버전");
  if (x <= panelEdges[2])
    return QCoreApplication::translate("StatusBar", "서버 커밋 모드 : 환경설정에서 변경 후 새로 시작시 적용");
  if (x <= panelEdges[3])
    return QCoreApplication::translate("StatusBar", "클라이언트 데이터 수정 캐시 모드 : 환경설정에서 변경 후 새로 시작시 적용");
  if (x <= panelEdges[4])
    return QCoreApplication::translate("StatusBar", "명령 실행 상태");
  return QCoreApplication::translate("StatusBar", "도움말 영역");
}

QString formatCount(qint64 n) {
  // The pattern groups by three with ',' whatever the user's locale says.
  QString digits = QString::number(n < 0 ? -n : n);
  QString out;
  int lead = digits.size() % 3;
  for (int i = 0; i < digits.size(); ++i) {
    if (i > 0 && (i - lead) % 3 == 0)
      out += QLatin1Char(',');
    out += digits[i];
  }
  return n < 0 ? QLatin1Char('-') + out : out;
}

QString editorPositionText(qint64 line, qint64 column, qint64 lineCount) {
  return QLatin1Char('(') + formatCount(line) + QLatin1Char(':') + formatCount(column) +
         QStringLiteral(")/") + formatCount(lineCount) + QStringLiteral(" Line");
}

QString gridPositionText(qint64 recNo, qint64 recCount) {
  return formatCount(recNo) + QLatin1Char('/') + formatCount(recCount) + QLatin1Char(' ') +
         QCoreApplication::translate("StatusBar", "건");
}

ThemeColors themeColors(int theme, quint32 themeColor, quint32 window, quint32 buttonFace) {
  constexpr quint32 skyBlue = 0x00F0CAA6;
  switch (theme) {
  case 0: return {buttonFace, window, 0x00E3E3E3};
  case 1: return {0x00E3F0F2, 0x00F5F8F9, 0x00B5C8C8};
  case 2: return {0x00FDF5EE, window, skyBlue};
  case 3: return {0x00F9D9C4, 0x00FEECDD, 0x00E2A981};
  case 4: return {0x00D7AC8B, 0x00F3E4D4, 0x00B98965};
  case 5: return {themeColor | 0x00C2C2C2, window, themeColor};
  default: return {buttonFace, buttonFace, buttonFace};
  }
}

EndTransaction endTransactionFor(int v) {
  switch (v) {
  case 1: return EndTransaction::Commit;
  case 2: return EndTransaction::Rollback;
  default: return EndTransaction::Ask;
  }
}

int keepAliveIntervalMs(int minutes) {
  if (minutes <= 0)
    return 0;
  // QTimer takes an int; a day is more than any keep-alive needs.
  return qMin(minutes, 24 * 60) * 60000;
}

} // namespace quarn
