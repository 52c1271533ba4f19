# Checks of the engine's machine code, which hold its promises where compile flags cannot:
#
#   cmake -DOBJDUMP=<objdump> -DPROCESSOR=<x86_64|aarch64|s390x> -P check_machine_code.cmake
#         -- fused_multiply_add <object, archive or shared library>...
#     fails, naming each function and instruction, when the files hold a fused multiply-add of
#     the processor: the engine's results are defined with every product rounded, and a compiler
#     may fuse where its flags say it must not (GCC 12 does, with AVX-512).
#
#   cmake -DNM=<nm> -P check_machine_code.cmake -- level_symbols <level> <object>...
#     fails when objects of one level of the fast engine define code outside the level's
#     namespace. Of two definitions of one inline function or template, the linker keeps either:
#     compiled for AVX-512 in one level's objects and for SSE2 in another's, the SSE2 level (or
#     the rest of the engine) might then run AVX-512 code on a processor without it.
#
#   cmake -P check_machine_code.cmake -- mnemonics <processor> FUSED <name>... OTHER <name>...
#     fails unless the first names, and none of the others, are taken for fused multiply-adds.
#
# Included from another script (tests/consumer/check.cmake), it defines the functions only.
cmake_minimum_required(VERSION 3.25)

# The fused multiply-add mnemonics of a processor, as a regular expression.
function(kavotrem_fused_mnemonics processor out)
  if(processor MATCHES "^(x86_64|AMD64|amd64|i[3-6]86)$")
    # FMA3 and AVX-512 vfmadd132pd, vfmaddsub231pd, vfmsubadd, vfnmadd, vfnmsub; FMA4 vfmaddpd;
    # AVX-512 FP16 vfmaddcph, vfcmaddcph.
    set(mnemonics "(\\{[a-z]+\\} )?vf(c|n)?m(add|sub)[a-z0-9]*")
  elseif(processor MATCHES "^(aarch64|arm64)$")
    # fmadd, fmsub, fnmadd, fnmsub; vector fmla, fmls (and FP16 fmlal, fmlsl); fcmla; bfmla.
    set(mnemonics "(f(n?m(add|sub)|ml[as]l?2?|cmla)|bfml[a-z]*)")
  elseif(processor STREQUAL "s390x")
    # madbr, madb, maebr, maeb, msdbr, msdb, msebr, mseb (and the hexadecimal mad, msd, ...);
    # vector vfmadb, wfmadb, wfmaxb, vfmsdb, vfnmadb, vfnmsdb, ... and vfma, vfms, vfnma, vfnms.
    set(mnemonics "(m[as][de]b?r?|[vw]fn?m[as]([sdx]b)?)")
  else()
    message(FATAL_ERROR "no list of the fused multiply-add instructions of '${processor}': add "
                        "them to ${CMAKE_CURRENT_FUNCTION_LIST_FILE}")
  endif()
  set(${out} "${mnemonics}" PARENT_SCOPE)
endfunction()

# Fails unless kavotrem_fused_mnemonics takes the mnemonics after FUSED, and none after OTHER,
# for fused multiply-adds of the processor.
function(kavotrem_check_mnemonics processor)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "FUSED;OTHER")
  kavotrem_fused_mnemonics(${processor} mnemonics)
  set(wrong)
  foreach(name IN LISTS arg_FUSED)
    if(NOT name MATCHES "^${mnemonics}$")
      list(APPEND wrong "${name} (fused, not found)")
    endif()
  endforeach()
  foreach(name IN LISTS arg_OTHER)
    if(name MATCHES "^${mnemonics}$")
      list(APPEND wrong "${name} (not fused, taken for one)")
    endif()
  endforeach()
  if(wrong)
    message(FATAL_ERROR "${processor} mnemonics misread: ${wrong}")
  endif()
endfunction()

# text with its square brackets (of "operator[]", "[clone .isra.0]") made parentheses, which CMake
# lists would otherwise take for brackets that join elements.
function(kavotrem_without_brackets out text)
  string(REPLACE "[" "(" text "${text}")
  string(REPLACE "]" ")" text "${text}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

# Fails naming every fused multiply-add in files.
function(kavotrem_check_no_fused_multiply_add objdump processor)
  kavotrem_fused_mnemonics(${processor} mnemonics)
  set(found)
  set(functions 0)
  foreach(file IN LISTS ARGN)
    if(NOT EXISTS "${file}")
      message(FATAL_ERROR "no file ${file} to disassemble")
    endif()
    string(MAKE_C_IDENTIFIER "${file}" name)
    set(listing "${CMAKE_CURRENT_BINARY_DIR}/kavotrem_disassembly_${name}.txt")
    execute_process(COMMAND ${objdump} -d -C --no-show-raw-insn ${file} OUTPUT_FILE ${listing}
                    RESULT_VARIABLE status ERROR_VARIABLE errors)
    if(NOT status EQUAL 0)
      message(FATAL_ERROR "${objdump} could not disassemble ${file}: ${errors}")
    endif()
    # Function headers and fused instructions ("  1c:<tab>vfmadd231pd ..."), in the order of
    # the listing.
    set(instruction "^ *[0-9a-f]+:[ \t]+")
    file(STRINGS ${listing} lines REGEX "^[0-9a-f]+ <.*>:$|${instruction}${mnemonics}([ \t]|$)")
    file(REMOVE ${listing})
    kavotrem_without_brackets(lines "${lines}")
    set(function "?")
    foreach(line IN LISTS lines)
      if(line MATCHES "^[0-9a-f]+ <(.*)>:$")
        set(function "${CMAKE_MATCH_1}")
        math(EXPR functions "${functions} + 1")
      elseif(line MATCHES "${instruction}([^ \t]+)")
        list(APPEND found "${file}: ${function}: ${CMAKE_MATCH_1}")
      endif()
    endforeach()
  endforeach()
  if(functions EQUAL 0)
    message(FATAL_ERROR "no function disassembled from ${ARGN}: is ${objdump} this "
                        "processor's objdump?")
  endif()
  if(found)
    list(LENGTH found count)
    list(JOIN found "\n  " listed)
    message(FATAL_ERROR "${count} fused multiply-add instructions (${processor}):\n  ${listed}")
  endif()
  message(STATUS "no fused multiply-add in ${functions} functions (${processor})")
endfunction()

# Fails naming every symbol that objects of one level define outside the level's namespace.
function(kavotrem_check_level_symbols nm level)
  set(foreign)
  foreach(object IN LISTS ARGN)
    execute_process(COMMAND ${nm} -C --defined-only ${object} OUTPUT_VARIABLE symbols
                    RESULT_VARIABLE status ERROR_VARIABLE errors)
    if(NOT status EQUAL 0)
      message(FATAL_ERROR "${nm} could not read ${object}: ${errors}")
    endif()
    kavotrem_without_brackets(symbols "${symbols}")
    string(REPLACE "\n" ";" symbols "${symbols}")
    foreach(symbol IN LISTS symbols)
      # Global and weak code (local symbols, lower-case, never meet another object's; data, such
      # as an inline constexpr table, is the same for every instruction set). Clang's
      # __clang_call_terminate is two calls, the same for every target.
      if(NOT symbol MATCHES "^[0-9a-f]* [TWi] (.*)$")
        continue()
      endif()
      set(name "${CMAKE_MATCH_1}")
      if(NOT name MATCHES "kavotrem::fast::${level}::" AND
         NOT name STREQUAL "__clang_call_terminate")
        list(APPEND foreign "${object}: ${name}")
      endif()
    endforeach()
  endforeach()
  if(foreign)
    list(JOIN foreign "\n  " listed)
    message(FATAL_ERROR "code of the ${level} level outside kavotrem::fast::${level}, which the "
                        "linker may take for another level's:\n  ${listed}")
  endif()
  list(LENGTH ARGN count)
  message(STATUS "the ${level} level's ${count} objects define code of its namespace only")
endfunction()

if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
  # The arguments after "--".
  set(arguments)
  set(take OFF)
  math(EXPR last "${CMAKE_ARGC} - 1")
  foreach(i RANGE ${last})
    if(take)
      list(APPEND arguments "${CMAKE_ARGV${i}}")
    elseif(CMAKE_ARGV${i} STREQUAL "--")
      set(take ON)
    endif()
  endforeach()
  list(POP_FRONT arguments check)
  if(check STREQUAL "fused_multiply_add")
    kavotrem_check_no_fused_multiply_add("${OBJDUMP}" "${PROCESSOR}" ${arguments})
  elseif(check STREQUAL "mnemonics")
    kavotrem_check_mnemonics(${arguments})
  elseif(check STREQUAL "level_symbols")
    list(POP_FRONT arguments level)
    kavotrem_check_level_symbols("${NM}" ${level} ${arguments})
  else()
    message(FATAL_ERROR "unknown check '${check}': fused_multiply_add, mnemonics or level_symbols")
  endif()
endif()
