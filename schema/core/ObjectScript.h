#pragma once
// One entry point over the DDL routines: the script of any object by its
// type, the types an object name stands for, and the statements a generated
// script consists of (to run it again).

#include "schema/core/DdlGenerator.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace quarn {

// Object types the routines cover, as ALL_OBJECTS names them, plus
// "CONSTRAINT" (constraints are not objects of their own there).
QStringList scriptableObjectTypes();

// Types of owner.name in ALL_OBJECTS (through the context's link), most
// useful first: TABLE, VIEW, MATERIALIZED VIEW, ... PACKAGE before PACKAGE
// BODY. Throws DbException when the dictionary query fails.
QStringList objectTypesOf(const DdlContext &ctx, const QString &owner, const QString &name);

// The script of one object. Tables and views take options; PACKAGE gives the
// package declaration and its body. An unknown type gives a comment saying so.
QString MakeObjectScript(const DdlContext &ctx, const QString &owner, const QString &name,
                         const QString &objectType, const ScriptOptions &options);

// The statements of a generated script in order, ready to send: header and
// failure comments removed, line ends turned into LF, the terminating ";"
// dropped except after PL/SQL units (which keep the "END;" of their block). Statements follow each other
// after an empty line and start with a header comment, "GRANT " or
// "COMMENT ON ".
struct GeneratedStatement {
  QString header;      // the header comment line, "" for grants and comments
  QString text;
  bool plsql = false;
};
QList<GeneratedStatement> splitGeneratedScript(const QString &script);

} // namespace quarn
