# The storage manager and the database information window: their arithmetic,
# their queries on the embedded database, and the windows themselves.
if(TARGET quarn_dba_core)
  quarn_add_test(NAME test_dba_storage_core SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_dba_storage_core.cpp LIBS quarn_dba_core)
endif()
if(TARGET quarn_dba_core AND TARGET quarn_db_drivers)
  quarn_add_test(NAME test_dba_storage_embedded SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_dba_storage_embedded.cpp LIBS quarn_dba_core quarn_db_drivers)
endif()
if(TARGET quarn_dba AND TARGET quarn_db_drivers)
  quarn_add_test(NAME test_storage_windows SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_storage_windows.cpp LIBS quarn_dba quarn_db_drivers)
endif()
