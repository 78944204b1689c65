quarn_add_test(NAME test_sql_formatter SOURCES test_sql_formatter.cpp LIBS quarn_workbench_core)
quarn_add_test(NAME test_sql_formatter_cli SOURCES test_sql_formatter_cli.cpp LIBS quarn_workbench_core)
target_compile_definitions(test_sql_formatter_cli PRIVATE QUARN_SQL_PROGRAM="$<TARGET_FILE:quarn-sql>")
add_dependencies(test_sql_formatter_cli quarn-sql)
