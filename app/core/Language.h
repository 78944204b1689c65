#pragma once
// The per-user language value: "HAN" Korean, "ENU" English, anything else
// ("Default", "ko-KR") the default, Korean. It is read once at start-up and
// written by the language menu, so a change shows at the next start.

#include <QString>

namespace quarn {

class LanguageSetting {
public:
  static QString korean() { return QStringLiteral("HAN"); }
  static QString english() { return QStringLiteral("ENU"); }
  static QString defaultValue() { return QStringLiteral("Default"); }
  static QString firstStartValue() { return QStringLiteral("ko-KR"); }

  // The per-user settings file that holds the value (beside the INI).
  static QString settingsFile();

  static bool exists();
  static QString read();                  // empty when absent
  static void write(const QString &value);
  // Creates the value with "ko-KR" when it does not exist yet.
  static void ensureExists();

  static bool isEnglish(const QString &value) { return value == english(); }
  // INI section of the screen font for a value; systemKorean: the user's
  // locale is Korean (decides for the default value).
  static QString screenFontSection(const QString &value, bool systemKorean);
  // Compiled translation to load for a value, or empty for the Korean source texts.
  static QString translationResource(const QString &value);
  // Installs the translations for a value into the running application:
  // every compiled ":/i18n/*_en.qm" for English, Qt's own Korean texts
  // (standard buttons and dialogs) otherwise. Returns how many were loaded.
  static int installTranslators(const QString &value);
};

} // namespace quarn
