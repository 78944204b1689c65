# The workload window's statements run against the embedded database, and
# its text handling (intervals, report files).
if(TARGET quarn_monitor_core AND TARGET quarn_db_drivers)
  quarn_add_test(NAME test_awr_statements SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_awr_statements.cpp LIBS quarn_monitor_core quarn_db_drivers)
endif()
if(TARGET quarn_monitor AND TARGET quarn_db_drivers AND EXISTS ${PROJECT_SOURCE_DIR}/db/embedded/EmbeddedDriver.h)
  quarn_add_test(NAME test_awr_window SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_awr_window.cpp LIBS quarn_monitor quarn_db_drivers quarn_db_embedded)
endif()
