#!/usr/bin/env bash
# Installs the Debian packages Tovik needs when any is missing, and fetches the
# Geist Mono font into the build's font folder. Safe to run again: quick when all is there.
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

packages=(
  # build
  build-essential cmake ninja-build ccache pkg-config git lld
  # framework
  qt6-base-dev qt6-base-dev-tools qt6-svg-dev qt6-multimedia-dev libqt6opengl6-dev
  # network, storage, crypto, text
  libcurl4-openssl-dev libboost-dev libssl-dev libsqlite3-dev sqlite3 libicu-dev
  libhunspell-dev hunspell-en-us libcpp-httplib-dev zlib1g-dev libbrotli-dev
  # speech
  libpocketsphinx-dev pocketsphinx-en-us
  # the on-device Whisper engine's matrix products (oneDNN, on OpenMP)
  libdnnl-dev
  # the on-device engine's benchmark: recorded speech, the bare decoder, synthesised speech
  pocketsphinx pocketsphinx-testdata espeak-ng
  # desktop services
  libx11-dev libxi-dev libxtst-dev libxext-dev libxkbcommon-dev libxkbcommon-x11-dev
  libatspi2.0-dev at-spi2-core libsecret-1-dev libglib2.0-dev dbus dbus-x11
  gstreamer1.0-plugins-base pulseaudio-utils libpulse-dev
  # tests and benchmarks
  libgtest-dev libgmock-dev libbenchmark-dev xvfb xauth
  # a real Secret Service for the session vault's test, on the test's own bus
  gnome-keyring
  # the update tests' signing keys are made with the openssl program
  openssl
  # the desktop test: a window manager, a sound server with a virtual microphone, and
  # applications we did not write (a GTK editor and a terminal, both with accessibility,
  # and xterm, a terminal without it)
  openbox pulseaudio mousepad lxterminal xterm
  # the desktop test's insertion matrix: a deep tree (Writer, with its GTK front end and so
  # its accessibility), a browser without its tree (Chromium) and an editor with keys of
  # its own (Emacs)
  libreoffice-writer libreoffice-gtk3 chromium emacs-gtk procps
  # Wayland: the client library, the protocols and their scanner, xkbcommon for the keymap,
  # and Qt's Wayland platform
  libwayland-dev wayland-protocols qt6-wayland qt6-wayland-dev qt6-wayland-dev-tools
  # the Wayland desktop test: a headless wlroots compositor with XWayland, a native terminal,
  # the clipboard and screenshot tools, and xhost to admit the test's clients to XWayland
  sway xwayland foot wl-clipboard grim x11-xserver-utils
  # the sway suite's GTK 4 editor (hands-free by double tap)
  gnome-text-editor
  # the GNOME and KDE desktop tests: mutter and kwin_wayland run headless; each desktop's own
  # portal answers RemoteDesktop there (GNOME's puts up the consent dialog the GNOME suite
  # answers), KDE's (a Qt 5 program, on Qt 5's Wayland platform) GlobalShortcuts as well
  mutter kwin-wayland xdg-desktop-portal-gnome xdg-desktop-portal-kde qtwayland5
  # the GNOME suite's GTK 3 password field
  zenity
  # GNOME Shell run headless (its notifications, on gjs) for the notification test, which reads
  # the calls on the session bus with dbus-monitor
  gnome-shell gjs dbus-bin
  # GNOME's custom shortcuts, which its settings daemon runs, read from dconf: the shortcut
  # Tovik makes for the user pressed for real
  gnome-settings-daemon dconf-service dconf-gsettings-backend
  # the KDE suite's Qt editors we did not write: KWrite and kdialog's line edit
  kwrite kdialog
  # the Wayland desktop test's native GTK password entry (python3-gi with GTK 3)
  python3-gi gir1.2-gtk-3.0
  # the desktop test switches the accessibility bus on as a user would (gdbus)
  libglib2.0-bin
  # fuzz targets (clang with libFuzzer) and the sanitizer runs (setarch)
  clang-14 libclang-rt-14-dev util-linux
  # fonts and media (the Geist Mono fetch uses npm when present)
  fonts-inter fonts-ebgaramond ffmpeg
  # the package's checks: its menu entry, its AppStream file and lintian
  desktop-file-utils appstream lintian
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if ((${#missing[@]})); then
  echo "setup: installing ${missing[*]}"
  sudo_cmd=()
  [[ $(id -u) -ne 0 ]] && sudo_cmd=(sudo)
  export DEBIAN_FRONTEND=noninteractive
  "${sudo_cmd[@]}" apt-get update -qq
  "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# Geist Mono (OFL) comes from the npm package `geist`; it is not committed.
fonts="$here/build/fonts"
if ! ls "$fonts"/GeistMono*.ttf >/dev/null 2>&1 && ! ls "$fonts"/GeistMono*.otf >/dev/null 2>&1; then
  mkdir -p "$fonts"
  tmp="$(mktemp -d)"
  if command -v npm >/dev/null && (cd "$tmp" && npm pack --silent geist >/dev/null 2>&1); then
    tar -xzf "$tmp"/geist-*.tgz -C "$tmp"
    # The static faces only: a variable file names the same faces again, and which of the two
    # a lookup gets is not fixed, so text would differ between builds.
    find "$tmp/package" \( -iname 'GeistMono*.ttf' -o -iname 'GeistMono*.otf' \) \
      ! -iname '*Variable*' ! -name '*\[*' -exec cp {} "$fonts/" \; || true
  else
    echo "setup: could not fetch the geist font package; the monospaced font falls back to the system's" >&2
  fi
  rm -rf "$tmp"
fi
# Folders filled before kept the variable files beside the static ones.
if [ -e "$fonts/GeistMono-Regular.ttf" ]; then
  find "$fonts" -maxdepth 1 \( -iname 'GeistMono*Variable*' -o -name 'GeistMono*\[*' \) -delete
fi
