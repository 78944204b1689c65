#pragma once
// The auditor's four checks over one schema's dictionary: a column ID used
// with different comments, a comment used for different column IDs, a column
// ID with different types or lengths, and foreign keys whose columns lead no
// index. Each check is a statement with the bind :OWNER whose rows carry
// RANK (groups numbered 1, 2, ... without gaps) and ROW_NUMBER (rows within a
// group); the comment corrections are COMMENT statements with quoted names.
//
//   const QString sql = AuditorChecks::statement(AuditorCheck::FkIndex, "@REMOTE");
//   QString stmt = AuditorChecks::columnCommentStatement("SCOTT", "EMP", "ENAME", "사원명");

#include <QString>
#include <QStringList>
#include <array>

namespace quarn {

enum class AuditorCheck { ColumnId, ColumnName, DataType, FkIndex };

struct AuditorField {
  const char *name;      // "COLUMN_COMMENTS"
  const char *caption;   // Korean source text of the grid title
  bool editable;
};

class AuditorChecks {
public:
  static constexpr std::array<AuditorCheck, 4> all{AuditorCheck::ColumnId, AuditorCheck::ColumnName, AuditorCheck::DataType,
                                                   AuditorCheck::FkIndex};

  // The page name the check tree carries ("COLUMN_ID", "COLUMN_NAME", "DATA_TYPE", "FKINDEX").
  static QString pageName(AuditorCheck c);
  // The Korean source text of the tree node and result title (translate with
  // QCoreApplication::translate("AuditorChecks", ...)).
  static const char *caption(AuditorCheck c);
  static QList<AuditorField> fields(AuditorCheck c);

  // The check's statement reading through the database link suffix ("" or
  // "@NAME"). Throws std::invalid_argument for a suffix that is not a link name.
  static QString statement(AuditorCheck c, const QString &dbLinkSuffix = QString());
  static bool isValidLinkSuffix(const QString &suffix);

  // Identifiers as the dictionary spells them, quoted ("A""B"), and text
  // literals with their quotes doubled ('it''s').
  static QString quoteIdentifier(const QString &name);
  static QString quoteLiteral(const QString &text);
  static QString columnCommentStatement(const QString &owner, const QString &table, const QString &column, const QString &comment);
  static QString tableCommentStatement(const QString &owner, const QString &table, const QString &comment);

  // The statement an in-place edit of a result cell sends: for the comment
  // fields only, and only when the text differs from what was read (a
  // missing comment and an empty text are the same). Empty: nothing to send.
  static QString commentEditStatement(const QString &field, const QString &owner, const QString &table, const QString &column,
                                      const QString &before, bool beforeNull, const QString &after);
  static bool isCommentField(const QString &field);

  // Groups are banded, not rows: odd ranks on the window colour, even ranks
  // on the alternate colour.
  static bool isEvenBand(qint64 rank) { return rank % 2 == 0; }
};

} // namespace quarn
