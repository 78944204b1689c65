#pragma once
// An INI file read and written the way Windows profile files behave: section
// and key names are compared without regard to case, the first occurrence of
// a key wins, values are trimmed and may be wrapped in double quotes. Writing
// changes only the lines of the keys that were set, so comments, blank lines,
// unknown keys and the order of the file survive a save.

#include <QList>
#include <QString>
#include <QStringList>

namespace quarn {

class IniFile {
public:
  IniFile() = default;
  explicit IniFile(const QString &path) { load(path); }

  // Reads the file. A missing file is not an error (an empty INI); an
  // unreadable one is. The path is remembered for save().
  bool load(const QString &path);
  // Parses text as the file's content (path unchanged).
  void parse(const QString &text);

  // Writes atomically to path() (or the given path): a failed write leaves
  // the old file intact. Returns false with errorString() on failure.
  bool save();
  bool saveAs(const QString &path);

  QString path() const { return path_; }
  QString errorString() const { return error_; }
  bool isModified() const { return modified_; }

  bool contains(const QString &section, const QString &key) const;
  // The value, or defaultValue when the key is absent. An empty value that
  // is present is returned as empty, not as the default.
  QString value(const QString &section, const QString &key, const QString &defaultValue = {}) const;
  void setValue(const QString &section, const QString &key, const QString &value);
  bool remove(const QString &section, const QString &key);
  bool removeSection(const QString &section);

  QStringList sections() const;             // as spelled in the file, first occurrence
  QStringList keys(const QString &section) const;
  bool hasSection(const QString &section) const;

  QString toText() const;

private:
  enum class Kind { Other, Section, Entry };
  struct Line {
    Kind kind = Kind::Other;
    QString raw;       // original text, rewritten only for entries that were set
    QString name;      // section name or key
    QString value;     // entry value, decoded
  };

  int findSection(const QString &section) const;  // first section header line, or -1
  int findEntry(const QString &section, const QString &key) const;
  static bool same(const QString &a, const QString &b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
  }

  QList<Line> lines_;
  QString path_;
  QString error_;
  QString eol_ = QStringLiteral("\n");
  bool bom_ = false;
  bool modified_ = false;
};

} // namespace quarn
