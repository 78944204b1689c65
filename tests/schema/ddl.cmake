# DDL script generator: exact script texts against a scripted dictionary, and
# the round trip through the embedded database.
if(TARGET quarn_schema_core)
  quarn_add_test(NAME test_ddl_text
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_ddl_text.cpp ${CMAKE_CURRENT_LIST_DIR}/FakeDictionary.cpp
            ${CMAKE_CURRENT_LIST_DIR}/FakeDictionary.h
    LIBS quarn_schema_core)
  if(TARGET quarn_db_drivers AND EXISTS ${PROJECT_SOURCE_DIR}/db/embedded/EmbeddedDriver.h)
    quarn_add_test(NAME test_ddl_roundtrip
      SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_ddl_roundtrip.cpp
      LIBS quarn_schema_core quarn_db_drivers)
  endif()
endif()
# quarn-sql --ddl, run as a program against an embedded database file.
if(TARGET quarn-sql AND TARGET quarn_schema_core)
  quarn_add_test(NAME test_ddl_tool SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_ddl_tool.cpp LIBS Qt6::Core)
  target_compile_definitions(test_ddl_tool PRIVATE QUARN_SQL_PATH="$<TARGET_FILE:quarn-sql>")
  add_dependencies(test_ddl_tool quarn-sql)
endif()
