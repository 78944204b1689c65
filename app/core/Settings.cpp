#include "app/core/Settings.h"

#include "app/core/Language.h"
#include "app/core/ProgramDir.h"
#include "app/core/ShellText.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <QLocale>

namespace quarn {

namespace {

using T = Settings::Type;
using S = Settings;

QVariant B(bool b) { return QVariant(b); }
QVariant I(int i) { return QVariant(i); }
QVariant C(quint32 bgr) { return QVariant(bgr); }
QVariant R(double d) { return QVariant(d); }
QVariant X(const char *utf8) { return QVariant(QString::fromUtf8(utf8)); }

// Every key of the INI file. Colours are colour references as the file keeps
// them: 0x00BBGGRR.
const QList<Settings::Definition> &table() {
  static const QList<Settings::Definition> t = {
      {S::XPStyle, "General", "XPStyle", T::Bool, B(true), {}},
      {S::DatabaseConnectWindows, "General", "DatabaseConnectWindows", T::Bool, B(true), {}},
      {S::DatabaseAutoConnect, "General", "DatabaseAutoConnect", T::Bool, B(false), {}},
      {S::DatabaseLastConnect, "General", "DatabaseLastConnect", T::Text, X(""), {}},
      {S::ConnectPollingTime, "General", "ConnectPollingTime", T::Int, I(0), {}},
      {S::CommitMode, "General", "CommitMode", T::Bool, B(true), {}},
      {S::NoCommitModeTranstion, "General", "NoCommitModeTranstion", T::Int, I(0), {}},
      {S::CacheUpdateMode, "General", "CacheUpdateMode", T::Bool, B(true), {}},
      {S::DBLink, "General", "DBlink", T::Bool, B(true), {}},
      {S::WindowState, "General", "WindowState", T::Bool, B(true), {}},
      {S::WindowStateEND, "General", "WindowStateEND", T::Bool, B(false), {}},
      {S::WindowStateChild, "General", "WindowStateChild", T::Bool, B(true), {}},
      {S::WindowStateChildEND, "General", "WindowStateChildEND", T::Bool, B(false), {}},
      {S::Theme, "General", "Theme", T::Int, I(1), {}},
      // The window colour of the desktop; white on every common theme.
      {S::ThemeColor, "General", "ThemeColor", T::Color, C(0x00FFFFFF), {}},
      {S::AutoOpen, "General", "AutoOpen", T::Int, I(0), {}},
      {S::SessionAutoOpen, "General", "SessionAutoOpen", T::Bool, B(true), {}},
      {S::MouseLine, "General", "MouseLine", T::Int, I(1), I(2)},
      {S::ExcelDownSheetCount, "General", "ExcelDownSheetCount", T::Int, I(1000000), I(60000)},
      {S::ExcelDownEnd, "General", "ExcelDownEnd", T::Bool, B(true), {}},
      {S::ExcelVersion, "General", "ExcelVersion", T::Text, X("Excel 2007~2019 (ACE.OLEDB.12.0)"), {}},
      {S::OpenFilePath, "General", "OpenFilePath", T::Text, X(""), {}}, // empty: ProgramDir

      {S::CursorLineColor, "Grid", "CursorLineColor", T::Color, C(0x00FF6A6A), C(0x00808000)},
      {S::UnCursorLineColor, "Grid", "UnCursorLineColor", T::Color, C(0x00FCF1EB), {}},
      {S::EvenLineColor, "Grid", "EvenLineColor", T::Color, C(0x00E1FFF4), {}},
      {S::ColumnMaxLength, "Grid", "ColumnMaxLength", T::Int, I(30), I(40)},
      {S::ColumnAutoSize, "Grid", "ColumnAutoSize", T::Bool, B(true), {}},

      {S::SqlWordWrap, "SQLFont", "WordWrap", T::Bool, B(true), {}},
      {S::SqlSyntaxHighlighting, "SQLFont", "Syntaxhighlighting", T::Bool, B(true), {}},
      {S::SqlReservedColor, "SQLFont", "ReservedColor", T::Color, C(0x00A00000), C(0x00FF0000)},
      {S::SqlReservedStyle, "SQLFont", "ReservedStyle", T::Text, X("보통"), X("굵게")},
      {S::SqlCommentColor, "SQLFont", "CommentColor", T::Color, C(0x00808040), C(0x00008000)},
      {S::SqlCommentStyle, "SQLFont", "CommentStyle", T::Text, X("보통"), X("기울임꼴")},
      {S::SqlGroundColor, "SQLFont", "GroundColor", T::Color, C(0x00FFFFFF), {}},
      {S::SqlWindowHeight, "SQLFont", "WindowHeight", T::Int, I(250), {}},
      {S::SqlPath, "SQLFont", "SQLPath", T::Text, X(""), {}}, // empty: ProgramDir's data folder
      {S::SqlSaveCheck, "SQLFont", "SQLSaveCheck", T::Bool, B(true), {}},
      {S::SqlColumnComment, "SQLFont", "ColumnComment", T::Bool, B(true), {}},
      {S::SqlColumnArrange, "SQLFont", "ColumnArrange", T::Bool, B(true), {}},
      {S::SqlSearchEditMode, "SQLFont", "SearchEditMode", T::Bool, B(false), {}},
      {S::SqlExecWindow, "SQLFont", "SQLExec_Window", T::Bool, B(true), {}},
      {S::SqlNumberComma, "SQLFont", "숫자콤마", T::Bool, B(true), {}},
      {S::SqlCountRows, "SQLFont", "건수조회", T::Bool, B(false), {}},
      {S::SqlPlanUser, "SQLFont", "Plan_User", T::Text, X(""), {}},
      {S::SqlPlanTable, "SQLFont", "Plan_Table", T::Text, X("QUARN_PLAN_TABLE"), {}},
      {S::SqlAutoDelayTime, "SQLFont", "Auto_Delay_Time", T::Int, I(750), {}},
      {S::SqlTableComplete, "SQLFont", "Table_Complete", T::Bool, B(true), {}},
      {S::SqlDevTool, "SQLFont", "Dev_Tool", T::Text, X("JavaScript/C++"), {}},

      {S::EditorTabMode, "Editor", "TabMode", T::Text, X("Use Spaces"), {}},
      {S::EditorTabStops, "Editor", "TabStops", T::Int, I(10), {}},

      {S::TmFollow, "TableManager", "연동", T::Bool, B(true), B(false)},
      {S::TmPrimaryKeySort, "TableManager", "PrimaryKeySort", T::Bool, B(false), {}},
      {S::TmColumnComment, "TableManager", "칼럼설명", T::Bool, B(true), {}},
      {S::TmNumberComma, "TableManager", "숫자콤마", T::Bool, B(true), {}},
      {S::TmCountRows, "TableManager", "건수조회", T::Bool, B(false), {}},
      {S::TmToolButtonPos, "TableManager", "툴버튼위치", T::Int, I(1), I(0)},

      {S::SessionPollingTime, "Session", "PollingTime", T::Int, I(10), {}},
      {S::SessionTransaction1, "Session", "Transaction1", T::Int, I(30), {}},
      {S::SessionTransaction2, "Session", "Transaction2", T::Int, I(60), {}},
      {S::SessionTransaction3, "Session", "Transaction3", T::Int, I(120), {}},
      {S::SessionTransaction4, "Session", "Transaction4", T::Real, R(1.5), {}},
      {S::SessionAutoLogSave, "Session", "AutoLogSave", T::Bool, B(false), {}},

      {S::ReportTitle, "ReportForm", "Title", T::Bool, B(true), {}},
      {S::ReportTitleAlign, "ReportForm", "Title_Align", T::Int, I(2), {}},
      {S::ReportHeader1, "ReportForm", "Header1", T::Bool, B(true), {}},
      {S::ReportHeader1Text, "ReportForm", "Header1_Text", T::Text, X(""), {}},
      {S::ReportHeader1Align, "ReportForm", "Header1_Align", T::Int, I(1), {}},
      {S::ReportHeader2, "ReportForm", "Header2", T::Bool, B(true), {}},
      {S::ReportHeader2Text, "ReportForm", "Header2_Text", T::Text, X(""), {}},
      {S::ReportHeader2Align, "ReportForm", "Header2_Align", T::Int, I(3), {}},
      {S::ReportFooter1, "ReportForm", "Footer1", T::Bool, B(true), {}},
      {S::ReportFooter1Text, "ReportForm", "Footer1_Text", T::Text, X(""), {}},
      {S::ReportFooter1Align, "ReportForm", "Footer1_Align", T::Int, I(1), {}},
      {S::ReportFooter2, "ReportForm", "Footer2", T::Bool, B(true), {}},
      {S::ReportFooter2Text, "ReportForm", "Footer2_Text", T::Text, X(""), {}},
      {S::ReportFooter2Align, "ReportForm", "Footer2_Align", T::Int, I(3), {}},
      {S::ReportPageNumber, "ReportForm", "PageNumber", T::Int, I(2), {}},
      {S::ReportPageNumAlign, "ReportForm", "PageNum_Align", T::Int, I(2), {}},
      {S::ReportOrientation, "ReportForm", "Orientation", T::Int, I(0), {}},
      {S::ReportUnits, "ReportForm", "Units", T::Int, I(1), {}},
      {S::ReportLeftMargin, "ReportForm", "LeftMargin", T::Real, R(12.7), {}},
      {S::ReportRightMargin, "ReportForm", "RightMargin", T::Real, R(12.7), {}},
      {S::ReportTopMargin, "ReportForm", "TopMargin", T::Real, R(12.7), {}},
      {S::ReportBottomMargin, "ReportForm", "BottomMargin", T::Real, R(12.7), {}},
  };
  return t;
}

Settings *&installed() {
  static Settings *s = nullptr;
  return s;
}

bool parseInt(QString t, qint64 *out) {
  t = t.trimmed();
  bool ok = false;
  if (t.startsWith(u'$'))
    *out = t.mid(1).toLongLong(&ok, 16);
  else if (t.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
    *out = t.mid(2).toLongLong(&ok, 16);
  else
    *out = t.toLongLong(&ok, 10);
  return ok;
}

// Colour references with the high byte set name a system colour by index.
quint32 systemColour(quint32 index) {
  switch (index) {
  case 8:  // window text
  case 7:  // menu text
  case 18: // button text
    return 0x00000000;
  case 15: // button face
  case 4:  // menu
    return 0x00F0F0F0;
  case 13: // highlight (blue-green-red)
    return 0x00D77800;
  case 16: // button shadow
    return 0x00A0A0A0;
  default: // window and anything unknown
    return 0x00FFFFFF;
  }
}

} // namespace

const QList<Settings::Definition> &Settings::definitions() {
  const auto &t = table();
  static const bool ordered = [&] {
    for (int i = 0; i < t.size(); ++i)
      if (t[i].key != i)
        return false;
    return t.size() == KeyCount;
  }();
  Q_ASSERT_X(ordered, "Settings", "key table out of order");
  Q_UNUSED(ordered);
  return t;
}

const Settings::Definition &Settings::definition(Key key) { return definitions().at(key); }

QVariant Settings::readerDefault(Key key) {
  if (key == SqlPath)
    return ProgramDir::paths().dataDir;
  return definition(key).readerDefault;
}

QVariant Settings::dialogDefault(Key key) {
  const auto &d = definition(key);
  return d.dialogDefault.isValid() ? d.dialogDefault : readerDefault(key);
}

bool Settings::appliesAtNextStart(Key key) {
  switch (key) {
  case XPStyle:
  case DatabaseConnectWindows:
  case DatabaseAutoConnect:
  case WindowState:
  case DBLink:
    return true;
  default:
    return false;
  }
}

Settings::Settings(const QString &iniPath, const QString &languageStore, QObject *parent)
    : QObject(parent) {
  languageStore_ = languageStore.isEmpty() ? LanguageSetting::settingsFile() : languageStore;
  const QString path = iniPath.isEmpty() ? ProgramDir::iniPath() : iniPath;
  if (!ini_.load(path))
    error_ = ini_.errorString();
}

Settings &Settings::instance() {
  Settings *&s = installed();
  if (!s) {
    ProgramDir::ensureFolders();
    s = new Settings();
  }
  return *s;
}

void Settings::setInstance(Settings *settings) { installed() = settings; }

bool Settings::reload() {
  if (!ini_.load(ini_.path())) {
    error_ = ini_.errorString();
    return false;
  }
  return true;
}

bool Settings::save() {
  if (!ini_.isModified())
    return true;
  QDir().mkpath(QFileInfo(ini_.path()).absolutePath());
  if (!ini_.save()) {
    error_ = ini_.errorString();
    Q_EMIT saveFailed(tr("설정 파일을 저장할 수 없습니다: %1\n%2").arg(ini_.path(), error_));
    return false;
  }
  error_.clear();
  return true;
}

QVariant Settings::parse(Type type, const QString &text, const QVariant &fallback) {
  switch (type) {
  case Type::Text:
    return text;
  case Type::Bool: {
    const QString t = text.trimmed();
    if (t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
      return true;
    if (t.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
      return false;
    qint64 v;
    return parseInt(t, &v) ? QVariant(v != 0) : fallback;
  }
  case Type::Int: {
    qint64 v;
    if (!parseInt(text, &v) || v < INT_MIN || v > INT_MAX)
      return fallback;
    return int(v);
  }
  case Type::Color: {
    qint64 v;
    if (!parseInt(text, &v) || v < INT_MIN || v > 0xFFFFFFFFLL)
      return fallback;
    const quint32 u = quint32(v);
    if (u & 0xFF000000u)
      return systemColour(u & 0xFFu);
    return u;
  }
  case Type::Real: {
    QString t = text.trimmed();
    t.replace(u',', u'.');
    bool ok = false;
    const double d = t.toDouble(&ok);
    return ok ? QVariant(d) : fallback;
  }
  }
  return fallback;
}

QString Settings::format(Type type, const QVariant &value) {
  switch (type) {
  case Type::Text:
    return value.toString();
  case Type::Bool:
    return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
  case Type::Int:
    return QString::number(value.toInt());
  case Type::Color:
    return QString::number(value.toUInt() & 0x00FFFFFFu);
  case Type::Real:
    return QString::number(value.toDouble(), 'g', 12);
  }
  return value.toString();
}

bool Settings::isStored(Key key) const {
  const auto &d = definition(key);
  return ini_.contains(d.section, d.name);
}

QVariant Settings::value(Key key) const {
  const auto &d = definition(key);
  const QVariant def = readerDefault(key);
  if (!ini_.contains(d.section, d.name))
    return def;
  return parse(d.type, ini_.value(d.section, d.name), def);
}

QVariant Settings::dialogValue(Key key) const {
  const auto &d = definition(key);
  const QVariant def = dialogDefault(key);
  if (!ini_.contains(d.section, d.name))
    return def;
  return parse(d.type, ini_.value(d.section, d.name), def);
}

void Settings::setValue(Key key, const QVariant &v) {
  const auto &d = definition(key);
  const QString text = format(d.type, v);
  if (ini_.contains(d.section, d.name) && ini_.value(d.section, d.name) == text)
    return;
  ini_.setValue(d.section, d.name, text);
  Change c;
  c.keys << key;
  noteChanged(c);
}

QString Settings::fontPrefix(FontRole role) {
  switch (role) {
  case FontRole::Screen: return QStringLiteral("SFont");
  case FontRole::Report: return QStringLiteral("RFont");
  case FontRole::Editor: return QStringLiteral("EditFont");
  case FontRole::ReportTitle: return QStringLiteral("TitleFont");
  case FontRole::ReportPageNumber: return QStringLiteral("PageNumFont");
  case FontRole::ReportHeader: return QStringLiteral("HeaderFont");
  case FontRole::ReportFooter: return QStringLiteral("FooterFont");
  }
  return {};
}

QString Settings::fontSection(FontRole role) const {
  switch (role) {
  case FontRole::Screen:
    return LanguageSetting::screenFontSection(languageCode(),
                                              QLocale::system().language() == QLocale::Korean);
  case FontRole::Report: return QStringLiteral("ReportFont");
  case FontRole::Editor: return QStringLiteral("SQLFont");
  default: return QStringLiteral("ReportForm");
  }
}

FontSetting Settings::font(FontRole role, const FontSetting &current) const {
  const QString sec = fontSection(role);
  const QString p = fontPrefix(role);
  auto b = [&](const char *suffix) {
    return parse(Type::Bool, ini_.value(sec, p + QLatin1String(suffix)), false).toBool();
  };
  FontSetting f;
  f.name = ini_.value(sec, p + QLatin1String("_Name"), current.name);
  if (f.name.trimmed().isEmpty())
    f.name = current.name;
  f.size = parse(Type::Int, ini_.value(sec, p + QLatin1String("_Size")), current.size).toInt();
  if (f.size <= 0 || f.size > 400)
    f.size = current.size;
  f.colorRef = parse(Type::Color, ini_.value(sec, p + QLatin1String("_Color")), current.colorRef).toUInt();
  f.bold = b("_Bold");
  f.italic = b("_Italic");
  f.underline = b("_Underline");
  f.strikeOut = b("_StrikeOut");
  return f;
}

void Settings::setFont(FontRole role, const FontSetting &f) {
  const QString sec = fontSection(role);
  const QString p = fontPrefix(role);
  const FontSetting before = font(role, FontSetting{QString(), 0, 0});
  ini_.setValue(sec, p + QLatin1String("_Name"), f.name);
  ini_.setValue(sec, p + QLatin1String("_Size"), QString::number(f.size));
  ini_.setValue(sec, p + QLatin1String("_Color"), format(Type::Color, f.colorRef));
  ini_.setValue(sec, p + QLatin1String("_Bold"), format(Type::Bool, f.bold));
  ini_.setValue(sec, p + QLatin1String("_Italic"), format(Type::Bool, f.italic));
  ini_.setValue(sec, p + QLatin1String("_Underline"), format(Type::Bool, f.underline));
  ini_.setValue(sec, p + QLatin1String("_StrikeOut"), format(Type::Bool, f.strikeOut));
  if (before == f)
    return;
  Change c;
  c.fonts << role;
  noteChanged(c);
}

QString Settings::rawValue(const QString &section, const QString &key, const QString &def) const {
  return ini_.value(section, key, def);
}

void Settings::setRawValue(const QString &section, const QString &key, const QString &value) {
  if (ini_.contains(section, key) && ini_.value(section, key) == value)
    return;
  ini_.setValue(section, key, value);
  Change c;
  c.other << section + u'/' + key;
  noteChanged(c);
}

bool Settings::removeRaw(const QString &section, const QString &key) {
  if (!ini_.remove(section, key))
    return false;
  Change c;
  c.other << section + u'/' + key;
  noteChanged(c);
  return true;
}

void Settings::noteFileChanged(const QString &what) {
  Change c;
  c.other << QStringLiteral("file/") + what;
  noteChanged(c);
}

QStringList Settings::rawKeys(const QString &section) const { return ini_.keys(section); }

void Settings::beginUpdate() { ++updateDepth_; }

bool Settings::endUpdate() {
  if (updateDepth_ > 0 && --updateDepth_ > 0)
    return true;
  const bool ok = save();
  if (!pending_.isEmpty()) {
    Change c = std::move(pending_);
    pending_ = Change{};
    Q_EMIT changed(c);
  }
  return ok;
}

void Settings::noteChanged(const Change &c) {
  for (Key k : c.keys)
    if (!pending_.keys.contains(k))
      pending_.keys << k;
  for (FontRole r : c.fonts)
    if (!pending_.fonts.contains(r))
      pending_.fonts << r;
  for (const QString &o : c.other)
    if (!pending_.other.contains(o))
      pending_.other << o;
  pending_.language = pending_.language || c.language;
  if (updateDepth_ == 0) {
    ++updateDepth_;
    endUpdate();
  }
}

QString Settings::languageKey() const {
  // The same value LanguageSetting reads at start-up.
  return QStringLiteral("Locales/Language");
}

QString Settings::languageValue() const {
  QSettings s(languageStore_, QSettings::IniFormat);
  return s.value(languageKey()).toString();
}

void Settings::setLanguageValue(const QString &value) {
  {
    QSettings s(languageStore_, QSettings::IniFormat);
    if (s.value(languageKey()).toString() == value && s.contains(languageKey()))
      return;
    s.setValue(languageKey(), value);
    s.sync();
  }
  Change c;
  c.language = true;
  noteChanged(c);
}

bool Settings::ensureLanguageValue() {
  QSettings s(languageStore_, QSettings::IniFormat);
  if (s.contains(languageKey()))
    return false;
  s.setValue(languageKey(), LanguageSetting::firstStartValue());
  s.sync();
  return true;
}

QString Settings::languageCode() const {
  const QString v = languageValue().trimmed();
  if (v.compare(QLatin1String("ENU"), Qt::CaseInsensitive) == 0)
    return QStringLiteral("ENU");
  if (v.compare(QLatin1String("HAN"), Qt::CaseInsensitive) == 0)
    return QStringLiteral("HAN");
  return v;
}

QString Settings::reservedWordsPath() const {
  const QFileInfo fi(ini_.path());
  return fi.absolutePath() + u'/' + fi.completeBaseName() + QStringLiteral(".RWD");
}

QString Settings::codeListPath() const {
  const QFileInfo fi(ini_.path());
  return fi.absolutePath() + u'/' + fi.completeBaseName() + QStringLiteral(".acm");
}

QStringList Settings::styleTexts() {
  return {QStringLiteral("보통"), QStringLiteral("굵게"), QStringLiteral("기울임꼴"),
          QStringLiteral("굵게기울임꼴")};
}

void Settings::parseStyle(const QString &text, bool *bold, bool *italic) {
  const QString t = text.trimmed();
  *bold = t == QStringLiteral("굵게") || t == QStringLiteral("굵게기울임꼴");
  *italic = t == QStringLiteral("기울임꼴") || t == QStringLiteral("굵게기울임꼴");
}

QString Settings::styleText(bool bold, bool italic) {
  return styleTexts().at((bold ? 1 : 0) + (italic ? 2 : 0));
}

quint32 Settings::colorRefToRgb(quint32 c) { return 0xFF000000u | quarn::colorRefToRgb(c & 0xFFFFFF); }

quint32 Settings::rgbToColorRef(quint32 rgb) { return quarn::rgbToColorRef(rgb & 0xFFFFFF); }

} // namespace quarn
