/*
 * Builds the SQL texts that the plan and tuning commands send, and turns the plan query's results
 * into a tree and a text report. PlanView has only static functions and keeps no state.
 * statementId makes the id that explainSql writes into the plan table and that deletePlanSql and
 * planQuerySql take as :ID. rowFromTexts reads the plan query's columns in the order planQuerySql
 * selects them. buildTree and report then work on those rows, and each node's texts follow the
 * thirteen columns of columnCaptions. Lines of the generated SQL and of the report are joined with
 * a bare carriage return.
 */
#include "workbench/core/PlanView.h"

#include "workbench/core/RunContext.h"

#include <QRandomGenerator>
#include <QDateTime>
#include <QLocale>
#include <iterator>

namespace quarn {

namespace {

// Quotes a name as an identifier, doubling inner quotes: a"b becomes "a""b". A quoted identifier
// is matched exactly, so owner and table must be passed in their stored case.
QString ident(const QString &n) { return QLatin1Char('"') + QString(n).replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"'); }

const QChar kCr = QLatin1Char('\r');

} // namespace

QStringList PlanView::columnCaptions() {
  // Same order as the texts buildTree puts in each node.
  return {QStringLiteral("Operation"), QStringLiteral("Cost"), QStringLiteral("Bytes"), QStringLiteral("Cardinality"), QStringLiteral("Object Inst"),
          QStringLiteral("Object Node"), QStringLiteral("Cpu-Cost"), QStringLiteral("In-Out"), QStringLiteral("Part-Start"),
          QStringLiteral("Part-Stop"), QStringLiteral("Other_tag"), QStringLiteral("ID"), QStringLiteral("ImageIndex")};
}

QString PlanView::statementId(const QString &sessionId, const QString &windowTag) {
  QString tag;
  // Only ASCII letters and digits survive, upper-cased: session "ab-12" and tag "tab 3" give
  // QUARN_AB12_TAB3.
  for (const QChar ch : windowTag)
    if (ch.isLetterOrNumber() && ch.unicode() < 128) tag += ch.toUpper();
  QString sid;
  for (const QChar ch : sessionId)
    if (ch.isLetterOrNumber() && ch.unicode() < 128) sid += ch.toUpper();
  QString id = QStringLiteral("QUARN_") + sid.left(10);
  if (!tag.isEmpty()) id += QLatin1Char('_') + tag;
  // Cut to 30 characters, the width of STATEMENT_ID in createPlanTableSql; the session part alone
  // is at most 10.
  return id.left(30);
}

QString PlanView::findPlanTableSql() {
  // Each branch yields a row only when that table exists in ALL_TABLES, so the result has between
  // zero and three rows.
  return QStringLiteral("SELECT OWNER, TABLE_NAME FROM SYS.ALL_TABLES WHERE OWNER = :USER_NAME AND TABLE_NAME = 'QUARN_PLAN_TABLE'\r"
                        "UNION ALL\r"
                        "SELECT OWNER, TABLE_NAME FROM SYS.ALL_TABLES WHERE OWNER = :OWNER AND TABLE_NAME = :TABLE_NAME\r"
                        "UNION ALL\r"
                        "SELECT OWNER, TABLE_NAME FROM SYS.ALL_TABLES WHERE OWNER = 'SYS' AND TABLE_NAME = 'PLAN_TABLE$'");
}

PlanView::PlanTableName PlanView::configuredPlanTable(const WorkbenchSettings &settings, const QString &user) {
  PlanTableName n;
  n.owner = settings.value(QStringLiteral("SQLFont"), QStringLiteral("Plan_User")).trimmed();
  n.table = settings.value(QStringLiteral("SQLFont"), QStringLiteral("Plan_Table"), QStringLiteral("QUARN_PLAN_TABLE")).trimmed();
  // The fallbacks apply after trimming, so a value of only blanks counts as empty.
  if (n.owner.isEmpty()) n.owner = user;
  if (n.table.isEmpty()) n.table = QStringLiteral("QUARN_PLAN_TABLE");
  return n;
}

QString PlanView::createPlanTableSql() {
  static const char *const cols[][2] = {
      {"STATEMENT_ID", "VARCHAR2(30)"},     {"PLAN_ID", "NUMBER"},                 {"TIMESTAMP", "DATE"},
      {"REMARKS", "VARCHAR2(4000)"},        {"OPERATION", "VARCHAR2(30)"},         {"OPTIONS", "VARCHAR2(255)"},
      {"OBJECT_NODE", "VARCHAR2(128)"},     {"OBJECT_OWNER", "VARCHAR2(30)"},      {"OBJECT_NAME", "VARCHAR2(30)"},
      {"OBJECT_ALIAS", "VARCHAR2(65)"},     {"OBJECT_INSTANCE", "NUMBER"},         {"OBJECT_TYPE", "VARCHAR2(30)"},
      {"OPTIMIZER", "VARCHAR2(255)"},       {"SEARCH_COLUMNS", "NUMBER"},          {"ID", "NUMBER"},
      {"PARENT_ID", "NUMBER"},              {"DEPTH", "NUMBER"},                   {"POSITION", "NUMBER"},
      {"COST", "NUMBER"},                   {"CARDINALITY", "NUMBER"},             {"BYTES", "NUMBER"},
      {"OTHER_TAG", "VARCHAR2(255)"},       {"PARTITION_START", "VARCHAR2(255)"},  {"PARTITION_STOP", "VARCHAR2(255)"},
      {"PARTITION_ID", "NUMBER"},           {"OTHER", "LONG"},                     {"DISTRIBUTION", "VARCHAR2(30)"},
      {"CPU_COST", "NUMBER"},               {"IO_COST", "NUMBER"},                 {"TEMP_SPACE", "NUMBER"},
      {"ACCESS_PREDICATES", "VARCHAR2(4000)"}, {"FILTER_PREDICATES", "VARCHAR2(4000)"}, {"PROJECTION", "VARCHAR2(4000)"},
      {"TIME", "NUMBER"},                   {"QBLOCK_NAME", "VARCHAR2(30)"},       {"OTHER_XML", "CLOB"}};
  // The table is always created as QUARN_PLAN_TABLE in the current schema, whatever table is
  // configured.
  QStringList lines{QStringLiteral("CREATE TABLE QUARN_PLAN_TABLE"), QStringLiteral("    (")};
  const int n = int(std::size(cols));
  for (int i = 0; i < n; ++i)
    lines << QStringLiteral("     %1%2%3").arg(QString::fromLatin1(cols[i][0]).leftJustified(20), QString::fromLatin1(cols[i][1]),
                                              i + 1 < n ? QStringLiteral(",") : QStringLiteral(")"));
  return lines.join(kCr);
}

QString PlanView::deletePlanSql(const QString &owner, const QString &table) {
  return QStringLiteral("DELETE FROM %1.%2 WHERE STATEMENT_ID = :ID").arg(ident(owner), ident(table));
}

QString PlanView::explainSql(const QString &owner, const QString &table, const QString &statementId, const QString &statement) {
  QString id = statementId;
  // Removing quotes keeps the literal from closing early; the statement itself goes in unchanged.
  id.remove(QLatin1Char('\''));
  return QStringLiteral("EXPLAIN PLAN SET STATEMENT_ID = '%1' INTO %2.%3 FOR %4").arg(id, ident(owner), ident(table), statement);
}

QString PlanView::planQuerySql(const QString &owner, const QString &table) {
  // Column order is the index order rowFromTexts reads, OPERATION 0 through DEPTH 19. START WITH
  // and CONNECT BY both filter on :ID, so rows of other statement ids never join the tree. ORDER
  // BY ID returns rows by id, not in tree order. COST, BYTES and CARDINALITY come back formatted
  // like amountText, so 2048 gives 2.0K.
  return QStringLiteral(
             "SELECT OPERATION, OPTIMIZER, OPTIONS, OBJECT_OWNER, OBJECT_NAME, OBJECT_TYPE,\r"
             "       TRIM(CASE WHEN COST > 1048576 THEN TO_CHAR(COST/1048576,'999,999,990.0')||'M' WHEN COST > 1024 THEN "
             "TO_CHAR(COST/1024,'999,999,990.0')||'K' WHEN COST > 0 THEN TO_CHAR(COST,'999,999,990')||'B' END) COST,\r"
             "       TRIM(CASE WHEN BYTES > 1048576 THEN TO_CHAR(BYTES/1048576,'999,999,990.0')||'M' WHEN BYTES > 1024 THEN "
             "TO_CHAR(BYTES/1024,'999,999,990.0')||'K'  WHEN BYTES > 0 THEN TO_CHAR(BYTES,'999,999,990')||'B' END) BYTES,\r"
             "       TRIM(CASE WHEN CARDINALITY > 1048576 THEN TO_CHAR(CARDINALITY/1048576,'99,999,990.0')||'M' WHEN CARDINALITY > 1024 THEN "
             "TO_CHAR(CARDINALITY/1024,'99,999,990.0')||'K'  WHEN CARDINALITY > 0 THEN TO_CHAR(CARDINALITY,'999,990')||'B' END) CARDINALITY,\r"
             "       OBJECT_INSTANCE, OBJECT_NODE, CPU_COST, IO_COST, PARTITION_START, PARTITION_STOP, OTHER_TAG,\r"
             "       ID, PARENT_ID, POSITION, (LEVEL - 1) DEPTH\r"
             "  FROM %1.%2\r"
             " START WITH ID = 0 AND STATEMENT_ID = :ID\r"
             "CONNECT BY PRIOR ID = PARENT_ID AND STATEMENT_ID = :ID\r"
             "  ORDER BY ID")
      .arg(ident(owner), ident(table));
}

QString PlanView::uniqueTaskName() {
  // Milliseconds modulo 10^11 (up to 11 digits) plus a zero-padded random number below 100000, so
  // a name is at most 23 characters.
  return QStringLiteral("QUARN_%1_%2")
      .arg(QDateTime::currentMSecsSinceEpoch() % 100000000000LL)
      .arg(QRandomGenerator::global()->bounded(100000), 5, 10, QLatin1Char('0'));
}

QString PlanView::tuningRunBlock() {
  // Creates and runs the task in one round trip. :TASK_NAME is used twice, and the task stays on
  // the server until tuningDropBlock runs with the same name.
  return QStringLiteral("DECLARE\r"
                        "   l_task_id     VARCHAR2(128);\r"
                        "BEGIN\r"
                        "   l_task_id := DBMS_SQLTUNE.CREATE_TUNING_TASK(\r"
                        "      sql_text   => :SQL_TEXT,\r"
                        "      user_name  => :USER_NAME,\r"
                        "      scope      => 'COMPREHENSIVE',\r"
                        "      time_limit => 300,\r"
                        "      task_name  => :TASK_NAME\r"
                        "   );\r"
                        "   DBMS_SQLTUNE.EXECUTE_TUNING_TASK(:TASK_NAME);\r"
                        "END;");
}

QString PlanView::tuningReportSql() {
  return QStringLiteral("SELECT DBMS_SQLTUNE.REPORT_TUNING_TASK(:TASK_NAME, 'TEXT', 'ALL', 'ALL') FROM DUAL");
}

QString PlanView::tuningDropBlock() { return QStringLiteral("BEGIN DBMS_SQLTUNE.DROP_TUNING_TASK(:TASK_NAME); END;"); }

QString PlanView::amountText(double v, bool cardinality) {
  // The negated comparison also turns NaN into an empty text.
  if (!(v > 0)) return QString();
  const QLocale c = QLocale::c();
  // The thresholds are strict: 1024 gives "1024B", 2048 gives "2.0K", 1572864 gives "1.5M". The C
  // locale keeps '.' as the decimal point.
  if (v > 1048576) return c.toString(v / 1048576, 'f', 1) + QLatin1Char('M');
  if (v > 1024) return c.toString(v / 1024, 'f', 1) + QLatin1Char('K');
  (void)cardinality;
  // The fraction is truncated: 500.7 gives "500B".
  return c.toString(qint64(v)) + QLatin1Char('B');
}

int PlanView::iconFor(const QString &t) {
  // Checks run in order and the first match wins. SORT and JOIN are searched anywhere in the text
  // and only after every prefix check, so "HASH JOIN" reaches the JOIN case.
  if (t.startsWith(QLatin1String("TABLE"))) return 124;
  if (t.startsWith(QLatin1String("INDEX"))) return 123;
  if (t.startsWith(QLatin1String("VIEW"))) return 122;
  if (t.startsWith(QLatin1String("NESTED"))) return 21;
  if (t.startsWith(QLatin1String("FILTER"))) return 70;
  if (t.startsWith(QLatin1String("CONNECT"))) return 101;
  if (t.startsWith(QLatin1String("COUNT"))) return 121;
  if (t.startsWith(QLatin1String("UNION"))) return 120;
  if (t.startsWith(QLatin1String("FAST"))) return 4;
  if (t.contains(QLatin1String("SORT"))) return 46;
  if (t.contains(QLatin1String("JOIN"))) return 120;
  return 125;
}

PlanRow PlanView::rowFromTexts(const QStringList &v) {
  PlanRow r;
  // value() returns an empty text for a missing index, so a short list reads as NULLs.
  r.operation = v.value(0);
  r.optimizer = v.value(1);
  r.options = v.value(2);
  r.objectOwner = v.value(3);
  r.objectName = v.value(4);
  r.objectType = v.value(5);
  r.cost = v.value(6);
  r.bytes = v.value(7);
  r.cardinality = v.value(8);
  r.objectInstance = v.value(9);
  r.objectNode = v.value(10);
  r.cpuCost = v.value(11);
  r.ioCost = v.value(12);
  r.partitionStart = v.value(13);
  r.partitionStop = v.value(14);
  r.otherTag = v.value(15);
  r.id = v.value(16).toInt();
  bool ok = false;
  // An empty (NULL) parent id fails to convert and becomes -1, which marks a root in the report.
  const int parent = v.value(17).toInt(&ok);
  r.parentId = ok ? parent : -1;
  r.position = v.value(18).toInt();
  // The clamp keeps a negative depth text from producing a negative indent in report.
  r.depth = qMax(0, v.value(19).toInt());
  return r;
}

QString PlanView::nodeText(const PlanRow &r) {
  // A root reads like "SELECT STATEMENT Optimizer=ALL_ROWS"; other rows read like "TABLE ACCESS
  // FULL TABLE APP.ORDERS", with the owner.name part only when both are present.
  if (r.depth == 0) return r.operation + QStringLiteral(" Optimizer=") + r.optimizer;
  QString t = r.operation + QLatin1Char(' ') + r.options + QLatin1Char(' ') + r.objectType + QLatin1Char(' ');
  if (!r.objectOwner.isEmpty() && !r.objectName.isEmpty()) t += r.objectOwner + QLatin1Char('.') + r.objectName;
  return t;
}

std::vector<PlanNode> PlanView::buildTree(const std::vector<PlanRow> &rows) {
  std::vector<PlanNode> nodes;
  std::vector<int> rowOf;
  auto add = [&](const PlanRow &r, int parent) {
    PlanNode n;
    const QString text = nodeText(r);
    QString cpu = r.cpuCost;
    // The CPU cost loses its fractional part: "12345.6" shows as "12345".
    if (const int dot = cpu.indexOf(QLatin1Char('.')); dot >= 0) cpu = cpu.left(dot);
    n.icon = r.depth == 0 ? 117 : iconFor(text);
    n.texts << text << r.cost << r.bytes << r.cardinality << r.objectInstance << r.objectNode << cpu << r.ioCost << r.partitionStart
            << r.partitionStop << r.otherTag << QString::number(r.id) << QString::number(n.icon);
    n.parent = parent;
    nodes.push_back(n);
    // Children are recorded by node index, so a parent node must exist before its children are
    // added.
    if (parent >= 0) nodes[size_t(parent)].children.push_back(int(nodes.size()) - 1);
    return int(nodes.size()) - 1;
  };
  // idxOf[k] is the row behind node k; it grows in step with nodes.
  std::vector<size_t> idxOf;
  for (size_t i = 0; i < rows.size(); ++i)
    if (rows[i].depth == 0) { add(rows[i], -1); idxOf.push_back(i); }
  // walk the nodes in order (the list grows as children are added)
  for (size_t k = 0; k < nodes.size(); ++k) {
    // Breadth-first: node k's children are the rows whose parent id equals node k's id, taken in
    // row order, which the plan query sorts by ID.
    const int id = rows[idxOf[k]].id;
    for (size_t i = 0; i < rows.size(); ++i)
      if (rows[i].parentId == id && rows[i].depth > 0 && i != idxOf[k]) {
        // a malformed plan (a cycle) must not grow the tree for ever
        if (nodes.size() > rows.size()) break;
        add(rows[i], int(k));
        idxOf.push_back(i);
      }
  }
  (void)rowOf;
  return nodes;
}

QString PlanView::report(const std::vector<PlanRow> &rows, const QString &serverName, const QString &user, const QString &statement) {
  const QString heavy(42, QChar(0x2501));
  const QString rule(84, QChar(0x2500));
  QString s;
  s += heavy + kCr + QStringLiteral("<Explain Plan SQL> Report    ") + kCr + heavy + kCr;
  s += QStringLiteral("Alias Name : ") + serverName + kCr + QStringLiteral("User  Name : ") + user + kCr + rule + kCr;
  for (const PlanRow &r : rows) {
    // Id and parent id each take a four-character column, with the parent left blank for a root,
    // and each depth level indents four more spaces: id 3, parent 2, depth 2 gives "   3   2 "
    // followed by eight spaces.
    s += QString::number(r.id).rightJustified(4) + (r.parentId < 0 ? QString() : QString::number(r.parentId)).rightJustified(4) + QLatin1Char(' ');
    s += QString(4 * r.depth, QLatin1Char(' ')) + nodeText(r);
    // An empty cost, bytes or cardinality (NULL or not above zero in the query) is left out.
    if (!r.cost.isEmpty()) s += QStringLiteral("  Cost: ") + r.cost;
    if (!r.bytes.isEmpty()) s += QStringLiteral(" Bytes: ") + r.bytes;
    if (!r.cardinality.isEmpty()) s += QStringLiteral(" Cardinality: ") + r.cardinality;
    s += kCr;
  }
  // The statement follows the row list exactly as given.
  s += rule + kCr + QStringLiteral("SQL Statement") + kCr + statement + kCr + heavy + kCr;
  return s;
}

} // namespace quarn
