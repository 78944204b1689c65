#pragma once
// What the SQL windows share: the store runs are recorded in and the settings
// the windows read. What belongs to one run (its cancel request) lives with
// that run (RunCancel.h).

#include <QDateTime>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <functional>

namespace quarn {

// Receives one record per run (statement, script or PL/SQL text). The history
// window implements it; until one is installed runs are kept in memory only.
class ISqlHistory {
public:
  virtual ~ISqlHistory() = default;
  // connect: user + "@" + server of the session that ran it.
  virtual void record(const QString &connect, const QString &sql, const QDateTime &when) = 0;
};
ISqlHistory *sqlHistory();
void setSqlHistory(ISqlHistory *h);   // not owned

// Settings of the SQL window ([SQLFont], [General], [Grid], [Editor], [SQLFile]).
// read/write reach the program's INI file; without them a private in-memory
// table is used (tests, other areas' tests).
struct WorkbenchSettings {
  bool syntaxHighlighting = true;
  bool sqlSaveCheck = true;
  bool searchEditMode = false;       // "수정" mode at start
  bool executingWindow = true;       // SQLExec_Window
  bool numberCommas = true;          // 숫자콤마
  bool countRows = false;            // 건수조회
  bool cacheUpdateMode = true;
  int columnMaxLength = 30;
  int editorHeight = 250;
  QString tabMode = QStringLiteral("Use Spaces");
  int tabStops = 10;
  QString sqlPath;                   // folder of the open/save dialogs
  int autoDelayTime = 750;           // ms after "." before the lists open; 0: only on keys
  bool tableComplete = true;         // public synonyms join the table list
  QList<QPair<QString, QString>> codeTemplates;   // code, expansion

  std::function<QString(const QString &section, const QString &key, const QString &def)> read;
  std::function<void(const QString &section, const QString &key, const QString &value)> write;

  QString value(const QString &section, const QString &key, const QString &def = {}) const;
  void setValue(const QString &section, const QString &key, const QString &value) const;

  // Recent files: INI section SQLFile, keys "0".."9".
  QStringList recentFiles() const;
  void addRecentFile(const QString &path) const;  // puts it first, shifts the others

  static WorkbenchSettings &instance();
};

} // namespace quarn
