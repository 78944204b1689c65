#pragma once
// The INI values the main window reads at start-up, with their reader
// defaults.

#include "app/core/ShellApi.h"

#include <QString>

namespace quarn {

class IniFile;

struct FontSetting {
  QString name;
  int size = 0;
  quint32 color = 0;
  bool bold = false, italic = false, underline = false, strikeOut = false;
  bool present = false;   // the _Name key exists
};

struct MainSettings {
  bool databaseConnectWindows = true;
  bool databaseAutoConnect = false;
  int connectPollingTime = 0;
  int noCommitModeTransition = 0;
  bool cacheUpdateMode = true;
  bool dbLink = true;
  bool windowState = true;
  bool windowStateEnd = false;
  bool windowStateChild = true;
  bool windowStateChildEnd = false;
  int theme = 1;
  quint32 themeColor = 0x00FFFFFF;
  bool hasThemeColor = false;
  int autoOpen = 0;
  bool sessionAutoOpen = true;
  int mouseLine = 1;
  bool wordWrap = true;
  QString sqlPath;
  QString tabMode = QStringLiteral("Use Spaces");
  int tabStops = 10;
  GridColors grid;

  void load(const IniFile &ini);

  static bool toBool(const QString &v, bool def);
  static int toInt(const QString &v, int def);
  // Font scheme: prefix + "_Name", "_Size", "_Color", "_Bold", ... under section.
  static FontSetting readFont(const IniFile &ini, const QString &section, const QString &prefix,
                              const FontSetting &defaults);
  static void writeFont(IniFile &ini, const QString &section, const QString &prefix,
                        const FontSetting &font);
};

} // namespace quarn
