# Cross build for 64-bit ARM on an x86-64 Debian machine: Debian's
# g++-aarch64-linux-gnu, the arm64 libraries installed beside the native ones
# (multiarch, /usr/lib/aarch64-linux-gnu), the native Qt tools (moc, rcc) of
# the same Qt version, and qemu-user-static to run what is built.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_LIBRARY_ARCHITECTURE aarch64-linux-gnu)

set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)

# Libraries and packages of the target only; programs of the host.
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
set(ENV{PKG_CONFIG_LIBDIR} /usr/lib/aarch64-linux-gnu/pkgconfig:/usr/share/pkgconfig)

# Qt's build tools run on the host: take them from the native Qt.
set(QT_HOST_PATH /usr CACHE PATH "")
set(QT_HOST_PATH_CMAKE_DIR /usr/lib/x86_64-linux-gnu/cmake CACHE PATH "")

# Tests, and programs run at build time, go through the emulator; the arm64
# loader and libraries sit where multiarch put them, so it needs no sysroot.
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-aarch64-static)
