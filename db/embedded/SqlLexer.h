#pragma once
// Tokenizer for the Oracle SQL the embedded engine understands. Positions are
// offsets into the statement text so that errors can point at the token.

#include <QString>
#include <vector>

namespace quarn::embedded {

enum class Tok : quint8 {
  End,
  Ident,        // unquoted identifier, text upper-cased
  QuotedIdent,  // "Name", text exactly as written
  String,       // '...', q'[...]', N'...': text is the value
  Number,       // 12, 1.5, .5, 1e10
  Bind,         // :name or :1, text is the name (upper-cased when unquoted)
  Op,           // punctuation and operators, text is the operator
};

struct Token {
  Tok kind = Tok::End;
  QString text;
  int pos = 0;  // offset of the first character
  int end = 0;  // offset after the last character

  bool is(Tok k) const { return kind == k; }
  bool isOp(const char *op) const { return kind == Tok::Op && text == QLatin1String(op); }
  // Keyword test: unquoted identifiers only (a quoted "SELECT" is a name).
  bool isKw(const char *kw) const { return kind == Tok::Ident && text == QLatin1String(kw); }
};

// Splits sql into tokens; throws DbException (ORA-01756 / ORA-00911) on an
// unterminated literal or a character that cannot start a token. With
// maxTokens >= 0 it stops after that many (the End token follows them), for
// callers that only look at how a statement begins.
std::vector<Token> tokenize(const QString &sql, int maxTokens = -1);

// First keyword(s) of a statement, skipping comments; "" for an empty text.
QString leadingKeyword(const QString &sql, int words = 1);

} // namespace quarn::embedded
