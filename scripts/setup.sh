#!/usr/bin/env bash
# Installs every Debian package NCR Desk needs to build, test and run
# (only what is missing), then configures and builds into ./build.
# Idempotent: a second run installs nothing and rebuilds only what changed.
set -euo pipefail
cd "$(dirname "$0")/.."

PACKAGES=(
  # build
  cmake ninja-build g++ pkg-config ccache
  qt6-base-dev qt6-svg-dev libqt6svg6 qt6-image-formats-plugins
  # lrelease: the program's Azerbaijani words for the Qt dialogs (src/ui/translations)
  qt6-l10n-tools
  libqt6sql6-sqlite libqt6sql6-psql
  libcpp-httplib-dev libzip-dev zlib1g-dev zipcmp zipmerge ziptool libsodium-dev
  libsqlite3-dev libpq-dev
  # the server's event-driven connection front (standalone Asio, header-only)
  libasio-dev
  # HTTPS of the server (cpp-httplib's OpenSSL support)
  libssl-dev openssl
  # tests
  libgtest-dev libbenchmark-dev python3-openpyxl python3-pil
  fonts-dejavu-core postgresql poppler-utils
  # the shop-floor page's tests drive a real headless Chromium
  chromium chromium-driver python3-selenium
  # programs the tests start (the test_tools test lists them)
  python3 git clang-format sqlite3 postgresql-client openssl
  # GUI tests listen to accessibility events as a screen reader would: switching
  # accessibility on goes through Qt's platform interface
  qt6-base-private-dev
  # fuzzing (scripts/fuzz.sh: libFuzzer needs clang)
  clang-14 libfuzzer-14-dev libclang-rt-14-dev
  # running the client without a display
  xvfb xauth
  # Debian packages and their checks (scripts/test-packages.sh)
  dpkg-dev lintian desktop-file-utils appstream help2man curl
  # systemd-analyze verifies the server's unit (no service is started)
  systemd
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
if ((${#missing[@]})); then
  echo "setup: installing ${missing[*]}"
  if [ "$(id -u)" -ne 0 ]; then SUDO=sudo; else SUDO=; fi
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

BUILD_DIR=${NCR_BUILD_DIR:-build}
# NCR_WERROR only when asked for: otherwise the build keeps the value it has, so
# test.sh (ON) followed by run.sh does not flip it and rebuild everything.
cmake_args=()
if [ -n "${NCR_WERROR:-}" ]; then cmake_args+=(-DNCR_WERROR="$NCR_WERROR"); fi
cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${cmake_args[@]}" >/dev/null
cmake --build "$BUILD_DIR" -j"$(nproc)"
