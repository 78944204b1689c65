#pragma once
// The program's history and saved-SQL stores, opened on first use in the
// data folder (QUARN_DATA_DIR, which start-up points at the program's data
// folder; the per-user data location otherwise). Tests point them at a
// folder of their own with setFolder().

#include "workbench/core/SavedSqlStore.h"
#include "workbench/core/SqlHistoryStore.h"

namespace quarn {

class SqlStores {
public:
  static void setFolder(const QString &folder);   // reopens both stores there
  static QString folder();
  static SqlHistoryStore &history();
  static SavedSqlStore &saved();
};

} // namespace quarn
