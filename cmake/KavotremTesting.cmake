include(GoogleTest)

# kavotrem_add_test(<name> SOURCES <files...> [LIBRARIES <targets...>] [EVERY_LEVEL <filter>])
# Builds one GoogleTest executable and registers each of its tests with CTest.
#
# EVERY_LEVEL: the tests that the GoogleTest filter selects ("*": all) are registered once per
# level of the fast engine, as <test>.<level> run with KAVOTREM_INSTRUCTION_SET=<level>, and
# skipped on a processor without the level (engine/tests/forced_level.cpp); in a build of one
# level, as the others are.
function(kavotrem_add_test name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "EVERY_LEVEL" "SOURCES;LIBRARIES")
  add_executable(${name} ${arg_SOURCES})
  kavotrem_target_options(${name})
  target_link_libraries(${name} PRIVATE ${arg_LIBRARIES} GTest::gtest GTest::gtest_main)
  if(NOT arg_EVERY_LEVEL OR NOT kavotrem_levels)
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60)
    return()
  endif()
  target_sources(${name} PRIVATE ${PROJECT_SOURCE_DIR}/engine/tests/forced_level.cpp)
  target_link_libraries(${name} PRIVATE kavotrem_engine_internal)
  if(NOT arg_EVERY_LEVEL STREQUAL "*")
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 TEST_FILTER "-${arg_EVERY_LEVEL}")
  endif()
  foreach(level IN LISTS kavotrem_levels)
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 TEST_FILTER "${arg_EVERY_LEVEL}"
                         TEST_SUFFIX ".${level}"
                         PROPERTIES ENVIRONMENT KAVOTREM_INSTRUCTION_SET=${level}
                                    SKIP_RETURN_CODE 77)
  endforeach()
endfunction()
