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
# The same window tests through the "net" driver and an in-process listener.
if(TARGET quarn_db_net AND TARGET quarn_db_embedded)
  target_link_libraries(test_sqlwindow_tools PRIVATE quarn_db_net quarn_db_embedded)
  target_compile_definitions(test_sqlwindow_tools PRIVATE QUARN_SQLTOOLS_NET=1)
  add_test(NAME test_sqlwindow_tools_net COMMAND test_sqlwindow_tools)
  set_tests_properties(test_sqlwindow_tools_net PROPERTIES TIMEOUT 300
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QUARN_TEST_TMP=${CMAKE_BINARY_DIR}/testtmp;QUARN_SQLTOOLS_DRIVER=net")
endif()
quarn_add_test(NAME test_plan_view SOURCES test_plan_view.cpp LIBS quarn_workbench_core)
# Reading a workbook into the table behind a result.
quarn_add_test(NAME test_sqlwindow_import SOURCES test_sqlwindow_import.cpp LIBS quarn_workbench quarn_db_drivers)
# The AWR SQL report of a statement run from the window.
if(TARGET quarn_monitor)
  quarn_add_test(NAME test_sqlwindow_awr SOURCES test_sqlwindow_awr.cpp LIBS quarn_workbench quarn_db_drivers)
endif()
