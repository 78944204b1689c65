#pragma once
// Definitions of the SYS dictionary and dynamic performance views as SQLite
// views over the Q$ tables, with Oracle's column names and types.

#include <QString>
#include <vector>

namespace quarn::embedded {

struct SysViewColumn {
  QString name;
  QString dataType;
  int dataLength = 0;
  int precision = -1;
  int scale = -1;
  int charLength = 0;
  QString charUsed;
  QString comment;
};

struct SysViewDef {
  QString name;
  std::vector<SysViewColumn> columns;
  QString sql;
  QString comment;
};

const std::vector<SysViewDef> &sysViewDefinitions();
// Bumped whenever a definition changes so that existing files get the new views.
int sysViewDefinitionsVersion();

} // namespace quarn::embedded
