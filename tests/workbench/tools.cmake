# SQL to program code conversion, the SQL builder's statements and the SQL
# help store with its examples run on the embedded database.
quarn_add_test(NAME test_code_converter SOURCES test_code_converter.cpp LIBS quarn_workbench_core)
quarn_add_test(NAME test_sql_builder SOURCES test_sql_builder.cpp LIBS quarn_workbench_core quarn_db_drivers)
quarn_add_test(NAME test_sql_help SOURCES test_sql_help.cpp LIBS quarn_workbench_core quarn_db_drivers)
target_compile_definitions(test_sql_help PRIVATE QUARN_HELP_SOURCE="${PROJECT_SOURCE_DIR}/resources/help/sqlhelp.txt")
quarn_add_test(NAME test_tools_windows SOURCES test_tools_windows.cpp LIBS quarn_workbench quarn_db_drivers)
target_compile_definitions(test_tools_windows PRIVATE QUARN_HELP_SOURCE="${PROJECT_SOURCE_DIR}/resources/help/sqlhelp.txt")
