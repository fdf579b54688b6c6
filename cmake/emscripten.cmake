# The browser (built by scripts/web with Debian's emscripten): WebGL under our own fixed-function
# layer and GLUT (webgl/), libjpeg-turbo built from Debian's source into CMAKE_PREFIX_PATH, the
# tests' GoogleTest from Debian's source package. The targets carry the names the Linux build
# gives them, so the folders' own CMake files stay the same.
set(DEMO_WEB_DEPS "" CACHE PATH "The prefix scripts/web built libjpeg-turbo into")
find_library(TURBOJPEG_LIBRARY turbojpeg PATHS ${DEMO_WEB_DEPS}/lib NO_DEFAULT_PATH
             NO_CMAKE_FIND_ROOT_PATH)
find_path(TURBOJPEG_INCLUDE turbojpeg.h PATHS ${DEMO_WEB_DEPS}/include NO_DEFAULT_PATH
          NO_CMAKE_FIND_ROOT_PATH)
add_library(PkgConfig::TURBOJPEG INTERFACE IMPORTED)
if(TURBOJPEG_LIBRARY AND TURBOJPEG_INCLUDE)
  target_link_libraries(PkgConfig::TURBOJPEG INTERFACE ${TURBOJPEG_LIBRARY})
  target_include_directories(PkgConfig::TURBOJPEG INTERFACE ${TURBOJPEG_INCLUDE})
endif()

# No threads in the page (they would need cross-origin isolation from every server); the
# engine's writer runs in the sound device's callback instead.
add_library(Threads::Threads INTERFACE IMPORTED)

# Node runs the programs built here on the machine's real files, each one .js with its wasm
# inside (node 20's fetch cannot read the .wasm beside it).
set(DEMO_NODE_LINK_OPTIONS -sNODERAWFS=1 -sALLOW_MEMORY_GROWTH=1 -sEXIT_RUNTIME=1 -sSINGLE_FILE=1)
# emcmake names a node flag that node 20 refuses.
set(CMAKE_CROSSCOMPILING_EMULATOR node CACHE STRING "What runs the programs built here" FORCE)

set(GTEST_SOURCE_DIR /usr/src/googletest CACHE PATH "GoogleTest's sources (Debian googletest)")
set(gtest_disable_pthreads ON CACHE BOOL "" FORCE)
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
add_subdirectory(${GTEST_SOURCE_DIR} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
set(GLU_LIBRARY webgl)
