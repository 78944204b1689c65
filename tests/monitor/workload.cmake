# The workload repository of the embedded database: snapshots, settings,
# reports and ADDM tasks through DBMS_WORKLOAD_REPOSITORY and DBMS_ADVISOR.
if(TARGET quarn_db_drivers AND TARGET quarn_db_embedded)
  quarn_add_test(NAME test_workload_repository SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_workload_repository.cpp
                 LIBS quarn_db_drivers quarn_db_embedded)
endif()
