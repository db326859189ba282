#!/usr/bin/env bash
# Installs the Debian packages the game builds and tests against. Safe to run twice:
# packages already present are skipped, and apt-get runs only when something is missing.
#
#   scripts/install-deps.sh          the native (x86-64) build
#   scripts/install-deps.sh --arm64  also the arm64 cross build: Debian's aarch64 cross compiler, the
#                                    arm64 development packages of every library (dpkg multiarch) and
#                                    QEMU user emulation to run the arm64 tests here
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config git ccache clang-format
  libsdl2-dev libgles-dev libegl-dev libgl1-mesa-dri
  libbullet-dev librecast-dev
  libopenal-dev
  libsqlite3-dev libyaml-dev libglm-dev libstb-dev libfreetype-dev
  fonts-dejavu-core
  libgtest-dev libgmock-dev libbenchmark-dev
  clang libclang-rt-dev
)

arm64=0
case "${1:-}" in
  "") ;;
  --arm64) arm64=1 ;;
  *) echo "usage: $0 [--arm64]" >&2; exit 2 ;;
esac

if [ $arm64 -eq 1 ]; then
  # The libraries the game links, for arm64 (header-only glm comes from the native package). The JDK
  # gives jni.h and a desktop JVM for the Android bridge's tests.
  packages+=(
    g++-aarch64-linux-gnu qemu-user binutils-aarch64-linux-gnu openjdk-17-jdk-headless
    libsdl2-dev:arm64 libgles-dev:arm64 libegl-dev:arm64
    libbullet-dev:arm64 librecast-dev:arm64 libopenal-dev:arm64
    libsqlite3-dev:arm64 libyaml-dev:arm64 libstb-dev:arm64 libfreetype-dev:arm64
    libgtest-dev:arm64 libgmock-dev:arm64
  )
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  echo "install-deps: all ${#packages[@]} packages present"
  exit 0
fi

echo "install-deps: installing ${missing[*]}"
sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi
export DEBIAN_FRONTEND=noninteractive
if [ $arm64 -eq 1 ] && ! dpkg --print-foreign-architectures | grep -qx arm64; then
  "${sudo_cmd[@]}" dpkg --add-architecture arm64
fi
"${sudo_cmd[@]}" apt-get update -q
"${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
