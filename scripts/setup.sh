#!/usr/bin/env bash
# Installs every Debian package the build, the tests, the benchmarks and the fuzz run need.
set -euo pipefail
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends \
  build-essential g++ cmake ninja-build pkg-config \
  zlib1g-dev libgtest-dev libgmock-dev libbenchmark-dev \
  clang libclang-rt-14-dev lld \
  python3 python3-mido midicsv libxml2-utils clang-format \
  qt6-base-dev qt6-declarative-dev qt6-svg-dev libasound2-dev xvfb xauth openbox \
  planetblupi-music-midi timgm6mb-soundfont fluidsynth sox \
  qml6-module-qtquick qml6-module-qtquick-controls qml6-module-qtquick-templates \
  qml6-module-qtquick-window qml6-module-qtquick-layouts qml6-module-qtqml-workerscript \
  qml6-module-qttest qt6-qpa-plugins libgl1-mesa-dri fonts-mplus fonts-dejavu-core
