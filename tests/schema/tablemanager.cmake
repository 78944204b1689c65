# The table manager window and its structure dialogs on the offscreen
# platform with the embedded sample database (QUARN_SCREENSHOT_DIR set: the
# test saves pictures of them there).
if(TARGET quarn_schema AND TARGET quarn_db_drivers AND EXISTS ${PROJECT_SOURCE_DIR}/db/embedded/EmbeddedDriver.h)
  quarn_add_test(NAME test_table_manager SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_table_manager.cpp LIBS quarn_schema quarn_db_drivers)
endif()
