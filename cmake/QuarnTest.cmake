# quarn_add_test(NAME test_name SOURCES a.cpp ... LIBS lib ...)
# One Qt Test program per behaviour area; runs on the offscreen platform.
function(quarn_add_test)
  cmake_parse_arguments(T "" "NAME;TIMEOUT" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${T_NAME} ${T_SOURCES})
  target_link_libraries(${T_NAME} PRIVATE Qt6::Test ${T_LIBS})
  add_test(NAME ${T_NAME} COMMAND ${T_NAME})
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 300)
  endif()
  set_tests_properties(${T_NAME} PROPERTIES
    TIMEOUT ${T_TIMEOUT}
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QUARN_TEST_TMP=${CMAKE_BINARY_DIR}/testtmp")
  if(T_LABELS)
    set_tests_properties(${T_NAME} PROPERTIES LABELS "${T_LABELS}")
  endif()
endfunction()

# quarn_area(<name> CORE_LIBS ... LIBS ...)
# An area folder holds two libraries:
#   quarn_<name>_core  from <area>/core/*.cpp  - logic only, no Qt Widgets
#   quarn_<name>       from <area>/*.cpp       - windows, links the core
# Either is created only when it has sources, so an area can grow in steps.
function(quarn_area NAME)
  cmake_parse_arguments(A "" "" "CORE_LIBS;LIBS;EXCLUDE" ${ARGN})
  file(GLOB core_src CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/core/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/core/*.h)
  file(GLOB ui_src CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h ${CMAKE_CURRENT_SOURCE_DIR}/*.ui)
  foreach(ex ${A_EXCLUDE})
    list(FILTER ui_src EXCLUDE REGEX "/${ex}$")
  endforeach()
  list(FILTER core_src INCLUDE REGEX "\\.cpp$|\\.h$")
  set(core_cpp ${core_src})
  list(FILTER core_cpp INCLUDE REGEX "\\.cpp$")
  if(core_cpp)
    add_library(quarn_${NAME}_core STATIC ${core_src})
    target_include_directories(quarn_${NAME}_core PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(quarn_${NAME}_core PUBLIC Qt6::Core ${A_CORE_LIBS})
  endif()
  set(ui_cpp ${ui_src})
  list(FILTER ui_cpp INCLUDE REGEX "\\.cpp$")
  if(ui_cpp)
    add_library(quarn_${NAME} STATIC ${ui_src})
    target_include_directories(quarn_${NAME} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(quarn_${NAME} PUBLIC Qt6::Widgets ${A_LIBS})
    if(TARGET quarn_${NAME}_core)
      target_link_libraries(quarn_${NAME} PUBLIC quarn_${NAME}_core)
    endif()
  endif()
endfunction()

# quarn_add_bench(NAME <name> SOURCES ... LIBS ...): builds bench-<name> and
# registers its --quick run as a test labelled "bench".
function(quarn_add_bench)
  cmake_parse_arguments(B "" "NAME" "SOURCES;LIBS" ${ARGN})
  add_executable(bench-${B_NAME} ${B_SOURCES})
  target_link_libraries(bench-${B_NAME} PRIVATE ${B_LIBS})
  add_test(NAME bench_${B_NAME}_quick COMMAND bench-${B_NAME} --quick)
  set_tests_properties(bench_${B_NAME}_quick PROPERTIES LABELS bench TIMEOUT 600
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QUARN_TEST_TMP=${CMAKE_BINARY_DIR}/testtmp")
endfunction()
