# Main window: session and window registries, shell rules, the main window
# itself driven with sessions that need no database.
quarn_add_test(NAME test_shell_core
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/mainwindow/test_shell_core.cpp ${CMAKE_CURRENT_LIST_DIR}/mainwindow/FakeSession.h
  LIBS quarn_app_core)
quarn_add_test(NAME test_mainwindow
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/mainwindow/test_mainwindow.cpp ${CMAKE_CURRENT_LIST_DIR}/mainwindow/FakeSession.h
  LIBS quarn_app)
quarn_add_test(NAME test_mainwindow_embedded
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/mainwindow/test_mainwindow_embedded.cpp
  LIBS quarn_app quarn_db_drivers)
quarn_add_test(NAME test_startup_sample
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/mainwindow/test_startup_sample.cpp
  LIBS quarn_app quarn_db_drivers quarn_db_embedded)
# Renders the README screenshots (not a test): see docs/screenshots/README.md.
add_executable(quarn-screenshots ${CMAKE_CURRENT_LIST_DIR}/mainwindow/screenshots_main.cpp)
target_link_libraries(quarn-screenshots PRIVATE quarn_app quarn_db_drivers)
