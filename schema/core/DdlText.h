#pragma once
// Pieces of the generated script text: line ends, statement headers, name
// quoting and column padding. Kept apart from the generator so that the
// layout rules are testable on their own.

#include <QString>

namespace quarn::DdlText {

// Scripts end their lines with a single carriage return.
inline constexpr QChar Cr = QLatin1Char('\r');
inline QString cr2() { return QStringLiteral("\r\r"); }

// "/* " + label + " Quarn V1.0 */ "
QString header(const QString &label);
// "/* " + label + "(" + name + ") Quarn V1.0 */ "; name is made safe for a comment.
QString namedHeader(const QString &label, const QString &name);

// Whether a dictionary name can be written without quotes: an upper-case
// letter, then upper-case letters, digits, '_', '$' or '#', at most 128
// characters, and not a reserved word.
bool isPlainName(const QString &name);
bool isReservedWord(const QString &upperWord);
// The name as it must be written in DDL: plain names as they are, any other
// name in double quotes.
QString name(const QString &dictionaryName);
// owner + "." + name, each written as by name().
QString qualified(const QString &owner, const QString &name);
// Always double-quoted (the synonym target and the link name are written so).
QString quoted(const QString &dictionaryName);

// Text inside single quotes with every quote doubled.
QString literal(const QString &text);

// Width of a name in the Korean ANSI code page: ASCII one byte, anything
// else two.
int ansiWidth(const QString &text);
// Blanks that pad text to width positions counted by ansiWidth (none when
// it is already that wide).
QString padAnsi(const QString &text, int width);
// Blanks that pad text to width characters.
QString padChars(const QString &text, int width);

// Removes trailing blanks, tabs, line ends and NUL characters.
QString chopTrailingSpace(const QString &text);

// "-- " + subject + ": " + message, every further message line again
// commented. What a routine returns instead of a script it could not build.
QString errorComment(const QString &subject, const QString &message);

// The first whole number in a server version text ("Oracle Database 19c ..."
// gives 19, "Oracle9i ... Release 9.2.0" gives 9); 0 when there is none.
int serverMajorVersion(const QString &versionText);

// Compares two integer texts as numbers ("-12" < "3"); texts that are not
// integers compare as 0.
int compareIntegers(const QString &a, const QString &b);

} // namespace quarn::DdlText
