# Windows (cross-built by scripts/windows): freeglut and libjpeg-turbo built from Debian's sources
# into CMAKE_PREFIX_PATH, the rest from MinGW-w64. The targets carry the names the Linux build
# gives them, so the folders' own CMake files stay the same on both systems.
find_package(OpenGL REQUIRED)
find_package(Threads REQUIRED)
find_package(FreeGLUT REQUIRED CONFIG)
find_package(libjpeg-turbo REQUIRED CONFIG)
set(ZLIB_USE_STATIC_LIBS ON)
find_package(ZLIB REQUIRED)
find_library(GLU_LIBRARY glu32 REQUIRED)

add_library(GLUT::GLUT INTERFACE IMPORTED)
target_link_libraries(GLUT::GLUT INTERFACE FreeGLUT::freeglut_static)
add_library(PkgConfig::TURBOJPEG INTERFACE IMPORTED)
target_link_libraries(PkgConfig::TURBOJPEG INTERFACE libjpeg-turbo::turbojpeg-static)

# Every program is one file: the C and C++ runtimes and the thread library are linked in;
# symbols stripped.
add_link_options(-static -s)
