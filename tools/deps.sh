#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and the workbench need;
# does nothing when they are all present. Run as root on Debian 12.
set -euo pipefail
PACKAGES=(cmake ninja-build g++ pkg-config qt6-base-dev libopencc-dev opencc libsqlite3-dev libxlsxwriter-dev
  libcurl4-openssl-dev zlib1g-dev libdeflate-dev liberfa-dev libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth fonts-wqy-microhei fonts-noto-cjk python3 tzdata
  python3-xlrd python3-openpyxl libgumbo-dev
  qt6-translations-l10n adwaita-icon-theme poppler-utils)
# tools/fuzz.sh installs clang and its libFuzzer itself when it is run.
# tools/timings.sh needs hyperfine (apt-get install hyperfine).
missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
