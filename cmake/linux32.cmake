# 32-bit x86 Linux (built by scripts/linux32 and run under qemu-i386 by tests/linux32): the music
# engine, xmrender, the plug-in and its host, and their tests. libjpeg-turbo is built from
# Debian's source into DEMO_LINUX32_DEPS, zlib is Debian's lib32z1-dev, GoogleTest is built here
# from Debian's sources. The targets carry the names the 64-bit build gives them, so the folders'
# own CMake files stay the same.
set(DEMO_LINUX32_DEPS "" CACHE PATH "The prefix scripts/linux32 built libjpeg-turbo into")
find_package(Threads REQUIRED)
find_library(TURBOJPEG_LIBRARY libturbojpeg.a PATHS ${DEMO_LINUX32_DEPS}/lib NO_DEFAULT_PATH
             REQUIRED)
find_path(TURBOJPEG_INCLUDE turbojpeg.h PATHS ${DEMO_LINUX32_DEPS}/include NO_DEFAULT_PATH
          REQUIRED)
add_library(PkgConfig::TURBOJPEG INTERFACE IMPORTED)
target_link_libraries(PkgConfig::TURBOJPEG INTERFACE ${TURBOJPEG_LIBRARY})
target_include_directories(PkgConfig::TURBOJPEG INTERFACE ${TURBOJPEG_INCLUDE})
find_library(ZLIB_LIBRARY_32 libz.a PATHS /usr/lib32 NO_DEFAULT_PATH REQUIRED)
add_library(ZLIB::ZLIB INTERFACE IMPORTED)
target_link_libraries(ZLIB::ZLIB INTERFACE ${ZLIB_LIBRARY_32})

# Nothing built here draws: no 32-bit GL, GLUT or SDL. The GL window of the tests' helpers (and
# the sound device of the live show) are compiled against the machine's headers but never
# linked: every function sits in a section of its own and the linker drops those nobody calls.
foreach(target OpenGL::GL OpenGL::GLX GLUT::GLUT X11::X11 PkgConfig::SDL2)
  add_library(${target} INTERFACE IMPORTED)
endforeach()
add_compile_options(-ffunction-sections -fdata-sections)
add_link_options(-Wl,--gc-sections)
# The C++ runtime inside each program: the emulator needs only the 32-bit C library.
add_link_options(-static-libstdc++ -static-libgcc)

set(GTEST_SOURCE_DIR /usr/src/googletest CACHE PATH "GoogleTest's sources (Debian googletest)")
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
add_subdirectory(${GTEST_SOURCE_DIR} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
# GCC 12 warns of an overlap inside GoogleTest that cannot happen (-Wrestrict, 32-bit only): its
# sources are Debian's, not ours to keep warning-free.
foreach(target gtest gtest_main)
  target_compile_options(${target} PRIVATE -Wno-error)
endforeach()
