#pragma once
// The settings the main window works with, read from the program's
// Settings object at start-up and again whenever the settings change.

#include "app/core/ShellApi.h"

#include <QString>

namespace quarn {

class Settings;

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

  void load(const Settings &s);
};

} // namespace quarn
