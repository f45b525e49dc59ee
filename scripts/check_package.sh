#!/usr/bin/env bash
# The Debian package as a user gets it: built, unpacked into a scratch root, its menu entry
# and AppStream file validated, and the unpacked program asked its version and started into
# the tray of a test desktop (taking a link from a second launch, opening its window from the
# tray menu, quitting), the way the desktop test starts the built one.
# Usage: check_package.sh <test_desktop_shell executable>
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
shell_test="${1:?usage: check_package.sh <test_desktop_shell executable>}"
package_build="${TOVIK_PACKAGE_BUILD_DIR:-$here/build-package}"
TOVIK_PACKAGE_BUILD_DIR="$package_build" "$here/scripts/package.sh"
scratch="$(mktemp -d "${TMPDIR:-/tmp}/tovik-package.XXXXXX")"
trap 'rm -rf "$scratch"' EXIT
dpkg-deb -x "$package_build"/tovik_*_amd64.deb "$scratch"
desktop-file-validate "$scratch/usr/share/applications/tovik.desktop"
appstreamcli validate --no-net "$scratch/usr/share/metainfo/com.kelm.tovik.metainfo.xml"
# Geist Mono travels only with its licence.
ls "$scratch"/usr/share/tovik/fonts/GeistMono-*.ttf >/dev/null
grep -q "SIL Open Font License, Version 1.1" "$scratch/usr/share/tovik/fonts/OFL.txt"
version="$("$scratch/usr/bin/tovik" --version)"
echo "package: $version"
[[ "$version" == "Tovik "* ]]
"$here/tests/desktop/run_desktop.sh" "$shell_test" "$scratch/usr/bin/tovik" \
  --gtest_filter='DesktopShell.StartsInTheTray*:DesktopShell.TheTrayItemsMenuOpensTheMainWindowAndQuits'
