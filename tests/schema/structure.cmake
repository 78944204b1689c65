# Table structure commands: the statement builders alone, and their statements
# (with the recycle bin and the table rebuild) on the embedded database.
if(TARGET quarn_schema_core)
  quarn_add_test(NAME test_structure_statements SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_structure_statements.cpp LIBS quarn_schema_core)
endif()
if(TARGET quarn_schema_core AND TARGET quarn_db_drivers AND EXISTS ${PROJECT_SOURCE_DIR}/db/embedded/EmbeddedDriver.h)
  quarn_add_test(NAME test_structure_embedded SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_structure_embedded.cpp LIBS quarn_schema_core quarn_db_drivers)
endif()
if(TARGET quarn_schema_core AND TARGET quarn_db_net AND TARGET quarn_db_embedded AND TARGET quarn_db_drivers)
  quarn_add_test(NAME test_schema_queries_net SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_schema_queries_net.cpp
                 LIBS quarn_schema_core quarn_db_net quarn_db_embedded quarn_db_drivers)
endif()
