# The result grid: command logic, number formats, applying edits, the model.
quarn_add_test(NAME test_grid_commands SOURCES test_grid_commands.cpp LIBS quarn_grid_core)
quarn_add_test(NAME test_result_grid SOURCES test_result_grid.cpp FakeResultDriver.h LIBS quarn_grid)
