# IBM Z, big-endian: cmake -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/s390x-linux-gnu.cmake
set(kavotrem_cross_processor s390x)
include(${CMAKE_CURRENT_LIST_DIR}/linux-gnu-cross.cmake)
