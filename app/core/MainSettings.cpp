#include "app/core/MainSettings.h"

#include "app/core/Settings.h"

namespace quarn {

void MainSettings::load(const Settings &s) {
  using K = Settings;
  databaseConnectWindows = s.boolValue(K::DatabaseConnectWindows);
  databaseAutoConnect = s.boolValue(K::DatabaseAutoConnect);
  connectPollingTime = s.intValue(K::ConnectPollingTime);
  noCommitModeTransition = s.intValue(K::NoCommitModeTranstion);
  cacheUpdateMode = s.boolValue(K::CacheUpdateMode);
  dbLink = s.boolValue(K::DBLink);
  windowState = s.boolValue(K::WindowState);
  windowStateEnd = s.boolValue(K::WindowStateEND);
  windowStateChild = s.boolValue(K::WindowStateChild);
  windowStateChildEnd = s.boolValue(K::WindowStateChildEND);
  theme = s.intValue(K::Theme);
  hasThemeColor = s.isStored(K::ThemeColor);
  themeColor = s.colorRef(K::ThemeColor);
  autoOpen = s.intValue(K::AutoOpen);
  sessionAutoOpen = s.boolValue(K::SessionAutoOpen);
  mouseLine = qMax(1, s.intValue(K::MouseLine));
  wordWrap = s.boolValue(K::SqlWordWrap);
  sqlPath = s.text(K::SqlPath);
  tabMode = s.text(K::EditorTabMode);
  tabStops = s.intValue(K::EditorTabStops);
  grid.cursorLine = s.colorRef(K::CursorLineColor);
  grid.unCursorLine = s.colorRef(K::UnCursorLineColor);
  grid.evenLine = s.colorRef(K::EvenLineColor);
  grid.columnMaxLength = s.intValue(K::ColumnMaxLength);
}

} // namespace quarn
