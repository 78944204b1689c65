if(TARGET quarn_dba_core)
  quarn_add_test(NAME test_session_rules SOURCES sessions/test_session_rules.cpp LIBS quarn_dba_core)
endif()
# The session manager window on the embedded database, and a DBA's walk
# through the main window (QUARN_SCREENSHOT_DIR set: pictures of each step).
if(TARGET quarn_dba AND TARGET quarn_app)
  quarn_add_test(NAME test_dba_walkthrough SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_dba_walkthrough.cpp LIBS quarn_app quarn_db_drivers)
endif()
if(TARGET quarn_dba_core)
  quarn_add_test(NAME test_model_rows SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_model_rows.cpp LIBS quarn_dba_core)
endif()
if(TARGET quarn_dba AND TARGET quarn_db_drivers)
  quarn_add_test(NAME test_session_manager SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_session_manager.cpp
    ${PROJECT_SOURCE_DIR}/tests/db/embedded/embedded_fixture.h LIBS quarn_dba quarn_db_drivers)
endif()
