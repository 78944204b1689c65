#pragma once
// The scripts the object browser shows: one object of a kind list, and the
// scripts of every listed object built by a job that runs on a thread of its
// own, reports progress and stops between two objects when cancelled.

#include "schema/core/DdlGenerator.h"
#include "schema/core/SchemaQueries.h"

#include <QAtomicInt>
#include <QList>
#include <QObject>
#include <QString>
#include <functional>

namespace quarn {

// One row of a kind list, as the script routines take it.
struct BrowserItem {
  QString owner;
  QString name;
  QString objectType;   // the object list's OBJECT_TYPE; "" for the kind lists
  QString label;        // the name in the header line (a synonym's target table)
};

namespace BrowserScripts {

// The item of a list row; column gives a list column's text by its name.
BrowserItem itemOf(SchemaKind kind, const std::function<QString(const QString &)> &column);
// Whether the kind builds scripts at all (XML schemas and the recycle bin do not).
bool hasScript(SchemaKind kind);
// Whether the kind's scripts start with the "/* --- owner.name --- */" line.
bool hasHeader(SchemaKind kind);
QString headerLine(const QString &owner, const QString &name);
// The options of a table or view script reached through the object list.
ScriptOptions objectListOptions();

// The script of one item, without header; "" when there is none to build
// (no owner, a kind or object type without a routine).
QString scriptOf(const DdlContext &ctx, SchemaKind kind, const BrowserItem &item, const ScriptOptions &options);
// The item's text within the scripts of a list: the header line where the
// kind has one, and the separator before every item but the first.
QString pieceOf(SchemaKind kind, const BrowserItem &item, const QString &script, int index);

} // namespace BrowserScripts

// Builds the scripts of many items. run() blocks on the session for each
// item, so it belongs on a thread other than the session's own (it then
// waits without an event loop). cancel() is thread-safe and is read after
// each item.
class ScriptBuildJob : public QObject {
  Q_OBJECT
public:
  ScriptBuildJob(const DdlContext &ctx, SchemaKind kind, QList<BrowserItem> items, const ScriptOptions &options,
                 QObject *parent = nullptr);

  void run();
  void cancel() { cancelled_.storeRelaxed(1); }
  bool isCancelled() const { return cancelled_.loadRelaxed() != 0; }
  // Texts of tables and views of lists longer than this come in one piece at
  // the end: adding many large scripts one by one to an editor is slow.
  static constexpr int PieceByPieceLimit = 10;

Q_SIGNALS:
  void progress(int done, int total);
  void textReady(const QString &text);
  void finished(bool cancelled, int done);

private:
  DdlContext ctx_;
  SchemaKind kind_;
  QList<BrowserItem> items_;
  ScriptOptions options_;
  QAtomicInt cancelled_{0};
};

} // namespace quarn
