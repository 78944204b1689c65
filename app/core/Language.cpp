#include "app/core/Language.h"

#include "app/core/ProgramDir.h"

#include <QSettings>

namespace quarn {

namespace {
const char *kKey = "Locales/Language";
}

QString LanguageSetting::settingsFile() { return ProgramDir::configFile(QStringLiteral("quarn-user.ini")); }

bool LanguageSetting::exists() {
  QSettings s(settingsFile(), QSettings::IniFormat);
  return s.contains(QLatin1String(kKey));
}

QString LanguageSetting::read() {
  QSettings s(settingsFile(), QSettings::IniFormat);
  return s.value(QLatin1String(kKey)).toString();
}

void LanguageSetting::write(const QString &value) {
  ProgramDir::ensureFolders();
  QSettings s(settingsFile(), QSettings::IniFormat);
  s.setValue(QLatin1String(kKey), value);
  s.sync();
}

void LanguageSetting::ensureExists() {
  if (!exists())
    write(firstStartValue());
}

QString LanguageSetting::screenFontSection(const QString &value, bool systemKorean) {
  if (value == english())
    return QStringLiteral("ScreenFont_ENU");
  if (value == korean())
    return QStringLiteral("ScreenFont_HAN");
  return systemKorean ? QStringLiteral("ScreenFont_HAN") : QStringLiteral("ScreenFont_ENU");
}

QString LanguageSetting::translationResource(const QString &value) {
  return isEnglish(value) ? QStringLiteral(":/i18n/quarn_en.qm") : QString();
}

} // namespace quarn
