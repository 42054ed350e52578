#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need; only what is missing.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config ccache git
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  juce-modules-source
  libboost-dev libboost-serialization-dev libboost-filesystem-dev libboost-system-dev
  libboost-date-time-dev libboost-thread-dev
  libpoco-dev libssl-dev zlib1g-dev
  nlohmann-json3-dev librapidxml-dev libutfcpp-dev libmsgpack-cxx-dev
  libeigen3-dev libhunspell-dev hunspell-en-us robin-map-dev
  libsqlite3-0 libsqlite3-dev libsndfile1 libsndfile1-dev
  libx11-dev libxext-dev libxrandr-dev libxinerama-dev libxcursor-dev libxcomposite-dev libxtst-dev
  libfreetype-dev libfontconfig1-dev libgl-dev libglu1-mesa-dev libasound2-dev
  libflac-dev libvorbis-dev libcurl4-openssl-dev libpng-dev libjpeg-dev
  xvfb xauth python3 python3-numpy python3-scipy python3-fonttools python3-fontforge python3-cairo
  fonts-inter fonts-font-awesome libgl1-mesa-dri libglx-mesa0
  locales gdb
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

sudo_cmd=()
[ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)

if [ ${#missing[@]} -eq 0 ]; then
  echo "setup: all packages present"
else
  export DEBIAN_FRONTEND=noninteractive
  echo "setup: installing ${missing[*]}"
  "${sudo_cmd[@]}" apt-get update -q
  "${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}" </dev/null
fi

# A comma-decimal locale for the tests that read stored numbers under a host's locale.
if ! locale -a 2>/dev/null | grep -qi '^de_DE\.utf-\?8$'; then
  echo "setup: generating the de_DE.UTF-8 locale"
  "${sudo_cmd[@]}" localedef -i de_DE -c -f UTF-8 -A /usr/share/locale/locale.alias de_DE.UTF-8
fi
