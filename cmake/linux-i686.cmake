# Building for 32-bit x86 Linux with Debian's multilib GCC (-m32). Floats on SSE2, as in the
# 32-bit Windows build: x87's extra precision rounds differently and the songs would not render
# to the same samples as on the other systems.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR i686)
set(CMAKE_C_COMPILER gcc)
set(CMAKE_CXX_COMPILER g++)
set(CMAKE_C_FLAGS_INIT "-m32 -msse2 -mfpmath=sse")
set(CMAKE_CXX_FLAGS_INIT "-m32 -msse2 -mfpmath=sse")
foreach(kind EXE SHARED MODULE)
  set(CMAKE_${kind}_LINKER_FLAGS_INIT "-m32")
endforeach()
set(CMAKE_LIBRARY_ARCHITECTURE i386-linux-gnu)
# Where the kernel runs no 32-bit code, the user-mode emulator does.
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-i386)
