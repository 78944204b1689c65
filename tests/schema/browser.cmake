# The object browser window on the embedded sample database.
if(TARGET quarn_schema AND TARGET quarn_db_drivers AND EXISTS ${PROJECT_SOURCE_DIR}/db/embedded/EmbeddedDriver.h)
  quarn_add_test(NAME test_object_browser SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_object_browser.cpp LIBS quarn_schema quarn_db_drivers)
endif()
if(TARGET quarn_schema_core)
  quarn_add_test(NAME test_property_edits SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_property_edits.cpp LIBS quarn_schema_core)
endif()
