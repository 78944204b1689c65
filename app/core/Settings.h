#pragma once
// The program's settings: one object for the whole run over the INI file,
// plus the per-user language value. Every key the program reads is listed
// once, with the default its readers assume and the default the settings
// dialog proposes (they differ for a few keys; once a key is written, neither
// applies). Changes made through this object are saved atomically and
// announced once per batch by the changed() signal, which is how open
// windows learn about new fonts, colours and timers.

#include "app/core/IniFile.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace quarn {

// A font as the INI stores it (prefix + "_Name", "_Size", "_Color", "_Bold",
// "_Italic", "_Underline", "_StrikeOut"). colorRef is blue-green-red.
struct FontSetting {
  QString name;
  int size = 9;
  quint32 colorRef = 0;
  bool bold = false;
  bool italic = false;
  bool underline = false;
  bool strikeOut = false;
  bool operator==(const FontSetting &) const = default;
};

enum class FontRole {
  Screen,            // ScreenFont_HAN / ScreenFont_ENU, prefix SFont
  Report,            // ReportFont, prefix RFont
  Editor,            // SQLFont, prefix EditFont
  ReportTitle,       // ReportForm, prefix TitleFont
  ReportPageNumber,  // ReportForm, prefix PageNumFont
  ReportHeader,      // ReportForm, prefix HeaderFont
  ReportFooter,      // ReportForm, prefix FooterFont
};

class Settings : public QObject {
  Q_OBJECT
public:
  enum class Type { Bool, Int, Real, Text, Color };
  Q_ENUM(Type)

  // Named by section where a key name occurs in several sections.
  enum Key {
    // General
    XPStyle,
    DatabaseConnectWindows,
    DatabaseAutoConnect,
    DatabaseLastConnect,
    ConnectPollingTime,
    CommitMode,
    NoCommitModeTranstion,
    CacheUpdateMode,
    DBLink,
    WindowState,
    WindowStateEND,
    WindowStateChild,
    WindowStateChildEND,
    Theme,
    ThemeColor,
    AutoOpen,
    SessionAutoOpen,
    MouseLine,
    ExcelDownSheetCount,
    ExcelDownEnd,
    ExcelVersion,
    OpenFilePath,
    // Grid
    CursorLineColor,
    UnCursorLineColor,
    EvenLineColor,
    ColumnMaxLength,
    ColumnAutoSize,
    // SQLFont
    SqlWordWrap,
    SqlSyntaxHighlighting,
    SqlReservedColor,
    SqlReservedStyle,
    SqlCommentColor,
    SqlCommentStyle,
    SqlGroundColor,
    SqlWindowHeight,
    SqlPath,
    SqlSaveCheck,
    SqlColumnComment,
    SqlColumnArrange,
    SqlSearchEditMode,
    SqlExecWindow,
    SqlNumberComma,      // 숫자콤마
    SqlCountRows,        // 건수조회
    SqlPlanUser,
    SqlPlanTable,
    SqlAutoDelayTime,
    SqlTableComplete,
    SqlDevTool,
    // Editor
    EditorTabMode,
    EditorTabStops,
    // TableManager
    TmFollow,            // 연동
    TmPrimaryKeySort,
    TmColumnComment,     // 칼럼설명
    TmNumberComma,       // 숫자콤마
    TmCountRows,         // 건수조회
    TmToolButtonPos,     // 툴버튼위치
    // Session
    SessionPollingTime,
    SessionTransaction1,
    SessionTransaction2,
    SessionTransaction3,
    SessionTransaction4,
    SessionAutoLogSave,
    // ReportForm
    ReportTitle,
    ReportTitleAlign,
    ReportHeader1,
    ReportHeader1Text,
    ReportHeader1Align,
    ReportHeader2,
    ReportHeader2Text,
    ReportHeader2Align,
    ReportFooter1,
    ReportFooter1Text,
    ReportFooter1Align,
    ReportFooter2,
    ReportFooter2Text,
    ReportFooter2Align,
    ReportPageNumber,
    ReportPageNumAlign,
    ReportOrientation,
    ReportUnits,
    ReportLeftMargin,
    ReportRightMargin,
    ReportTopMargin,
    ReportBottomMargin,
    KeyCount
  };
  Q_ENUM(Key)

  struct Definition {
    Key key;
    QString section;
    QString name;
    Type type;
    QVariant readerDefault;
    QVariant dialogDefault; // invalid: same as readerDefault
  };
  static const QList<Definition> &definitions();
  static const Definition &definition(Key key);

  // What one batch of changes touched.
  struct Change {
    QList<Key> keys;
    QList<FontRole> fonts;
    QStringList other;       // "Section/Key" of keys outside the table, "file/acm"
    bool language = false;
    bool contains(Key k) const { return keys.contains(k); }
    bool containsFont(FontRole r) const { return fonts.contains(r); }
    bool isEmpty() const { return keys.isEmpty() && fonts.isEmpty() && other.isEmpty() && !language; }
  };

  // iniPath empty: ProgramDir::iniPath(). languageStore empty: the file
  // LanguageSetting keeps the per-user value in.
  explicit Settings(const QString &iniPath = {}, const QString &languageStore = {},
                    QObject *parent = nullptr);

  // The settings of this run, created on first use over ProgramDir's INI.
  static Settings &instance();
  // Replaces the run's settings (tests, or main() with a chosen path). The
  // object is not owned.
  static void setInstance(Settings *settings);

  QString iniPath() const { return ini_.path(); }
  bool reload();
  bool save();                      // writes now when anything changed
  QString errorString() const { return error_; }

  // Readers: the stored value, or the reader default.
  QVariant value(Key key) const;
  bool boolValue(Key key) const { return value(key).toBool(); }
  int intValue(Key key) const { return value(key).toInt(); }
  double realValue(Key key) const { return value(key).toDouble(); }
  QString text(Key key) const { return value(key).toString(); }
  quint32 colorRef(Key key) const { return value(key).toUInt(); }   // blue-green-red
  quint32 rgb(Key key) const { return colorRefToRgb(colorRef(key)); } // 0xffRRGGBB
  // The settings dialog: the stored value, or the dialog default.
  QVariant dialogValue(Key key) const;
  bool isStored(Key key) const;
  static QVariant readerDefault(Key key);
  static QVariant dialogDefault(Key key);
  // Keys read only while the program starts (main window state, start-up
  // connection, DB-link bar, manifest); every other key applies to open
  // windows as soon as it changes.
  static bool appliesAtNextStart(Key key);

  void setValue(Key key, const QVariant &value);

  // Fonts. current supplies name, size and colour when they are not stored;
  // missing style keys read as false.
  FontSetting font(FontRole role, const FontSetting &current = {}) const;
  void setFont(FontRole role, const FontSetting &font);
  QString fontSection(FontRole role) const;
  static QString fontPrefix(FontRole role);

  // Keys outside the table (recent files, dialogs' last choices).
  QString rawValue(const QString &section, const QString &key, const QString &def = {}) const;
  void setRawValue(const QString &section, const QString &key, const QString &value);
  bool removeRaw(const QString &section, const QString &key);
  QStringList rawKeys(const QString &section) const;
  // Announces a change of a file beside the INI ("acm" code list, "RWD"
  // word list) with the next change signal, as "file/" + what in other.
  void noteFileChanged(const QString &what);

  // Several changes saved together and announced by one changed() signal.
  // Nested calls are counted; the outermost endUpdate() saves and emits.
  void beginUpdate();
  bool endUpdate();
  class Batch {
  public:
    explicit Batch(Settings &s) : s_(s) { s_.beginUpdate(); }
    ~Batch() { s_.endUpdate(); }
    Batch(const Batch &) = delete;
    Batch &operator=(const Batch &) = delete;
  private:
    Settings &s_;
  };

  // Language: "HAN" Korean, "ENU" English, anything else the default
  // (Korean). Created as "ko-KR" on first start; takes effect next start.
  QString languageValue() const;
  void setLanguageValue(const QString &value);
  bool ensureLanguageValue();            // true when it had to be created
  QString languageCode() const;          // "ENU", "HAN", or the raw value
  bool isEnglish() const { return languageCode() == QLatin1String("ENU"); }

  // Files beside the INI.
  QString reservedWordsPath() const;     // base path + ".RWD"
  QString codeListPath() const;          // base path + ".acm"

  // Font style texts of the SQL highlighter: "보통", "굵게", "기울임꼴", "굵게기울임꼴".
  static void parseStyle(const QString &text, bool *bold, bool *italic);
  static QString styleText(bool bold, bool italic);
  static QStringList styleTexts();

  static quint32 colorRefToRgb(quint32 colorRef);
  static quint32 rgbToColorRef(quint32 rgb);

  // Conversions between INI text and typed values (exposed for tests and
  // for the dialog's validation).
  static QVariant parse(Type type, const QString &text, const QVariant &fallback);
  static QString format(Type type, const QVariant &value);

Q_SIGNALS:
  void changed(const quarn::Settings::Change &change);
  // A save failed (read-only folder, disk full); the values stay in memory.
  void saveFailed(const QString &message);

private:
  void noteChanged(const Change &c);
  QString languageKey() const;

  IniFile ini_;
  QString languageStore_;
  QString error_;
  int updateDepth_ = 0;
  Change pending_;
};

} // namespace quarn
