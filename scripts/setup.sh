#!/usr/bin/env bash
# Installs what Qelvora needs to build, run and test on Debian 12, and fetches the
# Tajawal fonts. Does nothing that is already done, so a second run is quick.
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

PACKAGES=(
    # build
    cmake ninja-build g++ ccache pkg-config git ca-certificates curl
    qt6-base-dev qt6-declarative-dev qt6-declarative-dev-tools qt6-tools-dev-tools
    qtkeychain-qt6-dev libsqlite3-dev libxlsxwriter-dev zlib1g-dev libzip-dev libgl-dev
    libbenchmark-dev
    # QML modules the screens use at run time
    qml6-module-qtquick qml6-module-qtqml qml6-module-qtquick-controls
    qml6-module-qtquick-templates qml6-module-qtquick-layouts qml6-module-qtquick-window
    qml6-module-qtquick-dialogs qml6-module-qtqml-workerscript
    qml6-module-qt-labs-folderlistmodel qml6-module-qtquick-shapes
    qml6-module-qttest
    qml6-module-qtqml-models
    # Qt's own Arabic texts, fonts, rendering
    qt6-translations-l10n fonts-noto-core fonts-noto-color-emoji fonts-material-design-icons-iconfont
    libgl1-mesa-dri
    # secure store (Secret Service) and its private session for tests and Xvfb runs
    libsecret-1-0 gnome-keyring dbus dbus-daemon
    # virtual display and screenshots
    xvfb xauth x11-utils imagemagick
    # tests that read back the PDF files the application writes
    poppler-utils
    # the Debian package: its icons, its dependencies, and its test
    librsvg2-bin dpkg-dev file desktop-file-utils appstream python3
)

as_root() {
    if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

missing=()
for pkg in "${PACKAGES[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$pkg")
    fi
done
if [ ${#missing[@]} -gt 0 ]; then
    echo "==> Installing ${#missing[@]} Debian packages: ${missing[*]}"
    as_root apt-get update
    as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}"
fi

# Tajawal, from the npm package @expo-google-fonts/tajawal, pinned and checked.
FONT_DIR="$ROOT/third_party/fonts"
FONT_VERSION="0.4.1"
FONT_SHA256="b92887c940e5148b599dbe703d3c71ab5a1224088ab81b4daa6cde2c4d200dec"
FONT_WEIGHTS=(200ExtraLight 300Light 400Regular 500Medium 700Bold 800ExtraBold 900Black)

fonts_complete() {
    for w in "${FONT_WEIGHTS[@]}"; do
        [ -s "$FONT_DIR/Tajawal_$w.ttf" ] || return 1
    done
}

if ! fonts_complete; then
    echo "==> Fetching the Tajawal fonts (@expo-google-fonts/tajawal@$FONT_VERSION)"
    tmp="$(mktemp -d)"
    trap 'rm -rf "$tmp"' EXIT
    tarball="$tmp/tajawal.tgz"
    if command -v npm >/dev/null 2>&1; then
        (cd "$tmp" && npm pack --silent "@expo-google-fonts/tajawal@$FONT_VERSION" >/dev/null)
        mv "$tmp"/expo-google-fonts-tajawal-*.tgz "$tarball"
    else
        curl -fsSL -o "$tarball" \
            "https://registry.npmjs.org/@expo-google-fonts/tajawal/-/tajawal-$FONT_VERSION.tgz"
    fi
    echo "$FONT_SHA256  $tarball" | sha256sum --check --quiet
    mkdir -p "$FONT_DIR"
    for w in "${FONT_WEIGHTS[@]}"; do
        tar -xzf "$tarball" -C "$tmp" "package/$w/Tajawal_$w.ttf"
        install -m 0644 "$tmp/package/$w/Tajawal_$w.ttf" "$FONT_DIR/"
    done
    install -m 0644 <(tar -xzOf "$tarball" package/LICENSE_FONT) "$FONT_DIR/LICENSE_FONT"
fi
