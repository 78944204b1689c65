# Main window: session and window registries, shell rules, the main window
# itself driven with sessions that need no database.
if(TARGET quarn_app_core)
  quarn_add_test(NAME test_shell_core
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/mainwindow/test_shell_core.cpp ${CMAKE_CURRENT_LIST_DIR}/mainwindow/FakeSession.h
    LIBS quarn_app_core)
endif()
if(TARGET quarn_app)
  quarn_add_test(NAME test_mainwindow
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/mainwindow/test_mainwindow.cpp ${CMAKE_CURRENT_LIST_DIR}/mainwindow/FakeSession.h
    LIBS quarn_app)
endif()
if(TARGET quarn_app AND TARGET quarn_db_embedded)
  quarn_add_test(NAME test_mainwindow_embedded
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/mainwindow/test_mainwindow_embedded.cpp
    LIBS quarn_app quarn_db_drivers)
endif()
if(TARGET quarn_app AND TARGET quarn_db_embedded)
  quarn_add_test(NAME test_startup_sample
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/mainwindow/test_startup_sample.cpp
    LIBS quarn_app quarn_db_drivers quarn_db_embedded)
endif()
# Renders the README screenshots (not a test): see docs/screenshots/README.md.
if(TARGET quarn_app AND TARGET quarn_db_drivers)
  add_executable(quarn-screenshots ${CMAKE_CURRENT_LIST_DIR}/mainwindow/screenshots_main.cpp)
  target_link_libraries(quarn-screenshots PRIVATE quarn_app quarn_db_drivers)
endif()
