# Cross build for 64-bit ARM (a phone's processor) with Debian's cross compiler and the arm64 packages
# of every library installed beside the native ones (dpkg multiarch; scripts/install-deps.sh --arm64).
# Test programs run under QEMU user emulation, so ctest and test discovery work as on the host.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_LIBRARY_ARCHITECTURE aarch64-linux-gnu)

set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)
set(PKG_CONFIG_EXECUTABLE aarch64-linux-gnu-pkg-config CACHE FILEPATH "pkg-config for arm64")

# Multiarch: the arm64 libraries live in /usr/lib/aarch64-linux-gnu, headers are shared in /usr/include.
# Never pick up a host program's library or package file by mistake.
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_IGNORE_PATH /usr/lib/x86_64-linux-gnu /lib/x86_64-linux-gnu)

# The dynamic loader and libraries are found in the multiarch folders, so no -L sysroot is needed.
find_program(OB_QEMU_AARCH64 qemu-aarch64 REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR ${OB_QEMU_AARCH64})
