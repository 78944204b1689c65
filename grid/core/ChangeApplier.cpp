#include "grid/core/ChangeApplier.h"
#include "db/SqlText.h"

#include "grid/core/GridCommands.h"

#include <QCoreApplication>

namespace quarn {

namespace {
struct ChangeApplierText {
  Q_DECLARE_TR_FUNCTIONS(ChangeApplier)
};

Param bind(const QString &name, const Column &col, const Value &v) {
  Param p;
  p.name = name;
  p.value = v;
  // A typed NULL binds better than an untyped one.
  p.type = v.isNull() ? col.type : DataType::Unknown;
  return p;
}

bool isRowIdColumn(const ApplyTarget &t, int c) {
  return c == t.rowIdColumn;
}

int columnIndex(const ApplyTarget &t, const QString &name) {
  for (int i = 0; i < t.columns.size(); ++i)
    if (t.columns[i].name.compare(name, Qt::CaseInsensitive) == 0)
      return i;
  return -1;
}

// WHERE clause addressing the fetched row; false when it cannot be addressed.
bool whereClause(const ApplyTarget &t, const Row &original, QString &where, QList<Param> &params) {
  if (t.rowIdColumn >= 0) {
    if (size_t(t.rowIdColumn) >= original.size() || original[size_t(t.rowIdColumn)].isNull())
      return false;
    where = QStringLiteral(" WHERE ROWID = :QRID");
    Param p;
    p.name = QStringLiteral("QRID");
    p.value = Value::text(original[size_t(t.rowIdColumn)].toString());
    p.type = DataType::RowId;
    params << p;
    return true;
  }
  if (t.keyFields.isEmpty())
    return false;
  QStringList terms;
  int k = 0;
  for (const QString &key : t.keyFields) {
    const int c = columnIndex(t, key);
    if (c < 0 || size_t(c) >= original.size() || original[size_t(c)].isNull())
      return false;
    const QString name = QStringLiteral("QK%1").arg(++k);
    terms << SqlText::quoteIdentifier(t.columns[c].name) + QStringLiteral(" = :") + name;
    params << bind(name, t.columns[c], original[size_t(c)]);
  }
  where = QStringLiteral(" WHERE ") + terms.join(QStringLiteral(" AND "));
  return true;
}

} // namespace

QString ChangeApplier::tableName(const ApplyTarget &t) {
  if (t.owner.isEmpty())
    return SqlText::quoteIdentifier(t.table);
  return SqlText::quoteIdentifier(t.owner) + QLatin1Char('.') +
         SqlText::quoteIdentifier(t.table);
}

bool ChangeApplier::build(const ApplyTarget &t, const QList<RowChange> &changes,
                          QList<ApplyStatement> &out, QString *error) {
  out.clear();
  if (t.table.isEmpty()) {
    if (error)
      *error = ChangeApplierText::tr("수정할 테이블을 알 수 없습니다.");
    return false;
  }
  const QString table = tableName(t);
  for (int i = 0; i < changes.size(); ++i) {
    const RowChange &ch = changes[i];
    ApplyStatement st;
    st.change = i;
    switch (ch.kind) {
    case RowChange::Kind::Insert: {
      QStringList cols, vals;
      int v = 0;
      for (int c = 0; c < t.columns.size(); ++c) {
        if (isRowIdColumn(t, c) || size_t(c) >= ch.current.size() || ch.current[size_t(c)].isNull())
          continue;
        const QString name = QStringLiteral("QV%1").arg(++v);
        cols << SqlText::quoteIdentifier(t.columns[c].name);
        vals << QLatin1Char(':') + name;
        st.params << bind(name, t.columns[c], ch.current[size_t(c)]);
      }
      if (cols.isEmpty())
        continue; // an empty new row has nothing to write
      st.sql = QStringLiteral("INSERT INTO ") + table + QStringLiteral(" (") + cols.join(QStringLiteral(", ")) +
               QStringLiteral(") VALUES (") + vals.join(QStringLiteral(", ")) + QLatin1Char(')');
      break;
    }
    case RowChange::Kind::Update: {
      QStringList sets;
      int v = 0;
      for (int c = 0; c < t.columns.size(); ++c) {
        if (isRowIdColumn(t, c))
          continue;
        const Value &now = size_t(c) < ch.current.size() ? ch.current[size_t(c)] : Value();
        const Value &was = size_t(c) < ch.original.size() ? ch.original[size_t(c)] : Value();
        if (now == was)
          continue;
        const QString name = QStringLiteral("QV%1").arg(++v);
        sets << SqlText::quoteIdentifier(t.columns[c].name) + QStringLiteral(" = :") + name;
        st.params << bind(name, t.columns[c], now);
      }
      if (sets.isEmpty())
        continue;
      QString where;
      if (!whereClause(t, ch.original, where, st.params)) {
        if (error)
          *error = ChangeApplierText::tr("ROWID나 기본키 값이 없어서 %1번째 행을 저장할 수 없습니다.").arg(ch.row + 1);
        return false;
      }
      st.sql = QStringLiteral("UPDATE ") + table + QStringLiteral(" SET ") + sets.join(QStringLiteral(", ")) + where;
      break;
    }
    case RowChange::Kind::Delete: {
      QString where;
      if (!whereClause(t, ch.original, where, st.params)) {
        if (error)
          *error = ChangeApplierText::tr("ROWID나 기본키 값이 없어서 %1번째 행을 삭제할 수 없습니다.").arg(ch.row + 1);
        return false;
      }
      st.sql = QStringLiteral("DELETE FROM ") + table + where;
      break;
    }
    }
    out << st;
  }
  return true;
}

ApplyResult ChangeApplier::run(const QList<ApplyStatement> &statements,
                               const QList<RowChange> &changes, const Session &s) {
  ApplyResult r;
  if (statements.isEmpty())
    return r;
  auto stop = [&](const ApplyStatement &st, const QString &msg) {
    r.ok = false;
    r.failedChange = st.change;
    r.failedRow = st.change >= 0 && st.change < changes.size() ? changes[st.change].row : -1;
    r.message = msg;
    try {
      if (s.rollback)
        s.rollback();
    } catch (const DbException &e) {
      r.message += QLatin1Char('\n') + e.message();
    }
  };
  try {
    if (s.begin)
      s.begin();
  } catch (const DbException &e) {
    r.ok = false;
    r.message = e.message();
    return r;
  }
  for (const ApplyStatement &st : statements) {
    QList<Param> params = st.params;
    qint64 affected = 0;
    try {
      affected = s.execute(st.sql, params);
    } catch (const DbException &e) {
      stop(st, e.message());
      return r;
    }
    if (st.expectOneRow && affected != 1) {
      const int row = st.change >= 0 && st.change < changes.size() ? changes[st.change].row : -1;
      stop(st, ChangeApplierText::tr("%1번째 행이 조회한 뒤에 데이터베이스에서 바뀌었거나 삭제되어 %2개의 행이 처리되었습니다.\n"
                  "저장을 취소하고 모든 변경을 롤백하였습니다. 다시 조회한 뒤 수정하세요.")
                   .arg(row + 1)
                   .arg(affected));
      return r;
    }
    ++r.applied;
  }
  try {
    if (s.commit)
      s.commit();
  } catch (const DbException &e) {
    stop(statements.back(), e.message());
  }
  return r;
}

} // namespace quarn
