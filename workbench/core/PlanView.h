#pragma once
// Logic of the SQL window's plan and tuning commands, without widgets: the
// statements they send (plan table look-up and creation, EXPLAIN PLAN into
// it, the plan query, the tuning advisor's calls), the plan tree built from
// the plan rows (13 texts and an icon per node) and the text report.

#include <QString>
#include <QStringList>
#include <vector>

namespace quarn {

struct WorkbenchSettings;

// One row of the plan query, its values as the query returns them as text.
struct PlanRow {
  QString operation, optimizer, options, objectOwner, objectName, objectType;
  QString cost, bytes, cardinality; // already in the 2.0K / 500B form
  QString objectInstance, objectNode, cpuCost, ioCost, partitionStart, partitionStop, otherTag;
  int id = 0;
  int parentId = -1; // -1: none
  int position = 0;
  int depth = 0;
};

struct PlanNode {
  // Operation, Cost, Bytes, Cardinality, Object Inst, Object Node, Cpu-Cost,
  // In-Out, Part-Start, Part-Stop, Other_tag, ID, ImageIndex
  QStringList texts;
  int icon = 0;
  int parent = -1;             // index into the node list
  std::vector<int> children;   // indexes into the node list
};

class PlanView {
public:
  static QStringList columnCaptions();

  // Statement id of one window's (or tab's) plans: unique per window so that
  // two windows of one session never overwrite each other's rows. windowTag
  // is any text; only letters and digits of it are kept. At most 30 characters.
  static QString statementId(const QString &sessionId, const QString &windowTag);

  // The plan table: the user's own QUARN_PLAN_TABLE, then the configured one,
  // then SYS.PLAN_TABLE$. Binds :USER_NAME, :OWNER, :TABLE_NAME.
  static QString findPlanTableSql();
  // The configured plan table, [SQLFont] Plan_User (empty: user, the connected
  // user) and Plan_Table (empty: QUARN_PLAN_TABLE): the :OWNER and
  // :TABLE_NAME of findPlanTableSql().
  struct PlanTableName {
    QString owner, table;
  };
  static PlanTableName configuredPlanTable(const WorkbenchSettings &settings, const QString &user);
  static QString createPlanTableSql();
  // Binds :ID. Owner and table go in as quoted identifiers.
  static QString deletePlanSql(const QString &owner, const QString &table);
  // The statement id goes in as a literal (EXPLAIN PLAN takes no bind there):
  // it is one statementId() made, so it holds no quote.
  static QString explainSql(const QString &owner, const QString &table, const QString &statementId, const QString &statement);
  // Binds :ID; read where EXPLAIN wrote it, locally.
  static QString planQuerySql(const QString &owner, const QString &table);

  // Tuning advisor: a task name unique per run; the statement is the bind
  // :SQL_TEXT (a CLOB of any length), the task name :TASK_NAME, the user :USER_NAME.
  static QString uniqueTaskName();
  static QString tuningRunBlock();
  static QString tuningReportSql();  // binds :TASK_NAME
  static QString tuningDropBlock();  // binds :TASK_NAME

  // One row of planQuerySql() from its column texts in select order (an
  // empty text is a NULL); missing or malformed numbers read as 0 (-1 for
  // the parent id).
  static PlanRow rowFromTexts(const QStringList &v);

  // The plan tree: roots are rows of depth 0, children in ID order.
  static std::vector<PlanNode> buildTree(const std::vector<PlanRow> &rows);
  static int iconFor(const QString &nodeText);
  static QString nodeText(const PlanRow &r);
  // The text report of the plan.
  static QString report(const std::vector<PlanRow> &rows, const QString &serverName, const QString &user, const QString &statement);
  // 2048 -> "2.0K", 500 -> "500B", 0 or less -> "" (what the plan query computes).
  static QString amountText(double v, bool cardinality = false);
};

} // namespace quarn
