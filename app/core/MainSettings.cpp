#include "app/core/MainSettings.h"

#include "app/core/IniFile.h"

namespace quarn {

bool MainSettings::toBool(const QString &v, bool def) {
  QString t = v.trimmed();
  if (t.isEmpty())
    return def;
  if (t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
    return true;
  if (t.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
    return false;
  bool ok = false;
  int n = t.toInt(&ok);
  return ok ? n != 0 : def;
}

int MainSettings::toInt(const QString &v, int def) {
  bool ok = false;
  int n = v.trimmed().toInt(&ok);
  return ok ? n : def;
}

void MainSettings::load(const IniFile &ini) {
  auto b = [&](const char *section, const char *key, bool def) {
    return toBool(ini.value(QLatin1String(section), QLatin1String(key)), def);
  };
  auto i = [&](const char *section, const char *key, int def) {
    return toInt(ini.value(QLatin1String(section), QLatin1String(key)), def);
  };
  databaseConnectWindows = b("General", "DatabaseConnectWindows", true);
  databaseAutoConnect = b("General", "DatabaseAutoConnect", false);
  connectPollingTime = i("General", "ConnectPollingTime", 0);
  noCommitModeTransition = i("General", "NoCommitModeTranstion", 0);
  cacheUpdateMode = b("General", "CacheUpdateMode", true);
  dbLink = b("General", "DBLink", true);
  windowState = b("General", "WindowState", true);
  windowStateEnd = b("General", "WindowStateEND", false);
  windowStateChild = b("General", "WindowStateChild", true);
  windowStateChildEnd = b("General", "WindowStateChildEND", false);
  theme = i("General", "Theme", 1);
  hasThemeColor = ini.contains(QStringLiteral("General"), QStringLiteral("ThemeColor"));
  themeColor = quint32(i("General", "ThemeColor", 0x00FFFFFF));
  autoOpen = i("General", "AutoOpen", 0);
  sessionAutoOpen = b("General", "SessionAutoOpen", true);
  mouseLine = qMax(1, i("General", "MouseLine", 1));
  wordWrap = b("SQLFont", "WordWrap", true);
  sqlPath = ini.value(QStringLiteral("SQLFont"), QStringLiteral("SQLPath"));
  tabMode = ini.value(QStringLiteral("Editor"), QStringLiteral("TabMode"), QStringLiteral("Use Spaces"));
  tabStops = i("Editor", "TabStops", 10);
  grid.cursorLine = quint32(i("Grid", "CursorLineColor", 0x00FF6A6A));
  grid.unCursorLine = quint32(i("Grid", "UnCursorLineColor", 0x00FCF1EB));
  grid.evenLine = quint32(i("Grid", "EvenLineColor", 0x00E1FFF4));
  grid.columnMaxLength = i("Grid", "ColumnMaxLength", 30);
}

FontSetting MainSettings::readFont(const IniFile &ini, const QString &section, const QString &prefix,
                                   const FontSetting &defaults) {
  FontSetting f = defaults;
  auto key = [&](const char *suffix) { return prefix + QLatin1String(suffix); };
  f.present = ini.contains(section, key("_Name"));
  f.name = ini.value(section, key("_Name"), defaults.name);
  f.size = toInt(ini.value(section, key("_Size")), defaults.size);
  f.color = quint32(toInt(ini.value(section, key("_Color")), int(defaults.color)));
  f.bold = toBool(ini.value(section, key("_Bold")), false);
  f.italic = toBool(ini.value(section, key("_Italic")), false);
  f.underline = toBool(ini.value(section, key("_Underline")), false);
  f.strikeOut = toBool(ini.value(section, key("_StrikeOut")), false);
  return f;
}

void MainSettings::writeFont(IniFile &ini, const QString &section, const QString &prefix,
                             const FontSetting &font) {
  auto key = [&](const char *suffix) { return prefix + QLatin1String(suffix); };
  auto flag = [](bool v) { return v ? QStringLiteral("1") : QStringLiteral("0"); };
  ini.setValue(section, key("_Name"), font.name);
  ini.setValue(section, key("_Size"), QString::number(font.size));
  ini.setValue(section, key("_Color"), QString::number(font.color));
  ini.setValue(section, key("_Bold"), flag(font.bold));
  ini.setValue(section, key("_Italic"), flag(font.italic));
  ini.setValue(section, key("_Underline"), flag(font.underline));
  ini.setValue(section, key("_StrikeOut"), flag(font.strikeOut));
}

} // namespace quarn
