# The result grid: command logic, number formats, applying edits, the model.
quarn_add_test(NAME test_grid_commands SOURCES test_grid_commands.cpp LIBS quarn_grid_core)
quarn_add_test(NAME test_result_grid SOURCES test_result_grid.cpp FakeResultDriver.h LIBS quarn_grid)
quarn_add_test(NAME test_data_statement SOURCES test_data_statement.cpp LIBS quarn_grid_core)
if(TARGET quarn_db_drivers)
  quarn_add_test(NAME test_table_saver SOURCES test_table_saver.cpp LIBS quarn_grid_core quarn_db_drivers)
endif()
