if(TARGET quarn_workbench_core)
  quarn_add_test(NAME test_sql_formatter SOURCES test_sql_formatter.cpp LIBS quarn_workbench_core)
endif()
