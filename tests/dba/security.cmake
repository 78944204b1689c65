# Security manager: statement builders and grant trees over tables of cases,
# and its dictionary queries against the embedded database.
if(TARGET quarn_dba_core)
  quarn_add_test(NAME test_security_statements SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_security_statements.cpp LIBS quarn_dba_core)
  if(TARGET quarn_db_drivers)
    quarn_add_test(NAME test_security_queries
      SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_security_queries.cpp ${PROJECT_SOURCE_DIR}/tests/db/embedded/embedded_fixture.h
      LIBS quarn_dba_core quarn_db_drivers)
  endif()
endif()
if(TARGET quarn_dba AND EXISTS ${CMAKE_CURRENT_LIST_DIR}/test_security_manager.cpp)
  quarn_add_test(NAME test_security_manager SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_security_manager.cpp
    ${PROJECT_SOURCE_DIR}/tests/db/embedded/embedded_fixture.h LIBS quarn_dba quarn_db_drivers)
endif()
