#pragma once
// Recursive-descent parser for the Oracle SQL subset. Syntax errors throw
// DbException with Oracle's code for the fault and the offset of the token.

#include "db/embedded/SqlAst.h"
#include "db/embedded/SqlLexer.h"

#include <QString>
#include <vector>

namespace quarn::embedded {

class Parser {
public:
  explicit Parser(const QString &sql);
  // Only the first maxTokens tokens (the head of a statement whose rest is
  // taken as text).
  Parser(const QString &sql, int maxTokens);

  const QString &text() const { return sql_; }

  // Statements (the leading keyword is still unread).
  QueryPtr parseQueryStatement();       // SELECT / WITH ... [;]
  std::unique_ptr<InsertStmt> parseInsert();
  std::unique_ptr<UpdateStmt> parseUpdate();
  std::unique_ptr<DeleteStmt> parseDelete();
  std::unique_ptr<MergeStmt> parseMerge();

  // Pieces used by the DDL executor.
  QueryPtr parseQuery();                // a full query with set operators and ORDER BY
  ExprPtr parseExpr();                  // an expression or condition
  ExprPtr parseValueExpr();             // an expression without conditions (DEFAULT ...)
  TypeSpec parseType();
  QString parseName(const char *what = "identifier"); // identifier or quoted identifier
  QStringList parseDottedName();        // a.b.c
  TableRef parseTableRef();             // [owner.]name[@link]
  void expectEnd();                     // optional ';' then end of text
  // SAMPLE [BLOCK] (percent) [SEED (seed)] after a table name (TranslateSample.cpp)
  void parseSampleClause(FromItem &f);

  // Token access.
  const Token &peek(int ahead = 0) const;
  const Token &next();
  bool atEnd() const { return peek().kind == Tok::End || (peek().isOp(";") && peek(1).kind == Tok::End); }
  bool acceptKw(const char *kw);
  bool acceptOp(const char *op);
  void expectKw(const char *kw);
  void expectOp(const char *op);
  bool peekKw(const char *kw, int ahead = 0) const { return peek(ahead).isKw(kw); }
  int pos() const { return peek().pos; }
  // Text of the statement from offset p up to the current token.
  QString textFrom(int p) const;
  QString textBetween(int p, int e) const { return sql_.mid(p, e - p); }
  int lastEnd() const { return i_ > 0 ? toks_[size_t(i_ - 1)].end : 0; }

  [[noreturn]] void fail(int code, const QString &msg) const;
  [[noreturn]] void failAt(int code, const QString &msg, int offset) const;

  static bool isReserved(const QString &upperWord);

private:
  QueryPtr parseQueryTerm();
  QueryPtr parseQueryPrimary();
  std::unique_ptr<QueryBlock> parseBlock();
  void parseSelectList(QueryBlock &b);
  std::unique_ptr<FromItem> parseFromBase();
  std::unique_ptr<FromItem> parsePivot(std::unique_ptr<FromItem> src, int srcBegin);
  FromPtr parseFromItem();
  FromPtr parseFromPrimary();
  void parseOrderBy(std::vector<OrderItem> &out);
  std::unique_ptr<WindowSpec> parseOver();
  std::unique_ptr<Returning> parseReturning();
  void parseSetClauses(std::vector<SetClause> &sets);

  ExprPtr parseOr();
  ExprPtr parseAnd();
  ExprPtr parseNot();
  ExprPtr parseCondition();
  ExprPtr parseSum();
  ExprPtr parseProduct();
  ExprPtr parseUnary();
  ExprPtr parsePrimary();
  ExprPtr parseFunctionTail(QStringList name, int pos);
  ExprPtr parseCase(int pos);
  // JSON and XML functions (SqlParserJson.cpp)
  ExprPtr parseJsonXmlFunction(const QString &name, int pos);
  ExprPtr parseIsJson(ExprPtr l, int pos, bool negated);
  FromPtr parseJsonTable();
  void parseJsonColumns(Expr &level);
  void parseJsonHandlers(Expr &e, ExprPtr *errDefault, ExprPtr *emptyDefault);
  void parseJsonWrapper(Expr &e);
  void parseJsonReturning(Expr &e);
  ExprPtr parseJsonPath();
  ExprPtr parseJsonCtorValue(QString &flags);
  void parseJsonOnNull(Expr &e);
  void parseJsonCtorTail(Expr &e);
  QString parseXmlItemName(const Expr &value, const char *fn, int index);
  bool aliasAllowed(const Token &t) const;

  QString sql_;
  std::vector<Token> toks_;
  int i_ = 0;
};

} // namespace quarn::embedded
