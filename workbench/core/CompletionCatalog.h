#pragma once
// The dictionary behind the completion lists of one SQL window: tables,
// views and (when asked) public synonyms of a schema, the columns of a
// table, the members of a package and the schema names. Every list is read
// once per key and kept until invalidate() (reconnect, schema change, or the
// user's refresh); every name goes to the database as a bind.

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

namespace quarn {

class Session;

struct CompletionItem {
  QString insert;     // what goes into the editor
  QString owner;      // owner, or "SYNONYM(owner)" for public synonyms
  QString name;
  QString detail;     // column: data type; member: kind
  QString comment;
};

class CompletionCatalog {
public:
  explicit CompletionCatalog(Session *session) : session_(session) {}

  // "" or "@LINK": the link the dictionary views are read through. Names
  // that are not a plain link name are ignored.
  void setLinkSuffix(const QString &suffix);
  QString linkSuffix() const { return link_; }

  QList<CompletionItem> tables(const QString &owner, bool withPublicSynonyms);
  // Columns of owner.table; a synonym (own or public) is followed to its table.
  QList<CompletionItem> columns(const QString &owner, const QString &table);
  QList<CompletionItem> members(const QString &owner, const QString &package);
  QStringList schemas();
  void invalidate();
  int queriesRun() const { return queries_; }   // dictionary round trips so far

private:
  QList<QStringList> rows(const QString &sql, const QList<QPair<QString, QString>> &binds);

  Session *session_;
  QString link_;
  QHash<QString, QList<CompletionItem>> tables_, columns_, members_;
  QStringList schemas_;
  bool haveSchemas_ = false;
  int queries_ = 0;
};

} // namespace quarn
