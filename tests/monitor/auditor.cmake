# The auditor's checks against a reference over a fixture schema on the
# embedded database, and its comment statements.
if(TARGET quarn_monitor_core AND TARGET quarn_db_drivers)
  quarn_add_test(NAME test_auditor_checks SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_auditor_checks.cpp LIBS quarn_monitor_core quarn_db_drivers)
endif()
if(TARGET quarn_monitor AND TARGET quarn_db_drivers AND EXISTS ${PROJECT_SOURCE_DIR}/db/embedded/EmbeddedDriver.h)
  quarn_add_test(NAME test_auditor_tool SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_auditor_tool.cpp LIBS quarn_monitor quarn_db_drivers)
endif()
