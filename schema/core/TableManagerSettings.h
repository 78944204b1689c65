#pragma once
// The INI keys the table manager reads when it is created, with the default
// each reader assumes. Read through the program's settings (WorkbenchSettings
// reaches the INI file in the program and a private table in tests).

#include <QString>

namespace quarn {

struct TableManagerSettings {
  bool follow = true;            // [TableManager] 연동
  bool primaryKeySort = false;   // [TableManager] PrimaryKeySort
  bool columnComments = true;    // [TableManager] 칼럼설명
  bool numberCommas = true;      // [TableManager] 숫자콤마
  bool countRows = false;        // [TableManager] 건수조회
  int toolButtonPosition = 1;    // [TableManager] 툴버튼위치, 0 left .. 3 bottom, 4 none
  bool columnAutoSize = true;    // [Grid] ColumnAutoSize
  bool cacheUpdateMode = true;   // [General] CacheUpdateMode

  static TableManagerSettings load();
  // The tool-bar position is the one key the window writes itself.
  static void saveToolButtonPosition(int position);
};

} // namespace quarn
