#!/usr/bin/env bash
# Builds the game's native libraries for the phone (arm64-v8a) with the Android NDK, from source folders
# you have unpacked yourself (README, "Android": which releases, and where each project publishes them
# with its checksums). Nothing is downloaded here. Everything goes into one prefix, which the APK build
# reads (-Poutbreak.depsPrefix=PREFIX):
#
#   android/build-deps.sh SOURCES PREFIX
#
# SOURCES holds the folders named below, as the projects' archives unpack. Needs cmake, ninja, and
# ANDROID_NDK_HOME (or ANDROID_NDK_ROOT) naming NDK 26.1.10909125. Safe to run again: each library is
# configured and installed afresh over the prefix.
set -euo pipefail

if [ $# -ne 2 ]; then
  echo "usage: $0 SOURCES PREFIX" >&2
  exit 2
fi
sources=$(cd "$1" && pwd)
mkdir -p "$2"
prefix=$(cd "$2" && pwd)
ndk=${ANDROID_NDK_HOME:-${ANDROID_NDK_ROOT:-}}
toolchain="$ndk/build/cmake/android.toolchain.cmake"
if [ -z "$ndk" ] || [ ! -f "$toolchain" ]; then
  echo "build-deps: set ANDROID_NDK_HOME to the NDK (26.1.10909125); no $toolchain" >&2
  exit 2
fi
abi=arm64-v8a
api=24  # the app's minSdk (android/app/build.gradle)

# The releases the game is built and tested against (Debian 12's versions on the desktop).
sdl=SDL2-2.26.5
bullet=bullet3-3.24
recast=recastnavigation-1.6.0
openal=openal-soft-1.23.1
sqlite=sqlite-amalgamation-3400100
yaml=yaml-0.2.5
freetype=freetype-2.12.1
glm=glm  # glm-0.9.9.8.zip unpacks as glm/
stb=stb  # a checkout of the stb repository: stb_image_write.h and stb_easy_font.h

missing=0
for dir in $sdl $bullet $recast $openal $sqlite $yaml $freetype $glm $stb; do
  if [ ! -d "$sources/$dir" ]; then
    echo "build-deps: missing $sources/$dir" >&2
    missing=1
  fi
done
[ $missing -eq 0 ] || exit 1

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# One CMake project: configure for the phone, build, install into the prefix.
cmake_lib() {
  local name=$1 src=$2
  shift 2
  echo "== build-deps: $name (from $src)"
  cmake -S "$src" -B "$work/$name" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DANDROID_ABI=$abi -DANDROID_PLATFORM=android-$api \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_INSTALL_LIBDIR=lib \
    -DCMAKE_FIND_ROOT_PATH="$prefix" -DCMAKE_POSITION_INDEPENDENT_CODE=ON "$@"
  cmake --build "$work/$name"
  cmake --install "$work/$name"
}

# SDL as libSDL2.so: SDL's Java activity loads it by that name.
cmake_lib sdl2 "$sources/$sdl" -DSDL_SHARED=ON -DSDL_STATIC=OFF -DSDL_TEST=OFF
cmake_lib bullet "$sources/$bullet" -DBUILD_SHARED_LIBS=OFF -DINSTALL_LIBS=ON -DUSE_DOUBLE_PRECISION=OFF \
  -DBUILD_BULLET2_DEMOS=OFF -DBUILD_CPU_DEMOS=OFF -DBUILD_OPENGL3_DEMOS=OFF -DBUILD_EXTRAS=OFF \
  -DBUILD_UNIT_TESTS=OFF -DBUILD_PYBULLET=OFF -DBUILD_ENET=OFF -DBUILD_CLSOCKET=OFF
cmake_lib recast "$sources/$recast" -DBUILD_SHARED_LIBS=OFF -DRECASTNAVIGATION_DEMO=OFF \
  -DRECASTNAVIGATION_TESTS=OFF -DRECASTNAVIGATION_EXAMPLES=OFF
# OpenAL Soft shared: it links the phone's own audio libraries (OpenSL ES, AAudio) itself.
cmake_lib openal "$sources/$openal" -DLIBTYPE=SHARED -DALSOFT_UTILS=OFF -DALSOFT_EXAMPLES=OFF \
  -DALSOFT_INSTALL_EXAMPLES=OFF -DALSOFT_INSTALL_UTILS=OFF
cmake_lib freetype "$sources/$freetype" -DBUILD_SHARED_LIBS=OFF -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON \
  -DFT_DISABLE_PNG=ON -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON
# SQLite's amalgamation and libyaml's few C files are compiled with the NDK's clang directly (the one
# has no build of its own, the other's release archive is made for autotools).
host=$(ls "$ndk/toolchains/llvm/prebuilt")
cc="$ndk/toolchains/llvm/prebuilt/$host/bin/aarch64-linux-android$api-clang"
ar="$ndk/toolchains/llvm/prebuilt/$host/bin/llvm-ar"
mkdir -p "$prefix/include" "$prefix/lib/pkgconfig" "$prefix/lib/cmake"

echo "== build-deps: sqlite (from $sources/$sqlite)"
"$cc" -O2 -fPIC -DSQLITE_OMIT_LOAD_EXTENSION -DSQLITE_THREADSAFE=1 -c "$sources/$sqlite/sqlite3.c" \
  -o "$work/sqlite3.o"
rm -f "$prefix/lib/libsqlite3.a"
"$ar" rcs "$prefix/lib/libsqlite3.a" "$work/sqlite3.o"
cp "$sources/$sqlite/sqlite3.h" "$sources/$sqlite/sqlite3ext.h" "$prefix/include/"

echo "== build-deps: yaml (from $sources/$yaml)"
mkdir -p "$work/yaml"
for c in "$sources/$yaml"/src/*.c; do
  "$cc" -O2 -fPIC -I"$sources/$yaml/include" -DYAML_VERSION_MAJOR=0 -DYAML_VERSION_MINOR=2 \
    -DYAML_VERSION_PATCH=5 '-DYAML_VERSION_STRING="0.2.5"' -c "$c" -o "$work/yaml/$(basename "$c" .c).o"
done
rm -f "$prefix/lib/libyaml.a"
"$ar" rcs "$prefix/lib/libyaml.a" "$work/yaml"/*.o
cp "$sources/$yaml/include/yaml.h" "$prefix/include/"

# Header-only: glm (with its CMake package files) and the two stb headers the renderer uses.
echo "== build-deps: glm and stb (headers)"
rm -rf "$prefix/include/glm" "$prefix/lib/cmake/glm"
cp -R "$sources/$glm/glm" "$prefix/include/glm"
cp -R "$sources/$glm/cmake/glm" "$prefix/lib/cmake/glm"
mkdir -p "$prefix/include/stb"
cp "$sources/$stb/stb_image_write.h" "$sources/$stb/stb_easy_font.h" "$prefix/include/stb/"

# What the game asks pkg-config for that the NDK has as system libraries, and libyaml's file.
echo "== build-deps: pkg-config files for GLES 3, EGL and libyaml"
cat >"$prefix/lib/pkgconfig/glesv2.pc" <<EOF
Name: glesv2
Description: OpenGL ES 3 of the Android NDK
Version: 3.0
Libs: -lGLESv3
EOF
cat >"$prefix/lib/pkgconfig/egl.pc" <<EOF
Name: egl
Description: EGL of the Android NDK
Version: 1.4
Libs: -lEGL
EOF
cat >"$prefix/lib/pkgconfig/yaml-0.1.pc" <<EOF
prefix=$prefix
Name: LibYAML
Description: Library to parse and emit YAML
Version: 0.2.5
Cflags: -I\${prefix}/include
Libs: -L\${prefix}/lib -lyaml
EOF

echo "build-deps: done; build the APK with -Poutbreak.depsPrefix=$prefix -Poutbreak.sdlSource=$sources/$sdl"
