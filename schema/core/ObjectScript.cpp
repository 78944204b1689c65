#include "schema/core/ObjectScript.h"

#include "schema/core/DdlText.h"
#include "schema/core/DictionaryReader.h"

#include <QCoreApplication>
#include <QRegularExpression>

namespace quarn {

namespace {

struct DdlGeneratorText {
  Q_DECLARE_TR_FUNCTIONS(DdlGenerator)
};

const char *const typeOrder[] = {
    "MATERIALIZED VIEW", "TABLE", "VIEW", "SYNONYM", "SEQUENCE", "PACKAGE", "PROCEDURE", "FUNCTION",
    "TYPE", "TRIGGER", "INDEX", "CLUSTER", "DATABASE LINK", "LIBRARY", "JAVA SOURCE", "PACKAGE BODY",
    "TYPE BODY", "CONSTRAINT"};

bool isSourceType(const QString &t) {
  return t == QLatin1String("PACKAGE") || t == QLatin1String("PACKAGE BODY") || t == QLatin1String("PROCEDURE") ||
         t == QLatin1String("FUNCTION") || t == QLatin1String("TYPE") || t == QLatin1String("TYPE BODY") ||
         t == QLatin1String("JAVA SOURCE");
}

bool isHeaderLine(const QString &line) {
  return line.startsWith(QLatin1String("/* ")) && line.contains(QLatin1String(" Quarn V1.0 */"));
}

// Where a new statement of a generated script may begin.
bool startsStatement(const QString &script, qsizetype at) {
  const QStringView rest = QStringView(script).mid(at);
  return rest.startsWith(QLatin1String("/* ")) || rest.startsWith(QLatin1String("GRANT ")) ||
         rest.startsWith(QLatin1String("COMMENT ON ")) || rest.startsWith(QLatin1String("-- "));
}

// Text without its comment-only and blank lines at the start.
QString withoutLeadingComments(const QString &text) {
  QString t = text;
  for (;;) {
    qsizetype i = 0;
    while (i < t.size() && (t.at(i) == QLatin1Char(' ') || t.at(i) == QLatin1Char('\t') ||
                            t.at(i) == QLatin1Char('\r') || t.at(i) == QLatin1Char('\n')))
      ++i;
    if (QStringView(t).mid(i).startsWith(QLatin1String("--"))) {
      qsizetype e = i;
      while (e < t.size() && t.at(e) != QLatin1Char('\r') && t.at(e) != QLatin1Char('\n')) ++e;
      t = t.mid(e);
      continue;
    }
    return t.mid(i);
  }
}

} // namespace

QStringList scriptableObjectTypes() {
  QStringList t;
  for (const char *s : typeOrder) t << QLatin1String(s);
  return t;
}

QStringList objectTypesOf(const DdlContext &ctx, const QString &owner, const QString &name) {
  const DictionaryRows r = readDictionary(ctx.session, DdlQueryId::ObjectTypes, ctx.dbLinkSuffix,
                                          {{QStringLiteral("OWNER"), owner}, {QStringLiteral("OBJECT_NAME"), name}});
  QStringList found;
  for (int i = 0; i < r.size(); ++i) found << r.text(i, "OBJECT_TYPE");
  QStringList ordered;
  for (const char *t : typeOrder)
    if (found.contains(QLatin1String(t))) ordered << QLatin1String(t);
  for (const QString &t : found)
    if (!ordered.contains(t)) ordered << t;
  return ordered;
}

QString MakeObjectScript(const DdlContext &ctx, const QString &owner, const QString &name,
                         const QString &objectType, const ScriptOptions &options) {
  const QString t = objectType.trimmed().toUpper();
  if (t == QLatin1String("TABLE")) return MakeTableScript(ctx, owner, name, options);
  if (t == QLatin1String("VIEW")) return MakeViewScript(ctx, owner, name, options);
  if (t == QLatin1String("MATERIALIZED VIEW")) return MakeMViewScript(ctx, owner, name);
  if (t == QLatin1String("SYNONYM")) return MakeSynonymScript(ctx, owner, name);
  if (t == QLatin1String("INDEX")) return MakeIndexScript(ctx, owner, name);
  if (t == QLatin1String("CONSTRAINT")) return MakeConstraintScript(ctx, owner, name);
  if (t == QLatin1String("TRIGGER")) return MakeTriggerScript(ctx, owner, name);
  if (t == QLatin1String("SEQUENCE")) return MakeSequenceScript(ctx, owner, name);
  if (t == QLatin1String("DATABASE LINK")) return MakeDBLinkScript(ctx, owner, name);
  if (t == QLatin1String("CLUSTER")) return MakeClusterScript(ctx, owner, name);
  if (t == QLatin1String("LIBRARY")) return MakeLibraryScript(ctx, owner, name);
  if (isSourceType(t)) return MakeSourceScript(ctx, owner, name, t);
  return DdlText::errorComment(owner + QLatin1Char('.') + name,
                               DdlGeneratorText::tr("스크립트를 만들 수 없는 객체 유형입니다: %1").arg(objectType));
}

QList<GeneratedStatement> splitGeneratedScript(const QString &script) {
  QList<qsizetype> starts{0};
  for (qsizetype p = script.indexOf(QStringLiteral("\r\r")); p >= 0; p = script.indexOf(QStringLiteral("\r\r"), p + 1)) {
    qsizetype q = p;
    while (q < script.size() && script.at(q) == QLatin1Char('\r')) ++q;
    if (q < script.size() && startsStatement(script, q) && q != starts.last()) starts << q;
  }
  static const QRegularExpression plsqlRe(
      QStringLiteral("^CREATE\\s+(OR\\s+REPLACE\\s+)?(EDITIONABLE\\s+|NONEDITIONABLE\\s+)?"
                     "(PACKAGE|PROCEDURE|FUNCTION|TRIGGER|TYPE|LIBRARY|JAVA)\\b"),
      QRegularExpression::CaseInsensitiveOption);
  QList<GeneratedStatement> out;
  for (int i = 0; i < starts.size(); ++i) {
    const qsizetype end = i + 1 < starts.size() ? starts.at(i + 1) : script.size();
    QString piece = script.mid(starts.at(i), end - starts.at(i));
    GeneratedStatement st;
    const qsizetype eol = piece.indexOf(QLatin1Char('\r'));
    const QString first = eol < 0 ? piece : piece.left(eol);
    if (isHeaderLine(first)) {
      st.header = first;
      piece = eol < 0 ? QString() : piece.mid(eol + 1);
    }
    QString body = DdlText::chopTrailingSpace(withoutLeadingComments(piece));
    if (body.isEmpty()) continue;
    st.plsql = plsqlRe.match(body).hasMatch();
    if (!st.plsql)
      while (body.endsWith(QLatin1Char(';'))) body = DdlText::chopTrailingSpace(body.chopped(1));
    // Sent with LF line ends: the server ends a "--" comment at LF.
    body.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    body.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    st.text = body;
    out << st;
  }
  return out;
}

} // namespace quarn
