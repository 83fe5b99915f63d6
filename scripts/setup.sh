#!/usr/bin/env bash
# Installs every Debian 12 package the build, the tests and the demo need. Idempotent and quiet.
set -euo pipefail
packages=(
  build-essential cmake ninja-build pkg-config git
  qt6-base-dev libqt6sql6-sqlite
  firebird3.0-server firebird3.0-utils firebird-dev
  libcurl4-openssl-dev libquazip1-qt6-dev libpoppler-qt6-dev zlib1g-dev
  nlohmann-json3-dev libgtest-dev googletest
  xvfb xauth openssl procps
  vsftpd python3-aiosmtpd python3-pyftpdlib
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  sudo_cmd=""
  [ "$(id -u)" -eq 0 ] || sudo_cmd="sudo"
  echo "setup: installing ${missing[*]}"
  $sudo_cmd apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi
