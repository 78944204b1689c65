if(TARGET quarn_dba_core)
  quarn_add_test(NAME test_session_rules SOURCES sessions/test_session_rules.cpp LIBS quarn_dba_core)
endif()
