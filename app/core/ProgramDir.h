#pragma once
// Where the program's own files live. The files that belong "beside the
// program" (INI, connection stores, history, SQLBACK, lock log) go to the
// per-user XDG folders, unless the program runs from a writable folder that
// holds the portable marker file: then they stay beside the program, so a
// copy on a stick carries its settings with it.

#include <QString>

namespace quarn {

struct ProgramPaths {
  QString programDir;   // folder of the program file, with trailing '/'
  QString baseName;     // program file name up to (not including) its first '.'
  QString configDir;    // INI, reserved-word list, code list (trailing '/')
  QString dataDir;      // stores, history, SQLBack, lock log (trailing '/')
  bool portable = false;

  // programDir + baseName: the program base path of the program's own files.
  QString programBasePath() const { return programDir + baseName; }
  // The same name in the folder where configuration lives ("quarn" -> INI at configBasePath() + ".INI").
  QString configBasePath() const { return configDir + baseName; }
  QString iniPath() const { return configBasePath() + QStringLiteral(".INI"); }
  QString configFile(const QString &name) const { return configDir + name; }
  QString dataFile(const QString &name) const { return dataDir + name; }

  // Computes the paths for a program file. configRoot/dataRoot are the
  // per-user folders to use when not portable (empty: QStandardPaths).
  static ProgramPaths compute(const QString &programFile, const QString &configRoot = {},
                              const QString &dataRoot = {});
  static QString portableMarker() { return QStringLiteral("quarn.portable"); }
};

// The paths of this run. init() is called once at start-up (main); before
// that, and in tests that never call it, paths are computed from the running
// executable. The folders are created on first use by ensureFolders().
//
// The embedded database's driver finds its sample database in the folder
// named by QUARN_DATA_DIR. init() and set() point that variable at the data
// folder, so the sample follows the same portable rule as every other data
// file; an explicit QUARN_DATA_DIR is kept, except in a portable copy.
class ProgramDir {
public:
  static void init(const QString &programFile);
  static void set(const ProgramPaths &paths);   // tests
  static QString sampleDatabasePath() { return paths().dataFile(QStringLiteral("sample.qdb")); }
  static QString dataDirVariable() { return QStringLiteral("QUARN_DATA_DIR"); }
  static const ProgramPaths &paths();
  static bool ensureFolders();

  static QString programDir() { return paths().programDir; }
  static QString programBasePath() { return paths().programBasePath(); }
  static QString iniPath() { return paths().iniPath(); }
  static QString configFile(const QString &name) { return paths().configFile(name); }
  static QString dataFile(const QString &name) { return paths().dataFile(name); }
  static bool isPortable() { return paths().portable; }
};

} // namespace quarn
