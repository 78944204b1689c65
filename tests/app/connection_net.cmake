# The connection dialog over the net driver against an in-process listener.
quarn_add_test(NAME test_connectform_net SOURCES ${CMAKE_CURRENT_LIST_DIR}/test_connectform_net.cpp
               LIBS quarn_app quarn_db_net quarn_db_drivers)
