#include "app/core/Language.h"

#include "app/core/ProgramDir.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QSettings>
#include <QTranslator>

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

int LanguageSetting::installTranslators(const QString &value) {
  auto *app = QCoreApplication::instance();
  if (!app)
    return 0;
  QStringList files;
  if (isEnglish(value)) {
    const QStringList names = QDir(QStringLiteral(":/i18n")).entryList({QStringLiteral("*_en.qm")}, QDir::Files, QDir::Name);
    for (const QString &n : names)
      files << QStringLiteral(":/i18n/") + n;
  } else {
    QString qtDir = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    files << qtDir + QStringLiteral("/qtbase_ko.qm");
  }
  int loaded = 0;
  for (const QString &f : files) {
    auto *t = new QTranslator(app);
    if (t->load(f) && QCoreApplication::installTranslator(t)) {
      ++loaded;
    } else {
      delete t;
    }
  }
  return loaded;
}

} // namespace quarn
