#pragma once
// How the dictionary's view definitions are written down, shared by the files
// that hold them (one file per area: catalogue, sessions, storage, ...).

#include <span>

namespace quarn::embedded {

// Column shorthand: V30 VARCHAR2(30), N NUMBER, D DATE, L LONG, R16 RAW(16), C1 CHAR(1), T TIMESTAMP(6), CL CLOB
struct ViewDef {
  const char *name;
  const char *cols;
  const char *sql;
  const char *ownerCol;  // column holding the owner (USER_ variant filters it), "" none
  const char *userDrop;  // columns the USER_ variant leaves out; "-" no USER_ variant
  bool dba;              // also a DBA_ variant
  const char *comment;
};

// The views of each area, listed in SysViews.cpp's build().
// (Add a declaration here for a new area's file, e.g. std::span<const ViewDef> sessionViews();)
std::span<const ViewDef> storageViews();
std::span<const ViewDef> instanceViews();

// The comment DICT_COLUMNS and ALL_COL_COMMENTS show for a column of a
// dictionary view ("" when none is known).
const char *dictionaryColumnComment(const char *view, const char *column);
std::span<const ViewDef> workloadViews();
std::span<const ViewDef> metricViews();
std::span<const ViewDef> entityMetricViews();
std::span<const ViewDef> sessionViews(); // SysViewsSessions.cpp
std::span<const ViewDef> securityViews();
std::span<const ViewDef> engineWorkViews(); // SysViewsEngineWork.cpp

} // namespace quarn::embedded
