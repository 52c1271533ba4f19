# Packaging checks, run as `cmake -P check.cmake` by CTest with
#   MODE        install | find_package | pkg_config | add_subdirectory | no_googletest
#   WORK_DIR    this check's scratch folder; the prefix is shared: <WORK_DIR>/../prefix
#   KAVOTREM_BINARY_DIR, KAVOTREM_SOURCE_DIR, CONSUMER_DIR, CXX, GENERATOR, CONFIG
#   PKG_CONFIG  (pkg_config only)
#   INSTALLED_PROGRAM  (install only) where the kavotrem program lands, when it is built
#   NM          (install only) the toolchain's nm
#   OBJDUMP, PROCESSOR  (install, add_subdirectory) the toolchain's objdump and the processor,
#               for the check that the engine's archive holds no fused multiply-add
# Each mode starts from an empty WORK_DIR, so a check never sees an earlier run's files.
cmake_minimum_required(VERSION 3.25)
include(${CMAKE_CURRENT_LIST_DIR}/../../cmake/check_machine_code.cmake)

set(prefix ${WORK_DIR}/../prefix)
if(CONFIG)
  set(config_option --config ${CONFIG})
endif()
file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR})

function(run)
  execute_process(COMMAND ${ARGN} WORKING_DIRECTORY ${WORK_DIR} COMMAND_ERROR_IS_FATAL ANY)
endfunction()

# Configures, builds and runs the consumer project with the given cache settings.
function(build_and_run_consumer)
  run(${CMAKE_COMMAND} -S ${CONSUMER_DIR} -B ${WORK_DIR}/build -G ${GENERATOR}
      -DCMAKE_CXX_COMPILER=${CXX} ${ARGN})
  run(${CMAKE_COMMAND} --build ${WORK_DIR}/build ${config_option})
  file(GLOB_RECURSE program LIST_DIRECTORIES false ${WORK_DIR}/build/consumer)
  run(${program})
endfunction()

if(MODE STREQUAL "install")
  file(REMOVE_RECURSE ${prefix})
  run(${CMAKE_COMMAND} --install ${KAVOTREM_BINARY_DIR} --prefix ${prefix} ${config_option})
  # The public headers and nothing else: engine/src stays private.
  file(GLOB_RECURSE public RELATIVE ${KAVOTREM_SOURCE_DIR}/engine/include
       ${KAVOTREM_SOURCE_DIR}/engine/include/*)
  file(GLOB_RECURSE installed RELATIVE ${prefix}/include ${prefix}/include/*)
  if(NOT installed STREQUAL public)
    message(FATAL_ERROR "installed headers '${installed}', public headers '${public}'")
  endif()
  # The archive holds the engine behind the public headers; its reference stays in the tree.
  file(GLOB_RECURSE archive ${prefix}/*kavotrem_engine.a)
  execute_process(COMMAND ${NM} -C ${archive} OUTPUT_VARIABLE symbols COMMAND_ERROR_IS_FATAL ANY)
  if(NOT symbols MATCHES "kavotrem::mixedRadixFft" OR symbols MATCHES "kavotrem::reference::")
    message(FATAL_ERROR "${archive} does not hold the engine alone:\n${symbols}")
  endif()
  # What find_package and pkg-config users link: built with the engine's own flags.
  kavotrem_check_no_fused_multiply_add(${OBJDUMP} ${PROCESSOR} ${archive})
  # The license goes with the package.
  file(GLOB_RECURSE license ${prefix}/share/doc/kavotrem/LICENSE)
  if(NOT license)
    message(FATAL_ERROR "the license was not installed as share/doc/kavotrem/LICENSE")
  endif()
  file(READ ${license} installed_license)
  file(READ ${KAVOTREM_SOURCE_DIR}/LICENSE source_license)
  if(NOT installed_license STREQUAL source_license)
    message(FATAL_ERROR "${license} is not the source tree's LICENSE")
  endif()
  if(INSTALLED_PROGRAM AND NOT EXISTS ${prefix}/${INSTALLED_PROGRAM})
    message(FATAL_ERROR "the kavotrem program was not installed as ${INSTALLED_PROGRAM}")
  endif()
elseif(MODE STREQUAL "find_package")
  build_and_run_consumer(-DCMAKE_PREFIX_PATH=${prefix} -DCMAKE_BUILD_TYPE=${CONFIG})
elseif(MODE STREQUAL "add_subdirectory")
  # No build type, as many parent projects leave it: the engine is optimised all the same.
  build_and_run_consumer(-DKAVOTREM_SOURCE_DIR=${KAVOTREM_SOURCE_DIR}
                         -DCMAKE_EXPORT_COMPILE_COMMANDS=ON)
  file(READ ${WORK_DIR}/build/compile_commands.json commands)
  string(JSON count LENGTH "${commands}")
  math(EXPR last "${count} - 1")
  set(engine_sources 0)
  foreach(i RANGE ${last})
    string(JSON file GET "${commands}" ${i} file)
    string(JSON command GET "${commands}" ${i} command)
    if(file MATCHES "/engine/src/")
      math(EXPR engine_sources "${engine_sources} + 1")
      if(NOT command MATCHES " -O[23] ")
        message(FATAL_ERROR "${file} is compiled without optimisation: ${command}")
      endif()
    endif()
  endforeach()
  if(engine_sources EQUAL 0)
    message(FATAL_ERROR "no engine source in ${WORK_DIR}/build/compile_commands.json")
  endif()
  # Built under the consumer's careless flags, the engine still holds no fused multiply-add.
  file(GLOB_RECURSE archive ${WORK_DIR}/build/*kavotrem_engine.a)
  kavotrem_check_no_fused_multiply_add(${OBJDUMP} ${PROCESSOR} ${archive})
elseif(MODE STREQUAL "pkg_config")
  file(GLOB_RECURSE pc_file ${prefix}/kavotrem.pc)
  cmake_path(GET pc_file PARENT_PATH pc_dir)
  set(ENV{PKG_CONFIG_PATH} ${pc_dir})
  execute_process(COMMAND ${PKG_CONFIG} --cflags --libs kavotrem OUTPUT_VARIABLE flags
                  OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
  separate_arguments(flags UNIX_COMMAND "${flags}")
  run(${CXX} -std=c++17 -O2 -ffp-contract=off -Wall -Wextra -Wpedantic -Wconversion -Wshadow
      -Werror ${CONSUMER_DIR}/main.cpp ${flags} -o consumer)
  run(${WORK_DIR}/consumer)
elseif(MODE STREQUAL "no_googletest")
  # The project configured as the README does, on a machine without GoogleTest: the program
  # builds, and the test command fails naming what is missing instead of passing with no tests.
  execute_process(COMMAND ${CMAKE_COMMAND} -S ${KAVOTREM_SOURCE_DIR} -B ${WORK_DIR}/build
                          -G ${GENERATOR} -DCMAKE_CXX_COMPILER=${CXX}
                          -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON
                  OUTPUT_VARIABLE configure_output COMMAND_ERROR_IS_FATAL ANY)
  if(NOT configure_output MATCHES "GoogleTest not found: the tests are left out")
    message(FATAL_ERROR "no notice of the missing GoogleTest:\n${configure_output}")
  endif()
  run(${CMAKE_COMMAND} --build ${WORK_DIR}/build --target kavotrem ${config_option})
  execute_process(COMMAND ${CMAKE_CTEST_COMMAND} --test-dir ${WORK_DIR}/build --output-on-failure
                  OUTPUT_VARIABLE test_output RESULTS_VARIABLE test_status)
  if(test_status EQUAL 0 OR NOT test_output MATCHES "libgtest-dev")
    message(FATAL_ERROR "the test command without GoogleTest gave ${test_status}:\n${test_output}")
  endif()
else()
  message(FATAL_ERROR "unknown MODE '${MODE}'")
endif()
