# Settings, INI file, Oracle client discovery, names files, connection stores
# and the connection, settings and SQL*Plus windows.
if(TARGET quarn_app_core)
  quarn_add_test(NAME test_ini SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_ini.cpp LIBS quarn_app_core)
  quarn_add_test(NAME test_settings SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_settings.cpp LIBS quarn_app_core)
endif()
if(TARGET quarn_app_core)
  quarn_add_test(NAME test_tnsnames SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_tnsnames.cpp LIBS quarn_app_core)
  quarn_add_test(NAME test_oraclehome SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_oraclehome.cpp LIBS quarn_app_core)
endif()
if(TARGET quarn_app_core)
  quarn_add_test(NAME test_connstore SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_connstore.cpp LIBS quarn_app_core)
endif()
