include(GoogleTest)

# kavotrem_add_test(<name> SOURCES <files...> [LIBRARIES <targets...>])
# Builds one GoogleTest executable and registers each of its tests with CTest.
function(kavotrem_add_test name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "SOURCES;LIBRARIES")
  add_executable(${name} ${arg_SOURCES})
  kavotrem_target_options(${name})
  target_link_libraries(${name} PRIVATE ${arg_LIBRARIES} GTest::gtest GTest::gtest_main)
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60)
endfunction()
