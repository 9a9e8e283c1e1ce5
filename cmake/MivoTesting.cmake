# mivo_add_test(NAME <name> SOURCES <files...> LIBS <targets...> [LABELS <labels...>] [ENV <VAR=value>])
# One test executable per area, discovered test by test so CTest reports each case.
function(mivo_add_test)
  cmake_parse_arguments(T "" "NAME" "SOURCES;LIBS;LABELS;ENV" ${ARGN})
  if(NOT T_SOURCES)
    message(STATUS "${T_NAME}: no test sources yet")
    return()
  endif()
  add_executable(${T_NAME} ${T_SOURCES})
  target_link_libraries(${T_NAME} PRIVATE test_support ${T_LIBS} GTest::gtest GTest::gmock)
  mivo_set_warnings(${T_NAME})
  # gtest_discover_tests forwards a property as one word, so several labels become one label
  # joined by "-" (ctest -L takes a regular expression: -L engine still finds "core-engine"),
  # and ENV takes one variable.
  string(REPLACE ";" "-" labels "${T_LABELS}")
  set(props LABELS "${labels}")
  list(LENGTH T_ENV envCount)
  if(envCount GREATER 1)
    message(FATAL_ERROR "${T_NAME}: mivo_add_test takes one ENV variable; set the others in the test")
  endif()
  if(T_ENV)
    list(APPEND props ENVIRONMENT "${T_ENV}")
  endif()
  gtest_discover_tests(${T_NAME}
    WORKING_DIRECTORY ${CMAKE_BINARY_DIR}
    DISCOVERY_TIMEOUT 60
    PROPERTIES ${props})
endfunction()
