#pragma once
// The Oracle names file (tnsnames.ora): aliases that name connect
// descriptors. Read with a parser for the file's grammar - nested
// parentheses, '#' comments, several aliases per entry ("A, B = (...)"),
// DESCRIPTION_LIST and ADDRESS_LIST, IFILE includes - so that an alias
// resolves to addresses and a service without any Oracle client. A damaged
// file gives the entries that could be read plus a note per problem.

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace quarn {

// One "(NAME = value)" of a descriptor; either a value or children.
struct TnsNode {
  QString name;              // upper case
  QString value;
  QList<TnsNode> children;
  int line = 0;

  const TnsNode *child(const QString &name) const;    // first, case-insensitive
  QList<const TnsNode *> childrenNamed(const QString &name) const;
  QString childValue(const QString &name) const;      // first child's value, or ""
  QString toText() const;                             // "(NAME=value)" compact
};

struct TnsAddress {
  QString protocol;          // upper case: "TCP", "TCPS", "IPC", ...
  QString host;
  int port = 1521;
  bool isNetwork() const { return protocol == QLatin1String("TCP") || protocol == QLatin1String("TCPS"); }
  bool operator==(const TnsAddress &) const = default;
};

struct TnsDescription {
  QList<TnsAddress> addresses;
  QString serviceName;
  QString sid;
  QString server;            // DEDICATED, SHARED, POOLED or empty
  QString instanceName;
};

struct TnsEntry {
  QString alias;             // as written
  QList<TnsDescription> descriptions;
  QList<TnsNode> value;      // the parsed descriptor (usually one DESCRIPTION or DESCRIPTION_LIST)
  QString sourceText;        // the descriptor as written in the file
  QString file;
  int line = 0;

  // The descriptor in one line: "(DESCRIPTION=(ADDRESS=...)(CONNECT_DATA=...))".
  QString descriptor() const;
  // First description with a TCP/TCPS address, or nullptr.
  const TnsDescription *firstUsable() const;
};

struct TnsNote {
  QString file;
  int line = 0;
  QString message;
  QStringList aliases;       // the entry the problem made unusable, when there is one
  QString toString() const;  // "file:line: message"
};

class TnsNames {
public:
  // Reads a names file and the files it includes (IFILE), relative includes
  // resolved from the including file's folder. An include that is already
  // being read (a cycle) or nests deeper than maxDepth is noted and skipped.
  static TnsNames readFile(const QString &path, int maxDepth = 8);
  // Parses text; IFILE entries are resolved against baseDir.
  static TnsNames parse(const QString &text, const QString &fileName = {},
                        const QString &baseDir = {}, int maxDepth = 8);

  const QList<TnsEntry> &entries() const { return entries_; }
  const QList<TnsNote> &notes() const { return notes_; }
  QStringList aliases() const;
  QStringList files() const { return files_; }   // every file read, includes too

  // Case-insensitive lookup. A name without a domain also matches name +
  // "." + defaultDomain and name + ".WORLD", as older clients wrote aliases.
  const TnsEntry *find(const QString &alias, const QString &defaultDomain = {}) const;

private:
  void parseInto(const QString &text, const QString &file, const QString &baseDir, int depth,
                 int maxDepth, QStringList &stack);
  void readInto(const QString &path, int depth, int maxDepth, QStringList &stack,
                const QString &from, int fromLine);
  void addEntry(TnsEntry e);

  QList<TnsEntry> entries_;
  QList<TnsNote> notes_;
  QStringList files_;
};

// Where a direct connection goes: what the user typed in the server, port
// and SID fields, or pasted as one easy-connect text.
struct DirectTarget {
  QString host;
  int port = 1521;
  QString sid;               // set for a SID
  QString serviceName;       // set for a service ("SN=" in the SID field)

  // "host:port:SID" or "host:port:SN=service": the server text of a session.
  QString serverText() const;
  // What an Oracle client accepts after "@": "//host:port/service", or a
  // descriptor for a SID (easy connect cannot name one).
  QString connectIdentifier() const;
  // The SID field's text: SID or "SN=" + service.
  QString sidField() const;
  bool isValid() const { return !host.isEmpty() && port > 0 && port < 65536 && !(sid.isEmpty() && serviceName.isEmpty()); }

  // Accepts "host:port:SID", "host:port:SN=service", "host:port/service",
  // "host/service", "//host:port/service", "[v6addr]:port/service" and
  // "host:port/service:server" (the server type is dropped). nullopt with
  // *error set when the text is none of these.
  static std::optional<DirectTarget> parse(const QString &text, QString *error = nullptr);
  // From the dialog's separate fields; the SID field may hold "SN=service".
  static std::optional<DirectTarget> fromFields(const QString &host, const QString &port,
                                                const QString &sidField, QString *error = nullptr);
  // From a names-file entry: the first TCP address of the first usable description.
  static std::optional<DirectTarget> fromEntry(const TnsEntry &entry, QString *error = nullptr);
};

} // namespace quarn
