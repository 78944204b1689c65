#include "transfer/core/TableDefinition.h"

#include "db/Query.h"
#include "db/Session.h"
#include "transfer/core/Writers.h"

#include <QCoreApplication>
#include <QHash>
#include <QLocale>

namespace quarn::transfer {

namespace {

struct TableDefinitionText {
  Q_DECLARE_TR_FUNCTIONS(quarn::transfer::TableDefinition)
};

QString quotedName(const QString &n) {
  QString q = n;
  q.replace(QLatin1Char('"'), QLatin1String("\"\""));
  return QLatin1Char('"') + q + QLatin1Char('"');
}

QString esc(const QString &s) { return s.toHtmlEscaped(); }

// ":T0, :T1, ..." for the table names, and their values after setSQL.
QString bindList(const QStringList &names) {
  QStringList marks;
  for (int i = 0; i < names.size(); ++i) marks << QStringLiteral(":T%1").arg(i);
  return marks.join(QStringLiteral(", "));
}
void bindNames(Query &q, const QString &owner, const QStringList &names) {
  q.setParam(QStringLiteral("OWNER"), Value::text(owner));
  for (int i = 0; i < names.size(); ++i) q.setParam(QStringLiteral("T%1").arg(i), Value::text(names[i]));
}

// Runs a statement whose %1 is the bound list of table names and reads every row.
void readAllForTables(Query &q, const QString &sqlTemplate, const QString &owner, const QStringList &tables) {
  q.setSQL(sqlTemplate.arg(bindList(tables)));
  bindNames(q, owner, tables);
  q.open();
  while (q.canFetchMore()) q.fetchMore(1000);
}

QString constraintKind(const QString &t) {
  if (t == QLatin1String("P")) return QStringLiteral("PK");
  if (t == QLatin1String("R")) return QStringLiteral("RI");
  if (t == QLatin1String("U")) return QStringLiteral("UK");
  if (t == QLatin1String("V")) return QStringLiteral("CV");
  return QStringLiteral("CK");
}

} // namespace

QString columnTypeText(const ColumnDefinition &c) {
  const QString t = c.dataType;
  if (t == QLatin1String("NUMBER")) {
    if (c.precision <= 0 || (c.precision >= 22 && c.scale == 0)) return t;
    return c.scale != 0 ? QStringLiteral("NUMBER(%1,%2)").arg(c.precision).arg(c.scale) : QStringLiteral("NUMBER(%1)").arg(c.precision);
  }
  static const QStringList withLength{QStringLiteral("VARCHAR2"), QStringLiteral("CHAR"), QStringLiteral("VARCHAR"),
                                      QStringLiteral("NVARCHAR2"), QStringLiteral("NCHAR"), QStringLiteral("RAW")};
  if (withLength.contains(t) && c.length > 0) return t + QStringLiteral("(%1)").arg(c.length);
  return t;
}

QList<TableDefinition> readTableDefinitions(Session *session, const QString &owner, const QStringList &tables, bool countRows) {
  QList<TableDefinition> out;
  if (tables.isEmpty()) return out;
  QHash<QString, int> at;
  {
    Query q(session);
    readAllForTables(q, QStringLiteral("SELECT A.TABLE_NAME, A.TABLE_TYPE, A.COMMENTS, B.TABLESPACE_NAME, C.CREATED "
                            "FROM SYS.ALL_TAB_COMMENTS A, SYS.ALL_TABLES B, SYS.ALL_OBJECTS C "
                            "WHERE A.OWNER = :OWNER AND A.TABLE_NAME IN (%1) "
                            "AND B.OWNER(+) = A.OWNER AND B.TABLE_NAME(+) = A.TABLE_NAME "
                            "AND C.OWNER(+) = A.OWNER AND C.OBJECT_NAME(+) = A.TABLE_NAME AND C.OBJECT_TYPE(+) = 'TABLE' "
                            "ORDER BY A.TABLE_NAME"),
                     owner, tables);
    for (int r = 0; r < q.rowCount(); ++r) {
      TableDefinition t;
      t.owner = owner;
      t.name = q.textAt(r, 0);
      t.type = q.textAt(r, 1);
      t.comment = q.textAt(r, 2);
      t.tablespace = q.textAt(r, 3);
      t.created = q.valueAt(r, 4).toDateTime();
      at.insert(t.name, int(out.size()));
      out << t;
    }
  }
  {
    Query q(session);
    readAllForTables(q, QStringLiteral("SELECT A.TABLE_NAME, A.COLUMN_ID, A.COLUMN_NAME, B.COMMENTS, A.DATA_TYPE, A.DATA_LENGTH, "
                            "A.DATA_PRECISION, A.DATA_SCALE, A.NULLABLE, A.DATA_DEFAULT, A.CHAR_LENGTH "
                            "FROM SYS.ALL_TAB_COLUMNS A, SYS.ALL_COL_COMMENTS B "
                            "WHERE A.OWNER = :OWNER AND A.TABLE_NAME IN (%1) "
                            "AND B.OWNER(+) = A.OWNER AND B.TABLE_NAME(+) = A.TABLE_NAME AND B.COLUMN_NAME(+) = A.COLUMN_NAME "
                            "ORDER BY A.TABLE_NAME, A.COLUMN_ID"),
                     owner, tables);
    for (int r = 0; r < q.rowCount(); ++r) {
      const int ti = at.value(q.textAt(r, 0), -1);
      if (ti < 0) continue;
      ColumnDefinition c;
      c.id = int(q.valueAt(r, 1).toInt());
      c.name = q.textAt(r, 2);
      c.comment = q.textAt(r, 3);
      c.dataType = q.textAt(r, 4);
      const qint64 charLen = q.valueAt(r, 10).toInt();
      c.length = int(charLen > 0 ? charLen : q.valueAt(r, 5).toInt());
      c.precision = int(q.valueAt(r, 6).toInt());
      c.scale = int(q.valueAt(r, 7).toInt());
      c.nullable = q.textAt(r, 8);
      c.defaultText = q.textAt(r, 9).trimmed();
      out[ti].columns << c;
    }
  }
  // Indexes and constraints of each column, as "NAME(position,direction)"
  // and "NAME(PK|RI|CK|UK|CV)".
  {
    Query q(session);
    readAllForTables(q, QStringLiteral("SELECT TABLE_NAME, COLUMN_NAME, INDEX_NAME, COLUMN_POSITION, DESCEND FROM SYS.ALL_IND_COLUMNS "
                            "WHERE TABLE_OWNER = :OWNER AND TABLE_NAME IN (%1) ORDER BY INDEX_NAME, COLUMN_POSITION"),
                     owner, tables);
    for (int r = 0; r < q.rowCount(); ++r) {
      const int ti = at.value(q.textAt(r, 0), -1);
      if (ti < 0) continue;
      for (ColumnDefinition &c : out[ti].columns)
        if (c.name == q.textAt(r, 1)) {
          const QString e = QStringLiteral("%1(%2,%3)").arg(q.textAt(r, 2), q.textAt(r, 3), q.textAt(r, 4));
          c.indexes = c.indexes.isEmpty() ? e : c.indexes + QStringLiteral(", ") + e;
        }
    }
  }
  {
    Query q(session);
    readAllForTables(q, QStringLiteral("SELECT C.TABLE_NAME, CC.COLUMN_NAME, C.CONSTRAINT_NAME, C.CONSTRAINT_TYPE "
                            "FROM SYS.ALL_CONSTRAINTS C, SYS.ALL_CONS_COLUMNS CC "
                            "WHERE C.OWNER = :OWNER AND C.TABLE_NAME IN (%1) AND CC.OWNER = C.OWNER "
                            "AND CC.CONSTRAINT_NAME = C.CONSTRAINT_NAME ORDER BY C.CONSTRAINT_NAME"),
                     owner, tables);
    for (int r = 0; r < q.rowCount(); ++r) {
      const int ti = at.value(q.textAt(r, 0), -1);
      if (ti < 0) continue;
      for (ColumnDefinition &c : out[ti].columns)
        if (c.name == q.textAt(r, 1)) {
          const QString e = QStringLiteral("%1(%2)").arg(q.textAt(r, 2), constraintKind(q.textAt(r, 3)));
          c.constraints = c.constraints.isEmpty() ? e : c.constraints + QStringLiteral(", ") + e;
        }
    }
  }
  for (TableDefinition &t : out) {
    try {
      Query q(session);
      q.setSQL(QStringLiteral("SELECT SUM(BYTES) FROM USER_SEGMENTS WHERE SEGMENT_NAME = :T"));
      q.setParam(QStringLiteral("T"), Value::text(t.name));
      q.open();
      t.sizeBytes = q.rowCount() > 0 ? q.valueAt(0, 0).toInt() : 0;
    } catch (const DbException &) {
      t.sizeBytes = 0;
    }
    if (countRows) {
      Query q(session);
      q.setSQL(QStringLiteral("SELECT COUNT(*) RC FROM ") + quotedName(t.owner) + QLatin1Char('.') + quotedName(t.name));
      q.open();
      t.rowCount = q.valueAt(0, 0).toInt();
    }
  }
  return out;
}

namespace {

QString cellXml(const QString &text, bool bold = false, bool shade = false, int span = 1) {
  QString props;
  if (shade) props += QStringLiteral("<w:shd w:val=\"clear\" w:color=\"auto\" w:fill=\"D9D9D9\"/>");
  if (span > 1) props += QStringLiteral("<w:gridSpan w:val=\"%1\"/>").arg(span);
  QString t = text.toHtmlEscaped();
  t.replace(QLatin1Char('\r'), QString()).replace(QLatin1Char('\n'), QStringLiteral("</w:t><w:br/><w:t xml:space=\"preserve\">"));
  for (QChar &ch : t)
    if (ch.unicode() < 0x20) ch = QLatin1Char(' ');
  return QStringLiteral("<w:tc>") + (props.isEmpty() ? QString() : QStringLiteral("<w:tcPr>") + props + QStringLiteral("</w:tcPr>")) +
         QStringLiteral("<w:p><w:r>") + (bold ? QStringLiteral("<w:rPr><w:b/></w:rPr>") : QString()) +
         QStringLiteral("<w:t xml:space=\"preserve\">") + t + QStringLiteral("</w:t></w:r></w:p></w:tc>");
}

QString tableStart(const QList<int> &widths) {
  QString s = QStringLiteral("<w:tbl><w:tblPr><w:tblW w:w=\"5000\" w:type=\"pct\"/><w:tblBorders>");
  for (const char *side : {"top", "left", "bottom", "right", "insideH", "insideV"})
    s += QStringLiteral("<w:%1 w:val=\"single\" w:sz=\"4\" w:space=\"0\" w:color=\"000000\"/>").arg(QLatin1String(side));
  s += QStringLiteral("</w:tblBorders></w:tblPr><w:tblGrid>");
  for (int w : widths) s += QStringLiteral("<w:gridCol w:w=\"%1\"/>").arg(w);
  return s + QStringLiteral("</w:tblGrid>");
}

} // namespace

bool writeTableDefinitionDocx(const QList<TableDefinition> &tables, const QString &server, const QString &user,
                              const QString &path, QString *error) {
  QString body = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<w:document ") + docxNamespaces() +
                 QStringLiteral("><w:body>");
  bool first = true;
  for (const TableDefinition &t : tables) {
    if (!first) body += QStringLiteral("<w:p><w:r><w:br w:type=\"page\"/></w:r></w:p>");
    first = false;
    // The header table: 4 rows x 4 cells, the comment across the last row.
    body += tableStart({1800, 3100, 1800, 3100});
    auto row4 = [&](const QString &a, const QString &b, const QString &c, const QString &d) {
      body += QStringLiteral("<w:tr>") + cellXml(a, true, true) + cellXml(b) + cellXml(c, true, true) + cellXml(d) + QStringLiteral("</w:tr>");
    };
    row4(TableDefinitionText::tr("D B  서 버"), server, TableDefinitionText::tr("User ID"), user);
    row4(TableDefinitionText::tr("테이블 이름"), t.name, TableDefinitionText::tr("작 성  일 자"), t.created.isValid() ? t.created.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) : QString());
    row4(TableDefinitionText::tr("테이블 타입"), t.type, TableDefinitionText::tr("테이블공간명"), t.tablespace);
    body += QStringLiteral("<w:tr>") + cellXml(TableDefinitionText::tr("테이블 설명"), true, true) + cellXml(t.comment, false, false, 3) + QStringLiteral("</w:tr>");
    body += QStringLiteral("</w:tbl><w:p/>");
    // The column table, its title row repeated on every page.
    body += tableStart({600, 1700, 1900, 1400, 600, 1700, 1400, 1000});
    body += QStringLiteral("<w:tr><w:trPr><w:tblHeader/></w:trPr>");
    for (const char *h : {QT_TRANSLATE_NOOP("quarn::transfer::TableDefinition", "순번"),
                        QT_TRANSLATE_NOOP("quarn::transfer::TableDefinition", "칼 럼 명"),
                        QT_TRANSLATE_NOOP("quarn::transfer::TableDefinition", "칼럼설명"),
                        QT_TRANSLATE_NOOP("quarn::transfer::TableDefinition", "타입"),
                        QT_TRANSLATE_NOOP("quarn::transfer::TableDefinition", "Null?"),
                        QT_TRANSLATE_NOOP("quarn::transfer::TableDefinition", "제약조건"),
                        QT_TRANSLATE_NOOP("quarn::transfer::TableDefinition", "인덱스"),
                        QT_TRANSLATE_NOOP("quarn::transfer::TableDefinition", "초기값")})
      body += cellXml(TableDefinitionText::tr(h), true, true);
    body += QStringLiteral("</w:tr>");
    int n = 0;
    for (const ColumnDefinition &c : t.columns) {
      body += QStringLiteral("<w:tr>") + cellXml(QString::number(++n)) + cellXml(c.name) + cellXml(c.comment) +
              cellXml(columnTypeText(c)) + cellXml(c.nullable) + cellXml(c.constraints) + cellXml(c.indexes) +
              cellXml(c.defaultText) + QStringLiteral("</w:tr>");
    }
    body += QStringLiteral("</w:tbl>");
  }
  body += QStringLiteral("<w:p/><w:sectPr><w:headerReference w:type=\"default\" r:id=\"rId1\"/><w:pgSz w:w=\"11906\" w:h=\"16838\"/>"
                         "<w:pgMar w:top=\"1134\" w:right=\"850\" w:bottom=\"1134\" w:left=\"850\" w:header=\"567\" w:footer=\"567\" "
                         "w:gutter=\"0\"/></w:sectPr></w:body></w:document>");
  StagedFile file;
  if (!file.create(path, error)) return false;
  if (!writeDocxPackage(file.tempPath(), QString(), body.toUtf8(), TableDefinitionText::tr("테이블 명세서"), error)) return false;
  return file.commit(error);
}

QString tableDefinitionHtml(const QList<TableDefinition> &tables, const QString &server, const QString &user, bool landscape) {
  QString h = QStringLiteral("<html><head><meta charset=\"utf-8\"><style>"
                             "body{font-size:9pt} table{border-collapse:collapse} td,th{border:1px solid #000;padding:2px;font-size:8pt}"
                             "th{background:#D9D9D9} h2{text-align:center}</style></head><body>");
  const QLocale loc;
  if (landscape) {
    h += QStringLiteral("<h2>") + esc(TableDefinitionText::tr("테이블 명세서")) + QStringLiteral("</h2><p>") + esc(TableDefinitionText::tr("DB 서버")) + QStringLiteral(" : ") +
         esc(server) + QStringLiteral(" &nbsp; ") + esc(TableDefinitionText::tr("User ID")) + QStringLiteral(" : ") + esc(user) + QStringLiteral(" &nbsp; ") +
         esc(TableDefinitionText::tr("일 자 :")) + QLatin1Char(' ') + QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")) +
         QStringLiteral("</p><table width=\"100%\" cellspacing=\"0\"><tr>");
    for (const char *c : {QT_TRANSLATE_NOOP("quarn::transfer::TableDefinition", "NO"),
                        QT_TRANSLATE_NOOP("quarn::transfer::TableDefinition", "테이블명"),
                        QT_TRANSLATE_NOOP("quarn::transfer::TableDefinition", "테이블설명"),
                        QT_TRANSLATE_NOOP("quarn::transfer::TableDefinition", "순번"),
                        QT_TRANSLATE_NOOP("quarn::transfer::TableDefinition", "칼 럼 명"),
                        QT_TRANSLATE_NOOP("quarn::transfer::TableDefinition", "칼럼설명"),
                        QT_TRANSLATE_NOOP("quarn::transfer::TableDefinition", "Null?"),
                        QT_TRANSLATE_NOOP("quarn::transfer::TableDefinition", "초기값"),
                        QT_TRANSLATE_NOOP("quarn::transfer::TableDefinition", "인덱스"),
                        QT_TRANSLATE_NOOP("quarn::transfer::TableDefinition", "타입"),
                        QT_TRANSLATE_NOOP("quarn::transfer::TableDefinition", "제약조건")})
      h += QStringLiteral("<th>") + esc(TableDefinitionText::tr(c)) + QStringLiteral("</th>");
    h += QStringLiteral("</tr>");
    int no = 0;
    for (const TableDefinition &t : tables) {
      bool firstLine = true;
      for (const ColumnDefinition &c : t.columns) {
        h += QStringLiteral("<tr><td>%1</td><td>%2</td><td>%3</td><td>%4</td><td>%5</td><td>%6</td><td>%7</td><td>%8</td><td>%9</td>")
                 .arg(++no)
                 .arg(firstLine ? esc(t.name) : QString(), firstLine ? esc(t.comment.section(QLatin1Char('\n'), 0, 0)) : QString())
                 .arg(c.id)
                 .arg(esc(c.name), esc(c.comment), esc(c.nullable), esc(c.defaultText), esc(c.indexes));
        h += QStringLiteral("<td>%1</td><td>%2</td></tr>").arg(esc(columnTypeText(c)), esc(c.constraints));
        firstLine = false;
      }
    }
    return h + QStringLiteral("</table></body></html>");
  }
  bool first = true;
  for (const TableDefinition &t : tables) {
    h += first ? QStringLiteral("<div>") : QStringLiteral("<div style=\"page-break-before:always\">");
    first = false;
    h += QStringLiteral("<h2>") + esc(TableDefinitionText::tr("테이블 명세서")) + QStringLiteral("</h2><table width=\"100%\" cellspacing=\"0\">");
    auto row = [&](const QString &a, const QString &b, const QString &c, const QString &d) {
      h += QStringLiteral("<tr><th>%1</th><td>%2</td><th>%3</th><td>%4</td></tr>").arg(esc(a), esc(b), esc(c), esc(d));
    };
    row(TableDefinitionText::tr("D B  서 버"), server, TableDefinitionText::tr("User ID"), t.owner);
    row(TableDefinitionText::tr("테이블 이름"), t.name, TableDefinitionText::tr("테이블 설명"), t.comment.section(QLatin1Char('\n'), 0, 0));
    row(TableDefinitionText::tr("테이블 크기"), t.sizeBytes > 0 ? loc.toString(t.sizeBytes) + QStringLiteral(" Byte") : QString(), TableDefinitionText::tr("테이블공간명"), t.tablespace);
    row(TableDefinitionText::tr("작 성  일 자"), t.created.isValid() ? t.created.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) : QString(), TableDefinitionText::tr("테이블 타입"), t.type);
    row(TableDefinitionText::tr("레코드 건 수"), t.rowCount >= 0 ? loc.toString(t.rowCount) + QStringLiteral(" 건") : QString(), QString(), QString());
    h += QStringLiteral("</table><br><table width=\"100%\" cellspacing=\"0\"><tr>");
    for (const char *c : {QT_TRANSLATE_NOOP("quarn::transfer::TableDefinition", "순번"),
                        QT_TRANSLATE_NOOP("quarn::transfer::TableDefinition", "칼럼설명"),
                        QT_TRANSLATE_NOOP("quarn::transfer::TableDefinition", "칼 럼 명"),
                        QT_TRANSLATE_NOOP("quarn::transfer::TableDefinition", "타입"),
                        QT_TRANSLATE_NOOP("quarn::transfer::TableDefinition", "제약조건"),
                        QT_TRANSLATE_NOOP("quarn::transfer::TableDefinition", "Null?"),
                        QT_TRANSLATE_NOOP("quarn::transfer::TableDefinition", "초기값"),
                        QT_TRANSLATE_NOOP("quarn::transfer::TableDefinition", "인덱스")})
      h += QStringLiteral("<th>") + esc(TableDefinitionText::tr(c)) + QStringLiteral("</th>");
    h += QStringLiteral("</tr>");
    for (const ColumnDefinition &c : t.columns) {
      h += QStringLiteral("<tr><td>%1</td><td>%2</td><td>%3</td><td>%4</td><td>%5</td><td>%6</td><td>%7</td><td>%8</td></tr>")
               .arg(c.id)
               .arg(esc(c.comment.isEmpty() ? c.name : c.comment), esc(c.name), esc(columnTypeText(c)), esc(c.constraints),
                    esc(c.nullable), esc(c.defaultText), esc(c.indexes));
    }
    h += QStringLiteral("</table></div>");
  }
  return h + QStringLiteral("</body></html>");
}

} // namespace quarn::transfer
