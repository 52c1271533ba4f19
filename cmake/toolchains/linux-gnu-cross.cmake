# Cross build for Linux on another processor with Debian's GNU cross compilers, whose target
# libraries sit under /usr/<triple>. Tests and test discovery run under qemu-user.
# Set kavotrem_cross_processor (aarch64, s390x, ...) before including this file.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR ${kavotrem_cross_processor})
set(kavotrem_cross_triple ${kavotrem_cross_processor}-linux-gnu)
set(CMAKE_CXX_COMPILER ${kavotrem_cross_triple}-g++)
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-${kavotrem_cross_processor} -L /usr/${kavotrem_cross_triple})

# Libraries and headers of the target only; programs (python3, qemu) of the host.
set(CMAKE_FIND_ROOT_PATH /usr/${kavotrem_cross_triple})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
