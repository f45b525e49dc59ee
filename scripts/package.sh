#!/usr/bin/env bash
# Installs what is missing, builds the program alone (no tests) in build-package/ and makes
# the Debian package build-package/tovik_<version>-<build number>_amd64.deb: the stripped
# program, Geist Mono, the icons, the menu entry with its "tovik:" link handler, the AppStream
# file, and the copyright file and changelog.
# --install then installs it with apt, which brings in what it depends on.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
install=false
for arg in "$@"; do
  case "$arg" in
    --install) install=true ;;
    *) echo "usage: package.sh [--install]" >&2; exit 2 ;;
  esac
done
"$here/scripts/setup.sh"
fonts="$here/build/fonts"
if ! ls "$fonts"/GeistMono*.ttf >/dev/null 2>&1; then
  echo "package: Geist Mono is missing from $fonts (scripts/setup.sh fetches it)" >&2
  exit 1
fi
build="${TOVIK_PACKAGE_BUILD_DIR:-$here/build-package}"
# The program as released: no tests, so no test signing key and no thread checks built in.
TOVIK_BUILD_DIR="$build" TOVIK_CMAKE_ARGS="-DTOVIK_BUILD_TESTS=OFF -DTOVIK_FONT_SOURCE_DIR=$fonts ${TOVIK_CMAKE_ARGS:-}" \
  "$here/scripts/build.sh" tovik tovik_icons tovik_changelog
rm -f "$build"/tovik_*.deb
(cd "$build" && cpack -G DEB >/dev/null)
deb="$(ls "$build"/tovik_*_amd64.deb)"
echo "package: $deb"
if $install; then
  sudo_cmd=()
  [[ $(id -u) -ne 0 ]] && sudo_cmd=(sudo)
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq "$deb"
fi
