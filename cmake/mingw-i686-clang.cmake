# The same 32-bit Windows build with clang instead of GCC, for a second compiler's warnings on the
# Windows code. clang has no MinGW runtime of its own here: it borrows GCC's libstdc++ (posix
# thread model) and links with the MinGW binutils.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR i686)
set(CMAKE_C_COMPILER clang)
set(CMAKE_CXX_COMPILER clang++)
set(CMAKE_C_COMPILER_TARGET i686-w64-mingw32)
set(CMAKE_CXX_COMPILER_TARGET i686-w64-mingw32)
set(CMAKE_RC_COMPILER i686-w64-mingw32-windres)
set(CMAKE_FIND_ROOT_PATH /usr/i686-w64-mingw32)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
# GCC's own folder (libstdc++'s headers, libgcc), wherever the installed MinGW compiler of the
# posix thread model keeps it, whatever its version.
execute_process(COMMAND i686-w64-mingw32-g++-posix -print-libgcc-file-name
                OUTPUT_VARIABLE boom_libgcc OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET
                RESULT_VARIABLE boom_asked)
if(NOT boom_asked EQUAL 0 OR NOT IS_ABSOLUTE "${boom_libgcc}" OR NOT EXISTS "${boom_libgcc}")
  message(FATAL_ERROR "clang borrows the MinGW GCC's libstdc++: i686-w64-mingw32-g++-posix "
                      "(package g++-mingw-w64-i686) did not name its libgcc")
endif()
get_filename_component(boom_gcc_dir "${boom_libgcc}" DIRECTORY)
if(NOT IS_DIRECTORY "${boom_gcc_dir}/include/c++/i686-w64-mingw32")
  message(FATAL_ERROR "no libstdc++ headers in ${boom_gcc_dir}/include/c++")
endif()
set(CMAKE_CXX_FLAGS_INIT
    "-isystem ${boom_gcc_dir}/include/c++ -isystem ${boom_gcc_dir}/include/c++/i686-w64-mingw32 -isystem ${boom_gcc_dir}/include/c++/backward")
set(CMAKE_EXE_LINKER_FLAGS_INIT "-fuse-ld=bfd -L${boom_gcc_dir}")
# libstdc++ and libgcc_eh call winpthread, which clang's driver would name before them.
# The platform's own list follows them.
set(CMAKE_CXX_STANDARD_LIBRARIES
    "-Wl,--start-group -lstdc++ -lgcc -lgcc_eh -lpthread -Wl,--end-group -lkernel32 -luser32 -lgdi32 -lwinspool -lshell32 -lole32 -loleaut32 -luuid -lcomdlg32 -ladvapi32"
    CACHE STRING "Libraries linked into every C++ program")
set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/../tests/wine/wine-run.sh)
