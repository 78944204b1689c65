# Settings, INI file, Oracle client discovery, connection stores
# and the connection, settings and SQL*Plus windows.
quarn_add_test(NAME test_ini SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_ini.cpp LIBS quarn_app_core)
quarn_add_test(NAME test_settings SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_settings.cpp LIBS quarn_app_core)
quarn_add_test(NAME test_oraclehome SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_oraclehome.cpp LIBS quarn_app_core)
quarn_add_test(NAME test_connstore SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_connstore.cpp LIBS quarn_app_core)
quarn_add_test(NAME test_connectform SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_connectform.cpp LIBS quarn_app)
quarn_add_test(NAME test_environment SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_environment.cpp LIBS quarn_app)
quarn_add_test(NAME test_oraclehome_sqlplus SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_oraclehome_sqlplus.cpp LIBS quarn_app)
