# SQL window: statement picking, log texts, parameters, key look-up (logic),
# and the window itself against the embedded database.
quarn_add_test(NAME test_statement_extractor SOURCES test_statement_extractor.cpp LIBS quarn_workbench_core)
quarn_add_test(NAME test_sqlwindow_logic SOURCES test_sqlwindow_logic.cpp LIBS quarn_workbench_core)
quarn_add_test(NAME test_sqlwindow SOURCES test_sqlwindow.cpp ../grid/FakeResultDriver.h
               LIBS quarn_workbench quarn_db_drivers)
# History and saved SQL stores; the editor's text commands, PL/SQL kinds.
quarn_add_test(NAME test_sql_history SOURCES test_sql_history.cpp LIBS quarn_workbench_core)
quarn_add_test(NAME test_editor_text SOURCES test_editor_text.cpp LIBS quarn_workbench_core)
quarn_add_test(NAME test_sqlwindow_tools SOURCES test_sqlwindow_tools.cpp LIBS quarn_workbench quarn_db_drivers)
