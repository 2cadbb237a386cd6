#!/usr/bin/env bash
# Installs the Debian packages the client, its tests and its benchmarks need.
# Idempotent and quiet when everything is present. Needs root (or sudo).
set -euo pipefail

PACKAGES=(
  build-essential cmake pkg-config python3
  qt6-base-dev qt6-multimedia-dev qt6-qpa-plugins libgl-dev qtkeychain-qt6-dev
  libx11-dev libxcb1-dev libx11-xcb-dev
  fonts-noto-cjk xvfb x11-utils xdotool imagemagick
  zlib1g-dev nlohmann-json3-dev libssl-dev libpcre2-dev
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  dante-server microsocks tinyproxy openssh-server openssh-client
  dbus-bin dbus-daemon gnome-keyring libsecret-1-0
)

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
echo "Installing: ${missing[*]}"
$SUDO env DEBIAN_FRONTEND=noninteractive apt-get update -qq
$SUDO env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
