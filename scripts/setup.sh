#!/usr/bin/env bash
# Installs what DORVEN needs to build and test on Debian 12, skipping what is already there.
set -euo pipefail
pkgs=(build-essential cmake pkg-config git
      juce-modules-source
      libasound2-dev libjack-jackd2-dev libfreetype-dev libfontconfig1-dev
      libx11-dev libxrandr-dev libxinerama-dev libxcursor-dev libxcomposite-dev libxext-dev
      libflac-dev libvorbis-dev libogg-dev libpng-dev libjpeg-dev zlib1g-dev
      libgtest-dev libgmock-dev libbenchmark-dev
      libfftw3-dev   # single-precision FFTs of the phase stage and spectral dynamics
      fonts-dejavu-core xvfb xauth
      xdotool imagemagick jackd2   # the end-to-end tests drive the app in a virtual display through JACK
      xmp fb-music-high   # a piece of music (tracker module) and its renderer, for the EQ-match test
      ffmpeg asc-music    # a recording and ffmpeg's loudness meter, for the export test
      clang libclang-rt-14-dev ninja-build   # the fuzz targets: clang's libFuzzer and sanitizers
      )
missing=()
for p in "${pkgs[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""; [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -q
  $SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
fi
