#!/usr/bin/env bash
# Installs every Debian package ShotLinker needs to build, run and test.
# Idempotent: packages already present are left alone. Runs apt-get as root,
# or through sudo for another user.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config git
  clang clang-format libclang-rt-dev
  libjpeg62-turbo-dev libsqlite3-dev
  qt6-base-dev qt6-base-dev-tools libgl-dev
  libgtest-dev libgmock-dev googletest libbenchmark-dev libcli11-dev
  libimage-exiftool-perl libgphoto2-dev libgphoto2-6
  libxkbcommon-dev xvfb xauth
  libglib2.0-bin
  appstream desktop-file-utils groff-base
  locales  # locale sources: the tests build a decimal-comma locale from them
  sqlite3  # the settings tests hold the database from a second process
  gphoto2  # an independent client of the virtual camera
  libtomlplusplus-dev libnova-dev libsystemd-dev  # the station: its file, sun times, systemd
  systemd  # systemd-analyze checks the station's units
  libcpp-httplib-dev  # the station's web page and API
  chromium chromium-driver python3-selenium  # the page's tests in a real browser
  libavcodec-dev libavformat-dev libswscale-dev libavutil-dev  # movies
  ffmpeg  # ffprobe checks the movies; the encode benchmark's reference
  bash-completion  # the completion's tests run the real one
)

as_root() {
  if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  echo "All build dependencies are installed."
  exit 0
fi

echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
as_root apt-get update -qq
as_root apt-get install -y -qq --no-install-recommends "${missing[@]}"
