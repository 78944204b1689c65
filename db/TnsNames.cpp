/*
 * Turns names-file text into TnsEntry values and turns typed or looked-up connection details into
 * a DirectTarget. tokenize() splits the text into parentheses, '=', ',' and words, recording each
 * token's line and column. Parser walks those tokens one top-level item at a time; after an error
 * it resumes at the next word in column 0 that is followed by '=' or ','. parseInto() turns each
 * item into entries, and follows IFILE through readInto(), which uses a stack of canonical paths
 * and a depth count to stop cycles and deep nesting. describe() flattens nodes into addresses and
 * connect data, and every problem found along the way is appended to notes_.
 */
#include "db/TnsNames.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

namespace quarn {

namespace {

// Gives both the anonymous-namespace helpers and the TnsNames members the single translation
// context "TnsNames".
QString tr(const char *s) { return QCoreApplication::translate("TnsNames", s); }

enum class Tok { LParen, RParen, Eq, Comma, Word, End };

struct Token {
  Tok type = Tok::End;
  QString text;
  qsizetype pos = 0;  // offset of the first character
  qsizetype end = 0;  // offset after the last character
  int line = 0;       // 1-based
  int col = 0;        // 0-based
};

// Example: "A = (X=1)" gives Word A (col 0), Eq, LParen, Word X, Eq, Word 1, RParen, End. col
// counts from the last newline, so col 0 means the token starts its line. A '#' outside quotes
// comments out the rest of the line. The list always ends with an End token at n, so peek() can
// read at the end without going past it.
QList<Token> tokenize(const QString &s) {
  QList<Token> out;
  int line = 1;
  qsizetype lineStart = 0;
  qsizetype i = 0;
  const qsizetype n = s.size();
  auto push = [&](Tok t, qsizetype from, qsizetype to, QString text = {}) {
    out.append(Token{t, std::move(text), from, to, line, int(from - lineStart)});
  };
  while (i < n) {
    const QChar c = s[i];
    if (c == u'\n') {
      ++line;
      lineStart = ++i;
      continue;
    }
    if (c.isSpace()) {
      ++i;
      continue;
    }
    if (c == u'#') {
      while (i < n && s[i] != u'\n')
        ++i;
      continue;
    }
    switch (c.unicode()) {
    case '(': push(Tok::LParen, i, i + 1); ++i; continue;
    case ')': push(Tok::RParen, i, i + 1); ++i; continue;
    case '=': push(Tok::Eq, i, i + 1); ++i; continue;
    case ',': push(Tok::Comma, i, i + 1); ++i; continue;
    default: break;
    }
    const qsizetype from = i;
    QString text;
    // A quoted word's text drops the quotes and stops at a newline if unclosed, but pos..end still
    // covers the quotes; values are later cut from the raw text, and unquote() removes them there.
    if (c == u'"' || c == u'\'') {
      const QChar q = c;
      ++i;
      while (i < n && s[i] != q && s[i] != u'\n')
        text += s[i++];
      if (i < n && s[i] == q)
        ++i;
    } else {
      while (i < n) {
        const QChar d = s[i];
        if (d.isSpace() || d == u'(' || d == u')' || d == u'=' || d == u',' || d == u'#')
          break;
        text += d;
        ++i;
      }
    }
    push(Tok::Word, from, i, text);
  }
  Token end;
  end.type = Tok::End;
  end.pos = end.end = n;
  end.line = line;
  out.append(end);
  return out;
}

// Trims and removes one matching pair of outer quotes; "'x" or "\"x'" stay as they are.
QString unquote(QString v) {
  v = v.trimmed();
  if (v.size() >= 2 && ((v.front() == u'"' && v.back() == u'"') || (v.front() == u'\'' && v.back() == u'\'')))
    v = v.mid(1, v.size() - 2);
  return v;
}

// Cursor at_ moves over toks_. text_ is a reference, so the text passed in must outlive the
// Parser, as parseInto's argument does.
class Parser {
public:
  Parser(const QString &text, QString file) : text_(text), toks_(tokenize(text)), file_(std::move(file)) {}

  struct Item {
    QStringList names;
    int line = 0;
    QList<TnsNode> groups;
    QString word;          // a plain value (IFILE = path)
    QString source;
  };

  // Reads the next top-level item; false at the end of the text.
  bool next(Item &item, QList<TnsNote> &notes) {
    for (;;) {
      const Token &t = peek();
      if (t.type == Tok::End)
        return false;
      // Stray tokens before an alias are noted and skipped; a stray '(' skips its whole group, not
      // just one token.
      if (t.type != Tok::Word) {
        if (t.type == Tok::LParen) {
          note(notes, t.line, tr("별칭 없이 시작하는 괄호가 있어 건너뜁니다."));
          skipGroup();
        } else {
          note(notes, t.line, tr("예상하지 않은 '%1'을(를) 건너뜁니다.").arg(text_.mid(t.pos, 1)));
          ++at_;
        }
        continue;
      }
      // Reset so that word, groups and source from the previous item do not leak into this one.
      item = Item{};
      item.line = t.line;
      item.names << t.text;
      ++at_;
      while (peek().type == Tok::Comma) {
        ++at_;
        if (peek().type != Tok::Word) {
          note(notes, peek().line, tr("',' 다음에 별칭이 없습니다."));
          break;
        }
        item.names << peek().text;
        ++at_;
      }
      // Without '=' the rest of this line and any following lines are dropped until the next entry
      // start.
      if (peek().type != Tok::Eq) {
        note(notes, item.line, tr("'%1' 다음에 '='가 없어 이 줄을 건너뜁니다.").arg(item.names.join(u',')));
        skipToNextEntry(item.line);
        continue;
      }
      ++at_;
      // The value is cut from the raw text between its first and last token on that line, so
      // "IFILE = a b.ora" keeps the inner space. It returns with no groups; parseInto reports that
      // as a missing descriptor unless the name is IFILE.
      if (peek().type == Tok::Word) {
        // A plain value runs to the end of its line.
        const int line = peek().line;
        const qsizetype from = peek().pos;
        qsizetype to = from;
        while (peek().type != Tok::End && peek().line == line && peek().type != Tok::LParen &&
               peek().type != Tok::RParen) {
          to = peek().end;
          ++at_;
        }
        item.word = unquote(text_.mid(from, to - from));
        return true;
      }
      // notes.back() is the note just appended. at_ is not advanced, so the next loop turn handles
      // this token: it reports and skips an '=', and returns false at End.
      if (peek().type != Tok::LParen) {
        note(notes, item.line, tr("'%1'에 값이 없습니다.").arg(item.names.join(u',')));
        notes.back().aliases = item.names;
        continue;
      }
      const qsizetype from = peek().pos;
      bool ok = true;
      bool first = true;
      // Several top-level groups may follow the '='. The first is always read; later ones stop at
      // an entry start, but a '(' in column 0 does not end the descriptor.
      while (peek().type == Tok::LParen && (first || !startsEntry(at_))) {
        first = false;
        TnsNode node;
        if (!parseNode(node)) {
          ok = false;
          break;
        }
        item.groups.append(std::move(node));
      }
      // Parsing resumes at the token where parseNode stopped, which may already be the next entry
      // because parseNode refuses entry starts. At End the reported line is the last line of the
      // text.
      if (!ok) {
        note(notes, item.line,
             tr("'%1'의 연결 설명자를 읽을 수 없어 이 항목을 건너뜁니다 (%2행: 괄호 또는 '='가 맞지 않음).")
                 .arg(item.names.join(u','))
                 .arg(peek().type == Tok::End ? toks_.back().line : peek().line));
        notes.back().aliases = item.names;
        continue;
      }
      // Covers the first '(' through the last consumed ')' as written, including inner whitespace
      // and '#' comments.
      item.source = text_.mid(from, toks_[at_ - 1].end - from);
      return true;
    }
  }

private:
  const Token &peek() const { return toks_[at_]; }

  void note(QList<TnsNote> &notes, int line, const QString &msg) {
    notes.append(TnsNote{file_, line, msg});
  }

  // A word in the first column followed by '=' or ',' starts an entry.
  bool startsEntry(qsizetype i) const {
    // Reading toks_[i + 1] stays in range: that read is reached only when toks_[i] is a Word, and
    // a Word is never the last token.
    const Token &t = toks_[i];
    if (t.type == Tok::LParen && t.col == 0) {
      // Parentheses in the first column are tolerated inside a descriptor.
      return false;
    }
    if (t.type != Tok::Word || t.col != 0)
      return false;
    const Tok nt = toks_[i + 1].type;
    return nt == Tok::Eq || nt == Tok::Comma;
  }

  // Skips the rest of the given line first, then every token up to an entry start or End.
  void skipToNextEntry(int line) {
    while (peek().type != Tok::End && (peek().line == line || !startsEntry(at_)))
      ++at_;
  }

  // Consumes balanced parentheses, but stops early at an entry start so an unclosed '(' does not
  // swallow the entries after it: in "(A=(B=1)" followed by "X = ..." in column 0, depth is still
  // 1 when X is reached.
  void skipGroup() {
    int depth = 0;
    do {
      const Tok t = peek().type;
      if (t == Tok::End)
        return;
      if (t == Tok::LParen)
        ++depth;
      else if (t == Tok::RParen)
        --depth;
      ++at_;
    } while (depth > 0 && !startsEntry(at_));
  }

  // "(" NAME "=" ( value | node+ ) ")"
  bool parseNode(TnsNode &node) {
    const Token &open = peek();
    node.line = open.line;
    ++at_;
    if (peek().type != Tok::Word)
      return false;
    node.name = peek().text.toUpper();
    ++at_;
    if (peek().type != Tok::Eq)
      return false;
    ++at_;
    // Children must follow the '=' directly; a mix like "(A=(B=1) x)" fails at the closing check
    // because a Word stands where ')' is expected.
    if (peek().type == Tok::LParen) {
      while (peek().type == Tok::LParen) {
        TnsNode child;
        if (!parseNode(child))
          return false;
        node.children.append(std::move(child));
      }
    } else {
      const qsizetype from = peek().pos;
      qsizetype to = from;
      while (peek().type != Tok::RParen) {
        if (peek().type == Tok::End || peek().type == Tok::LParen || startsEntry(at_))
          return false;
        to = peek().end;
        ++at_;
      }
      node.value = unquote(text_.mid(from, to - from));
    }
    if (peek().type != Tok::RParen)
      return false;
    ++at_;
    return true;
  }

  const QString &text_;
  QList<Token> toks_;
  QString file_;
  qsizetype at_ = 0;
};

// Addresses are appended in file order, recursing through ADDRESS_LIST. An address with a bad port
// is dropped with a note, and one with no PORT keeps TnsAddress's 1521. A later CONNECT_DATA
// overwrites an earlier one, and other names are ignored.
void collectAddresses(const TnsNode &n, TnsDescription &d, QList<TnsNote> &notes, const QString &file) {
  for (const TnsNode &c : n.children) {
    if (c.name == QLatin1String("ADDRESS")) {
      TnsAddress a;
      a.protocol = c.childValue(QStringLiteral("PROTOCOL")).toUpper();
      a.host = c.childValue(QStringLiteral("HOST"));
      const QString port = c.childValue(QStringLiteral("PORT"));
      if (!port.isEmpty()) {
        bool ok = false;
        const int p = port.toInt(&ok);
        if (!ok || p <= 0 || p > 65535) {
          notes.append(TnsNote{file, c.line, tr("포트 '%1'이(가) 올바르지 않습니다.").arg(port)});
          continue;
        }
        a.port = p;
      }
      d.addresses.append(a);
    } else if (c.name == QLatin1String("ADDRESS_LIST")) {
      collectAddresses(c, d, notes, file);
    } else if (c.name == QLatin1String("CONNECT_DATA")) {
      d.serviceName = c.childValue(QStringLiteral("SERVICE_NAME"));
      d.sid = c.childValue(QStringLiteral("SID"));
      d.server = c.childValue(QStringLiteral("SERVER")).toUpper();
      d.instanceName = c.childValue(QStringLiteral("INSTANCE_NAME"));
    }
  }
}

// A DESCRIPTION_LIST yields one description per DESCRIPTION child. Other top-level nodes are
// gathered into one implicit description, which is kept only if it has an address, a service or a
// SID.
QList<TnsDescription> describe(const QList<TnsNode> &groups, QList<TnsNote> &notes, const QString &file) {
  QList<TnsDescription> out;
  TnsNode implicit; // ADDRESS/CONNECT_DATA written without a DESCRIPTION around them
  for (const TnsNode &g : groups) {
    if (g.name == QLatin1String("DESCRIPTION_LIST")) {
      for (const TnsNode *d : g.childrenNamed(QStringLiteral("DESCRIPTION"))) {
        TnsDescription td;
        collectAddresses(*d, td, notes, file);
        out.append(td);
      }
    } else if (g.name == QLatin1String("DESCRIPTION")) {
      TnsDescription td;
      collectAddresses(g, td, notes, file);
      out.append(td);
    } else {
      implicit.children.append(g);
    }
  }
  if (!implicit.children.isEmpty()) {
    TnsDescription td;
    collectAddresses(implicit, td, notes, file);
    if (!td.addresses.isEmpty() || !td.serviceName.isEmpty() || !td.sid.isEmpty())
      out.append(td);
  }
  return out;
}

// Strict UTF-8 first; on any decoding error the bytes are reread as Latin-1, which accepts every
// byte value.
QString decodeFile(const QByteArray &data) {
  QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
  QString s = utf8.decode(data);
  if (!utf8.hasError())
    return s;
  return QString::fromLatin1(data);
}

} // namespace

// Returns a pointer into children, valid only while that list is unchanged.
const TnsNode *TnsNode::child(const QString &n) const {
  for (const TnsNode &c : children)
    if (c.name.compare(n, Qt::CaseInsensitive) == 0)
      return &c;
  return nullptr;
}

QList<const TnsNode *> TnsNode::childrenNamed(const QString &n) const {
  QList<const TnsNode *> out;
  for (const TnsNode &c : children)
    if (c.name.compare(n, Qt::CaseInsensitive) == 0)
      out.append(&c);
  return out;
}

QString TnsNode::childValue(const QString &n) const {
  const TnsNode *c = child(n);
  return c ? c->value : QString();
}

// value is written only for a leaf, and no spaces are added: "(ADDRESS=(HOST=h)(PORT=1))".
QString TnsNode::toText() const {
  QString out = u'(' + name + u'=';
  if (children.isEmpty())
    out += value;
  for (const TnsNode &c : children)
    out += c.toText();
  return out + u')';
}

QString TnsEntry::descriptor() const {
  QString out;
  for (const TnsNode &n : value)
    out += n.toText();
  return out;
}

// Skips descriptions whose addresses are all non-TCP (IPC, for example) or have no host.
const TnsDescription *TnsEntry::firstUsable() const {
  for (const TnsDescription &d : descriptions)
    for (const TnsAddress &a : d.addresses)
      if (a.isNetwork() && !a.host.isEmpty())
        return &d;
  return nullptr;
}

// Only the file name is shown; a note with no file (from parse() without a fileName) shows
// "tnsnames.ora".
QString TnsNote::toString() const {
  QString where = QFileInfo(file).fileName();
  if (where.isEmpty())
    where = QStringLiteral("tnsnames.ora");
  return QStringLiteral("%1:%2: %3").arg(where).arg(line).arg(message);
}

// The top file has an empty "from", so a note that it is missing or unreadable names the path
// itself.
TnsNames TnsNames::readFile(const QString &path, int maxDepth) {
  TnsNames t;
  QStringList stack;
  t.readInto(path, 0, maxDepth, stack, {}, 0);
  return t;
}

// The stack is seeded with the given file's absolute path, so an IFILE naming that path is treated
// as already being read.
TnsNames TnsNames::parse(const QString &text, const QString &fileName, const QString &baseDir, int maxDepth) {
  TnsNames t;
  QStringList stack;
  if (!fileName.isEmpty())
    stack << QFileInfo(fileName).absoluteFilePath();
  t.parseInto(text, fileName, baseDir, 0, maxDepth, stack);
  return t;
}

// The checks run in order: existence, cycle, depth, open. Depth starts at 0 for the top file and
// grows by 1 per IFILE, so with maxDepth 8 a file at depth 9 is skipped. Only ancestors are on the
// stack, so two siblings may include the same file.
void TnsNames::readInto(const QString &path, int depth, int maxDepth, QStringList &stack,
                        const QString &from, int fromLine) {
  const QFileInfo fi(path);
  const QString canonical = fi.canonicalFilePath();
  if (canonical.isEmpty() || !fi.isFile()) {
    notes_.append(TnsNote{from.isEmpty() ? path : from, fromLine,
                          tr("이름 파일 '%1'이(가) 없습니다.").arg(path)});
    return;
  }
  if (stack.contains(canonical)) {
    notes_.append(TnsNote{from, fromLine, tr("IFILE '%1'은(는) 이미 읽는 중인 파일이라 건너뜁니다 (순환 포함).").arg(path)});
    return;
  }
  if (depth > maxDepth) {
    notes_.append(TnsNote{from, fromLine, tr("IFILE '%1'은(는) 포함 단계가 너무 깊어 건너뜁니다.").arg(path)});
    return;
  }
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) {
    notes_.append(TnsNote{from.isEmpty() ? path : from, fromLine,
                          tr("이름 파일 '%1'을(를) 읽을 수 없습니다: %2").arg(path, f.errorString())});
    return;
  }
  // A names file is a few kilobytes; anything huge is not one.
  const QByteArray data = f.read(8 * 1024 * 1024);
  files_ << fi.absoluteFilePath();
  stack << canonical;
  // The push before parsing and the pop after it keep the stack equal to the chain of files being
  // read right now.
  parseInto(decodeFile(data), fi.absoluteFilePath(), fi.absolutePath(), depth, maxDepth, stack);
  stack.removeLast();
}

void TnsNames::parseInto(const QString &text, const QString &file, const QString &baseDir, int depth,
                         int maxDepth, QStringList &stack) {
  Parser p(text, file);
  Parser::Item item;
  while (p.next(item, notes_)) {
    // IFILE counts only when it is the sole name; "IFILE, X = ..." is parsed as an ordinary entry.
    if (item.names.size() == 1 && item.names.front().compare(QLatin1String("IFILE"), Qt::CaseInsensitive) == 0) {
      if (item.word.isEmpty()) {
        notes_.append(TnsNote{file, item.line, tr("IFILE에 파일 이름이 없습니다.")});
        continue;
      }
      QString target = item.word;
      // A relative path with an empty baseDir (parse()'s default) stays relative and resolves
      // against the process's current directory.
      if (QFileInfo(target).isRelative() && !baseDir.isEmpty())
        target = QDir(baseDir).filePath(target);
      readInto(target, depth + 1, maxDepth, stack, file, item.line);
      continue;
    }
    if (item.groups.isEmpty()) {
      notes_.append(TnsNote{file, item.line, tr("'%1'에 연결 설명자가 없습니다.").arg(item.names.join(u',')),
                            item.names});
      continue;
    }
    TnsEntry e;
    e.value = item.groups;
    e.sourceText = item.source;
    e.file = file;
    e.line = item.line;
    e.descriptions = describe(item.groups, notes_, file);
    // One entry per alias, each a copy of the same descriptor, and each passes separately through
    // addEntry's duplicate check.
    for (const QString &name : item.names) {
      e.alias = name;
      addEntry(e);
    }
  }
}

// The first definition wins across all files read, includes too. The note names the earlier line
// but not the earlier file.
void TnsNames::addEntry(TnsEntry e) {
  for (const TnsEntry &x : entries_) {
    if (x.alias.compare(e.alias, Qt::CaseInsensitive) == 0) {
      notes_.append(TnsNote{e.file, e.line,
                            tr("별칭 '%1'은(는) %2행에 이미 있어 이 정의는 쓰지 않습니다.").arg(e.alias).arg(x.line)});
      return;
    }
  }
  entries_.append(std::move(e));
}

QStringList TnsNames::aliases() const {
  QStringList out;
  for (const TnsEntry &e : entries_)
    out << e.alias;
  return out;
}

// Candidates are tried in order and the first match wins: "ORCL" with domain "corp" tries ORCL,
// then ORCL.corp, then ORCL.WORLD. A name containing '.' is tried only as written.
const TnsEntry *TnsNames::find(const QString &alias, const QString &defaultDomain) const {
  const QString a = alias.trimmed();
  if (a.isEmpty())
    return nullptr;
  QStringList candidates{a};
  if (!a.contains(u'.')) {
    if (!defaultDomain.isEmpty())
      candidates << a + u'.' + defaultDomain;
    candidates << a + QStringLiteral(".WORLD");
  }
  for (const QString &c : candidates)
    for (const TnsEntry &e : entries_)
      if (e.alias.compare(c, Qt::CaseInsensitive) == 0)
        return &e;
  return nullptr;
}

// ---------------------------------------------------------------------------

QString DirectTarget::sidField() const {
  // A service name takes precedence over a SID when both are set.
  return serviceName.isEmpty() ? sid : QStringLiteral("SN=") + serviceName;
}

// Easy connect is used only for a service, with an IPv6 host bracketed: host "db", port 1521,
// service "PDB" gives "//db:1521/PDB". A SID gives a full descriptor, and there the host is not
// bracketed.
QString DirectTarget::connectIdentifier() const {
  const QString h = host.contains(u':') ? u'[' + host + u']' : host;
  if (!serviceName.isEmpty())
    return QStringLiteral("//") + h + u':' + QString::number(port) + u'/' + serviceName;
  return QStringLiteral("(DESCRIPTION=(ADDRESS=(PROTOCOL=TCP)(HOST=%1)(PORT=%2))(CONNECT_DATA=(SID=%3)))")
      .arg(host)
      .arg(port)
      .arg(sid);
}

// Example: host "db", port 1521, service "svc" gives "db:1521:SN=svc".
QString DirectTarget::serverText() const {
  const QString h = host.contains(u':') ? u'[' + host + u']' : host;
  return h + u':' + QString::number(port) + u':' + sidField();
}

namespace {

// Trims the text first; *port is left untouched on failure.
bool parsePort(const QString &text, int *port) {
  bool ok = false;
  const int p = text.trimmed().toInt(&ok);
  if (!ok || p <= 0 || p > 65535)
    return false;
  *port = p;
  return true;
}

// Rejects whitespace and characters that have meaning in descriptor or easy-connect syntax. ':' is
// allowed, so an IPv6 address passes.
bool validHost(const QString &h) {
  if (h.isEmpty())
    return false;
  for (QChar c : h)
    if (c.isSpace() || c == u'(' || c == u')' || c == u'=' || c == u',' || c == u'/' || c == u'@')
      return false;
  return true;
}

} // namespace

// An empty port field keeps 1521. A SID field of "SN=svc" or "/svc" sets the service; any other
// text becomes the SID.
std::optional<DirectTarget> DirectTarget::fromFields(const QString &hostText, const QString &portText,
                                                     const QString &sidText, QString *error) {
  const QString host = hostText.trimmed();
  // An easy-connect text pasted into the server field carries everything.
  if ((host.contains(u'/') || host.count(u':') >= 2 || (host.contains(u':') && !host.startsWith(u'['))) &&
      sidText.trimmed().isEmpty())
    return parse(host, error);
  DirectTarget t;
  t.host = host;
  if (t.host.startsWith(u'[') && t.host.endsWith(u']'))
    t.host = t.host.mid(1, t.host.size() - 2);
  if (!validHost(t.host) && !t.host.contains(u':')) {
    if (error)
      *error = tr("서버 이름이 비어 있거나 올바르지 않습니다.");
    return std::nullopt;
  }
  if (!portText.trimmed().isEmpty() && !parsePort(portText, &t.port)) {
    if (error)
      *error = tr("포트 '%1'이(가) 올바르지 않습니다 (1~65535).").arg(portText.trimmed());
    return std::nullopt;
  }
  const QString sid = sidText.trimmed();
  if (sid.startsWith(QLatin1String("SN="), Qt::CaseInsensitive))
    t.serviceName = sid.mid(3).trimmed();
  else if (sid.startsWith(u'/'))
    t.serviceName = sid.mid(1).trimmed();
  else
    t.sid = sid;
  if (t.sid.isEmpty() && t.serviceName.isEmpty()) {
    if (error)
      *error = tr("SID 또는 서비스 이름(SN=서비스)을 입력하세요.");
    return std::nullopt;
  }
  return t;
}

// Example: "//db:1521/svc:dedicated" loses its "//", splits at the first '/' into "db:1521" and
// "svc:dedicated", and keeps service "svc". "db:1521:SN=svc" splits into three colon parts and
// gives service "svc"; "db:1521" has only two parts and fails.
std::optional<DirectTarget> DirectTarget::parse(const QString &input, QString *error) {
  auto fail = [&](const QString &m) -> std::optional<DirectTarget> {
    if (error)
      *error = m;
    return std::nullopt;
  };
  QString s = input.trimmed();
  if (s.startsWith(QLatin1String("//")))
    s = s.mid(2);
  if (s.isEmpty())
    return fail(tr("연결할 서버를 입력하세요."));
  DirectTarget t;
  QString hostPort;
  QString rest;
  const qsizetype slash = s.indexOf(u'/');
  if (slash >= 0) {
    hostPort = s.left(slash);
    rest = s.mid(slash + 1);
    // service[:server][/instance]
    QString svc = rest.section(u'/', 0, 0);
    svc = svc.section(u':', 0, 0).trimmed();
    if (svc.isEmpty())
      return fail(tr("'%1'에 서비스 이름이 없습니다.").arg(input.trimmed()));
    t.serviceName = svc;
  } else {
    // host:port:SID (the SID part may be "SN=service")
    if (s.startsWith(u'[')) {
      const qsizetype close = s.indexOf(u']');
      if (close < 0)
        return fail(tr("'%1'의 주소가 올바르지 않습니다.").arg(input.trimmed()));
      // For "[::1]:1521:ORCL": close is 4, and mid(close + 2) skips "]:" to leave "1521:ORCL", so
      // hostPort is "[::1]:1521" and rest is "ORCL".
      const QStringList parts = s.mid(close + 2).split(u':');
      hostPort = s.left(close + 1) + (parts.isEmpty() ? QString() : u':' + parts.front());
      rest = parts.mid(1).join(u':');
    } else {
      const QStringList parts = s.split(u':');
      if (parts.size() < 3)
        return fail(tr("'%1'은(는) 호스트:포트:SID, 호스트:포트/서비스, 호스트/서비스 중 어느 형식도 아닙니다.")
                        .arg(input.trimmed()));
      hostPort = parts[0] + u':' + parts[1];
      rest = parts.mid(2).join(u':');
    }
    rest = rest.trimmed();
    if (rest.startsWith(QLatin1String("SN="), Qt::CaseInsensitive))
      t.serviceName = rest.mid(3).trimmed();
    else
      t.sid = rest;
    if (t.sid.isEmpty() && t.serviceName.isEmpty())
      return fail(tr("SID 또는 서비스 이름(SN=서비스)을 입력하세요."));
  }
  // host, host:port, [v6], [v6]:port
  QString portText;
  // A bracketed host is taken verbatim from inside the brackets and skips validHost(); otherwise
  // the host ends at the first ':'. "db" alone (from "db/svc") has no port text and keeps 1521.
  if (hostPort.startsWith(u'[')) {
    const qsizetype close = hostPort.indexOf(u']');
    if (close < 0)
      return fail(tr("'%1'의 주소가 올바르지 않습니다.").arg(input.trimmed()));
    t.host = hostPort.mid(1, close - 1);
    if (hostPort.size() > close + 1) {
      if (hostPort[close + 1] != u':')
        return fail(tr("'%1'의 주소가 올바르지 않습니다.").arg(input.trimmed()));
      portText = hostPort.mid(close + 2);
    }
  } else {
    const qsizetype colon = hostPort.indexOf(u':');
    t.host = colon < 0 ? hostPort : hostPort.left(colon);
    if (colon >= 0)
      portText = hostPort.mid(colon + 1);
  }
  t.host = t.host.trimmed();
  if (t.host.isEmpty() || (!validHost(t.host) && !hostPort.startsWith(u'[')))
    return fail(tr("'%1'에 서버 이름이 없거나 올바르지 않습니다.").arg(input.trimmed()));
  if (!portText.isEmpty() && !parsePort(portText, &t.port))
    return fail(tr("포트 '%1'이(가) 올바르지 않습니다 (1~65535).").arg(portText));
  return t;
}

// A non-null firstUsable() guarantees the loop finds an address, so host and port come from that
// description's first TCP/TCPS address. The SID is used only when there is no service name.
std::optional<DirectTarget> DirectTarget::fromEntry(const TnsEntry &entry, QString *error) {
  const TnsDescription *d = entry.firstUsable();
  if (!d) {
    if (error)
      *error = tr("별칭 '%1'에 TCP 주소가 없습니다.").arg(entry.alias);
    return std::nullopt;
  }
  DirectTarget t;
  for (const TnsAddress &a : d->addresses) {
    if (a.isNetwork() && !a.host.isEmpty()) {
      t.host = a.host;
      t.port = a.port;
      break;
    }
  }
  t.serviceName = d->serviceName;
  if (t.serviceName.isEmpty())
    t.sid = d->sid;
  if (t.sid.isEmpty() && t.serviceName.isEmpty()) {
    if (error)
      *error = tr("별칭 '%1'에 SERVICE_NAME 또는 SID가 없습니다.").arg(entry.alias);
    return std::nullopt;
  }
  return t;
}

} // namespace quarn
