# kavotrem_target_options(<target> [LEVEL <name>])
# The compile options of every Kavotrem target, in one place. They are PRIVATE: none reaches a
# project that links the engine, and since a target's own options come after CMAKE_CXX_FLAGS and
# the directory's options on every compile line, none of a parent project's flags can undo them.
# Flags a compiler does not know (the x86 ones on aarch64 or s390x) are left out. With LEVEL,
# for the object library of one level of the fast engine (kavotrem_levels): compiled for the
# level's target instead of the build's.
include(CheckCXXCompilerFlag)

function(kavotrem_supported_flags out)
  set(supported)
  foreach(flag IN LISTS ARGN)
    string(MAKE_C_IDENTIFIER "kavotrem_cxx_has${flag}" result)
    check_cxx_compiler_flag(${flag} ${result})
    if(${result})
      list(APPEND supported ${flag})
    endif()
  endforeach()
  set(${out} ${supported} PARENT_SCOPE)
endfunction()

# The engine's results are defined to the last bit: every expression is rounded as written, so
# no contraction into fused multiply-add and no reassociation, at every optimisation level. The
# x86 fused multiply-add is switched off as well, whatever -march a build or its parent gives.
# And GCC's vectorizer is off: under -ffp-contract=off it still fuses, for any target with
# AVX-512, the products and the alternating sums of complex multiplications into vfmaddsub and
# vfmsubadd (its add-sub pattern takes AVX-512F for an instruction set with them, -mno-fma or
# not). The engine's kernels are written in vectors already, which the vectorizer leaves as they
# are, so it has little to give them (docs/figures/vectorizer_off.md); and the machine code is
# checked for fused instructions, whatever the flags (cmake/check_machine_code.cmake).
kavotrem_supported_flags(kavotrem_no_fma -mno-fma -mno-fma4)
set(kavotrem_exact_arithmetic -ffp-contract=off -fno-fast-math
    $<$<CXX_COMPILER_ID:GNU>:-fno-tree-vectorize> ${kavotrem_no_fma})

# The same set on every compiler: Clang's -Wconversion also takes in the sign conversions, which
# GCC's leaves out in C++.
set(kavotrem_warnings -Wall -Wextra -Wpedantic -Wconversion -Wshadow
    $<$<CXX_COMPILER_ID:Clang>:-Wno-sign-conversion>)

set(kavotrem_instruction_set)
if(KAVOTREM_NATIVE)
  kavotrem_supported_flags(kavotrem_instruction_set -march=native)
  if(NOT kavotrem_instruction_set)
    message(STATUS "Kavotrem: the compiler has no -march=native; building for its default target")
  endif()
endif()

# The fast engine's levels on x86-64, lowest first, as <name>:<-march target>: a build that
# dispatches compiles the fast engine once per level and runs the highest one the processor
# has (engine/src/fast/levels.cpp). Each name is the one engine/src/fast/level_name.h gives its
# target, so that every level has a namespace of its own; a level whose target the compiler
# cannot build so is left out (Clang has no AVX-512 without fused multiply-add).
set(kavotrem_x86_levels sse2:x86-64 avx2:x86-64-v3 avx512:x86-64-v4)
set(kavotrem_levels)
if(NOT KAVOTREM_NATIVE AND KAVOTREM_DISPATCH AND CMAKE_SYSTEM_PROCESSOR MATCHES "^(x86_64|AMD64)$")
  include(CheckCXXSourceCompiles)
  list(JOIN kavotrem_no_fma " " no_fma)
  foreach(entry IN LISTS kavotrem_x86_levels)
    string(REPLACE ":" ";" entry "${entry}")
    list(GET entry 0 level)
    list(GET entry 1 target)
    set(CMAKE_REQUIRED_FLAGS "-march=${target} ${no_fma}")
    set(CMAKE_REQUIRED_INCLUDES ${PROJECT_SOURCE_DIR}/engine/src)
    set(CMAKE_REQUIRED_QUIET ON)
    check_cxx_source_compiles("#include \"fast/level_name.h\"
struct ${level} {};
using level = KAVOTREM_FAST_LEVEL;
int main() {}" kavotrem_level_${level})
    unset(CMAKE_REQUIRED_FLAGS)
    unset(CMAKE_REQUIRED_INCLUDES)
    if(kavotrem_level_${level})
      list(APPEND kavotrem_levels ${level})
      set(kavotrem_level_target_${level} -march=${target})
    else()
      message(STATUS "Kavotrem: the compiler builds no ${level} level from -march=${target} "
              "without fused multiply-add; left out")
    endif()
  endforeach()
  message(STATUS "Kavotrem: the fast engine's levels, chosen at run time: ${kavotrem_levels}")
endif()

# CMake adds no optimisation flag without a build type, and an unoptimised engine is about 16
# times slower. Its bits are the same at every level, so it is optimised all the same.
get_property(kavotrem_multi_config GLOBAL PROPERTY GENERATOR_IS_MULTI_CONFIG)
set(kavotrem_default_optimisation)
if(NOT CMAKE_BUILD_TYPE AND NOT kavotrem_multi_config)
  set(kavotrem_default_optimisation -O3)
  message(STATUS "Kavotrem: no build type set; its targets are compiled with -O3")
endif()

set(kavotrem_sanitizers)
if(KAVOTREM_SANITIZE)
  set(kavotrem_sanitizers -fsanitize=address,undefined -fno-sanitize-recover=all)
endif()

function(kavotrem_target_options target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "LEVEL" "")
  set(instruction_set ${kavotrem_instruction_set})
  if(arg_LEVEL)
    set(instruction_set ${kavotrem_level_target_${arg_LEVEL}})
  endif()
  target_compile_options(${target} PRIVATE ${kavotrem_default_optimisation} ${instruction_set}
                         ${kavotrem_exact_arithmetic} ${kavotrem_warnings})
  if(kavotrem_sanitizers)
    target_compile_options(${target} PRIVATE ${kavotrem_sanitizers} -fno-omit-frame-pointer)
    target_link_options(${target} PRIVATE ${kavotrem_sanitizers})
  endif()
endfunction()

# kavotrem_check_target_options()
# Stops the configure step when a target of this project was made without
# kavotrem_target_options: its arithmetic would follow the compiler's defaults.
function(kavotrem_check_target_options)
  set(directories ${PROJECT_SOURCE_DIR})
  while(directories)
    list(POP_FRONT directories directory)
    get_property(subdirectories DIRECTORY ${directory} PROPERTY SUBDIRECTORIES)
    list(APPEND directories ${subdirectories})
    get_property(targets DIRECTORY ${directory} PROPERTY BUILDSYSTEM_TARGETS)
    foreach(target IN LISTS targets)
      get_target_property(type ${target} TYPE)
      get_target_property(options ${target} COMPILE_OPTIONS)
      if(type MATCHES "^(EXECUTABLE|STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY)$"
         AND NOT "-ffp-contract=off" IN_LIST options)
        message(FATAL_ERROR "${target} is built without kavotrem_target_options(${target})")
      endif()
    endforeach()
  endwhile()
endfunction()
