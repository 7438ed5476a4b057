#!/usr/bin/env bash
# Installs every Debian package the project needs to build, test and run its demo.
# Used by .ci/run and by the README; safe to run again.
set -euo pipefail

packages=(
  # toolchain
  build-essential cmake ninja-build pkg-config git clang clang-format
  libclang-rt-14-dev
  # libraries
  libcurl4-openssl-dev libjsoncpp-dev libsimdjson-dev libssl-dev openssl libsqlite3-dev
  libcpp-httplib-dev ca-certificates
  qt6-base-dev qt6-base-dev-tools qt6-svg-dev libgl-dev fonts-dejavu-core
  # Chinese, Japanese and Korean glyphs for the windows in those languages; Qt's own texts
  # (message box and file dialog buttons, context menus) in the user's language
  fonts-noto-cjk qt6-translations-l10n
  # tests and benchmarks
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  # network namespaces for discovery tests, screenshots under a virtual display, a private
  # session bus for the updater's notification test
  iproute2 xvfb xauth dbus-daemon
  # the Debian packages: man pages from --help, dependencies from the linked libraries
  # (dpkg-shlibdeps), and the checks of the desktop file, the metainfo and the packages
  help2man dpkg-dev file desktop-file-utils appstream lintian
)

sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi

export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update
"${sudo_cmd[@]}" apt-get install -y --no-install-recommends "${packages[@]}"
