/*
 * Turns rows of a schema browser list into DDL script text. itemOf reads an item's owner, name,
 * label and object type through a column lookup. scriptOf takes the script type from the list
 * kind, or for a mixed object list from each row's OBJECT_TYPE. pieceOf adds spacing and a header
 * line to each script. ScriptBuildJob walks its items in order and emits each piece as it is made,
 * or for large table and view lists one combined text at the end. It reports progress after each
 * item and ends with a signal carrying the cancel state and the count done.
 */
#include "schema/core/BrowserScripts.h"

#include "schema/core/DdlText.h"
#include "schema/core/ObjectScript.h"

namespace quarn {

namespace BrowserScripts {

BrowserItem itemOf(SchemaKind kind, const std::function<QString(const QString &)> &column) {
  BrowserItem it;
  it.owner = column(QStringLiteral("OWNER"));
  it.name = column(SchemaQueries::nameColumn(kind));
  it.label = it.name;
  if (kind == SchemaKind::ObjectList) it.objectType = column(QStringLiteral("OBJECT_TYPE"));
  // Synonyms take their label from TABLE_NAME, so the header shows that value instead of the
  // synonym's own name.
  if (kind == SchemaKind::Synonym) it.label = column(QStringLiteral("TABLE_NAME"));
  return it;
}

bool hasScript(SchemaKind kind) { return !SchemaQueries::scriptType(kind).isEmpty(); }

bool hasHeader(SchemaKind kind) {
  return kind == SchemaKind::Table || kind == SchemaKind::View || kind == SchemaKind::Synonym || kind == SchemaKind::MView;
}

QString headerLine(const QString &owner, const QString &name) {
  return QStringLiteral("/* ---------------------------- %1.%2 ----------------------------*/").arg(owner, name);
}

ScriptOptions objectListOptions() {
  ScriptOptions o = ScriptOptions::all();
  o.Synonyms = false;
  o.Comments = false;
  return o;
}

QString scriptOf(const DdlContext &ctx, SchemaKind kind, const BrowserItem &item, const ScriptOptions &options) {
  // An item with no owner or name, or a kind with no script type, yields empty text.
  if (item.owner.isEmpty() || item.name.isEmpty() || !hasScript(kind)) return {};
  if (kind == SchemaKind::ObjectList) {
    const QString type = item.objectType.trimmed().toUpper();
    // Object types outside scriptableObjectTypes yield empty text. The others are scripted with
    // fixed options that leave out synonyms and comments.
    if (!scriptableObjectTypes().contains(type)) return {};
    return MakeObjectScript(ctx, item.owner, item.name, type, objectListOptions());
  }
  return MakeObjectScript(ctx, item.owner, item.name, SchemaQueries::scriptType(kind), options);
}

QString pieceOf(SchemaKind kind, const BrowserItem &item, const QString &script, int index) {
  QString out;
  // Every piece after the first starts with three carriage returns. index is the number of pieces
  // already produced.
  if (index > 0) out += QStringLiteral("\r\r\r");
  if (hasHeader(kind)) out += headerLine(item.owner, item.label) + DdlText::cr2();
  return out + script;
}

} // namespace BrowserScripts

ScriptBuildJob::ScriptBuildJob(const DdlContext &ctx, SchemaKind kind, QList<BrowserItem> items, const ScriptOptions &options,
                               QObject *parent)
    : QObject(parent), ctx_(ctx), kind_(kind), items_(std::move(items)), options_(options) {}

void ScriptBuildJob::run() {
  const int total = int(items_.size());
  // Table and view lists longer than PieceByPieceLimit are gathered and emitted once. Smaller
  // lists and other kinds emit each piece as soon as it is built.
  const bool collect = (kind_ == SchemaKind::Table || kind_ == SchemaKind::View) && total > PieceByPieceLimit;
  QString collected;
  int done = 0;
  Q_EMIT progress(0, total);
  for (const BrowserItem &item : std::as_const(items_)) {
    // Cancellation is checked before each item, so an item already being built is finished first.
    if (isCancelled()) break;
    const QString piece = BrowserScripts::pieceOf(kind_, item, BrowserScripts::scriptOf(ctx_, kind_, item, options_), done);
    if (collect) collected += piece;
    else Q_EMIT textReady(piece);
    ++done;
    Q_EMIT progress(done, total);
  }
  // Collected text is emitted only if there is some. finished always follows and reports how many
  // items were done.
  if (collect && !collected.isEmpty()) Q_EMIT textReady(collected);
  Q_EMIT finished(isCancelled(), done);
}

} // namespace quarn
