quarn_add_test(NAME test_monitor_core SOURCES test_monitor_core.cpp LIBS quarn_monitor_core)
if(TARGET quarn_monitor)
  quarn_add_test(NAME test_monitor_window SOURCES test_monitor_window.cpp LIBS quarn_monitor quarn_db_drivers quarn_db_embedded)
endif()
# The monitoring windows walked through as a user would (and pictured).
if(TARGET quarn_monitor)
  quarn_add_test(NAME test_monitor_walkthrough SOURCES test_monitor_walkthrough.cpp LIBS quarn_monitor quarn_db_drivers quarn_db_embedded)
endif()
