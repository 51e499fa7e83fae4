#!/usr/bin/env bash
# Installs what building, running and testing Tervolen need on Debian 12.
# Only missing packages are fetched, so a second run costs nothing.
set -euo pipefail

packages=(
    build-essential cmake ninja-build ccache pkg-config clang libclang-rt-14-dev
    # the linker of every build (CMakeLists.txt)
    mold
    qt6-base-dev qt6-image-formats-plugins libgl-dev
    # the 3D view: Qt's OpenGL module, and Mesa's software OpenGL (llvmpipe) where no other driver is found, as under Xvfb
    libqt6opengl6-dev libgl1-mesa-dri libglx-mesa0
    # JPEG and GIF pictures are decoded with libjpeg and giflib, and a PNG that Qt refuses is read again with libpng
    libeigen3-dev libjpeg-dev libgif-dev libpng-dev libusb-1.0-0-dev
    # the metafile exports write EMF and WMF records through libUEMF
    libuemf-dev
    libgtest-dev libgmock-dev libbenchmark-dev libtiff-dev
    # the projection benchmark runs PROJ in its own process, side by side with ours
    libproj-dev
    locales
    # independent programs the tests check our formats and numbers against
    proj-bin gdal-bin libtiff-tools libxml2-utils crudini poppler-utils imagemagick xvfb
    # cjpeg writes the JPEGs with restart markers that the picture tests damage (ImageMagick writes none)
    libjpeg-turbo-progs
    # xvfb-run, which runs the window tests in Xvfb, needs xauth (only recommended by xvfb);
    # the window tests run there under a window manager (openbox), which xprop sees take the screen
    xauth openbox x11-utils
    # the start-up test answers the real program's message boxes and closes its window with xdotool
    xdotool
    # the state-folder test stops a save between two removals with strace
    strace
    shared-mime-info python3 fonts-dejavu-core gpsbabel
    # tidy checks the HTML road book; headless chromium takes its screenshot
    tidy chromium
    # gpsdecode, which reads the NMEA sentences we write
    gpsd-clients
    # direwolf and its decode_aprs and gen_packets, which read and make the APRS packets we parse and build;
    # direwolf also serves the AGW engine interface on loopback for the AGW client's end-to-end tests
    direwolf
    fonts-materialdesignicons-webfont
    # emf2svg-conv and wmf2svg read the metafiles we write; rsvg-convert rasterises their SVG
    emf2svg libwmf-bin librsvg2-bin
)

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO="sudo"

if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    $SUDO apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# The test suite also runs under a French locale (decimal comma).
if ! locale -a 2>/dev/null | grep -qi '^fr_FR\.utf-\?8$'; then
    $SUDO sed -i 's/^# *fr_FR.UTF-8 UTF-8/fr_FR.UTF-8 UTF-8/' /etc/locale.gen
    grep -q '^fr_FR.UTF-8 UTF-8' /etc/locale.gen || echo 'fr_FR.UTF-8 UTF-8' | $SUDO tee -a /etc/locale.gen >/dev/null
    $SUDO locale-gen fr_FR.UTF-8 >/dev/null
fi
