#pragma once
// The SQL help reference: topics (statements, data types, functions,
// conditions, operators) with a summary, a rich-text body and an example
// that runs on the embedded database.
//
// The topics are written in a plain text source (resources/help) and built
// into a store file beside the program: an SQLite database whose table keeps
// its field definitions with the data. The help window reads the store and,
// in authoring mode, writes edited topics back to it.
//
// Text source: a topic starts with "@@ <category 01-06> <NAME>", then
// "= <summary>", then body lines; "| " lines are syntax, ">> " starts a
// statement of the example and ".. " continues it; "#" lines are remarks of
// the source only.

#include <QList>
#include <QString>
#include <QStringList>

namespace quarn {

struct SqlHelpTopic {
  QString gu = QStringLiteral("SQL");
  QString category;        // "01".."06"
  QString name;            // upper case
  QString summary;
  QString comment;         // rich text (HTML)
  QStringList syntax;
  QStringList body;
  QStringList example;     // statements, each run on its own
};

class SqlHelpStore {
public:
  // The captions of the category box; category n is captions()[n-1].
  static QStringList categoryCaptions();
  static QString fileName() { return QStringLiteral("Quarn_SQLHelp.dll"); }
  // Authoring mode: the help texts can be edited and saved. Switched on by
  // the program's command line or its setting, never by the machine name.
  static bool authoring();
  static void setAuthoring(bool on);

  // Reads the text source; on a malformed line, error names it and the
  // topics read so far are returned.
  static QList<SqlHelpTopic> parseSource(const QString &text, QString *error = nullptr);
  static QString toHtml(const SqlHelpTopic &t);

  // Writes a new store file (replacing an existing one).
  static bool write(const QString &path, const QList<SqlHelpTopic> &topics, QString *error = nullptr);

  // Loads the whole store; false with a clear error when the file is
  // missing or is not a help store.
  bool load(const QString &path, QString *error = nullptr);
  bool isOpen() const { return open_; }
  QString path() const { return path_; }
  const QList<SqlHelpTopic> &topics() const { return topics_; }
  // Topics of one category in name order (GU = 'SQL' and COMGU = category).
  QList<SqlHelpTopic> topicsOf(const QString &category) const;
  // Index in topicsOf(category) of the first name beginning with prefix
  // (case-sensitive), or -1.
  int find(const QString &category, const QString &prefix) const;
  // Replaces a topic's summary and text in memory; save() writes them.
  void update(const QString &category, const QString &name, const QString &summary, const QString &comment);
  bool save(QString *error = nullptr);

private:
  QString path_;
  bool open_ = false;
  QList<SqlHelpTopic> topics_;
};

} // namespace quarn
