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
