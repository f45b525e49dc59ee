#!/usr/bin/env bash
# The Debian package as a user gets it: built, passed by lintian without an error, unpacked
# into a scratch root, its menu entry and AppStream file validated, its program holding none
# of the tests' fakes, and the unpacked program asked its version and started into the tray
# of a test desktop (taking a link from a second launch, opening its window from the tray
# menu, quitting), the way the desktop test starts the built one.
# Usage: check_package.sh <test_desktop_shell executable>
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
shell_test="${1:?usage: check_package.sh <test_desktop_shell executable>}"
package_build="${TOVIK_PACKAGE_BUILD_DIR:-$here/build-package}"
TOVIK_PACKAGE_BUILD_DIR="$package_build" "$here/scripts/package.sh"
scratch="$(mktemp -d "${TMPDIR:-/tmp}/tovik-package.XXXXXX")"
trap 'rm -rf "$scratch"' EXIT
deb="$(ls "$package_build"/tovik_*_amd64.deb)"
# Its warnings are printed; an error fails the check.
lintian --fail-on error --tag-display-limit 0 "$deb"
dpkg-deb -x "$deb" "$scratch"
desktop-file-validate "$scratch/usr/share/applications/tovik.desktop"
# The fakes are the tests' alone: a class of theirs in the program would leave its type's
# name among the stripped program's strings ("N5tovik8platform13FakeWorkspaceE").
if fakes="$(strings -a "$scratch/usr/bin/tovik" | grep -E '[0-9]Fake[A-Z][A-Za-z]*E' | sort -u)" ; then
  echo "package: the program carries the tests' fakes:" >&2
  echo "$fakes" >&2
  exit 1
fi
appstreamcli validate --no-net "$scratch/usr/share/metainfo/com.kelm.tovik.metainfo.xml"
# Geist Mono travels only with its licence.
ls "$scratch"/usr/share/tovik/fonts/GeistMono-*.ttf >/dev/null
grep -q "SIL Open Font License, Version 1.1" "$scratch/usr/share/tovik/fonts/OFL.txt"
version="$("$scratch/usr/bin/tovik" --version)"
echo "package: $version"
[[ "$version" == "Tovik "* ]]
"$here/tests/desktop/run_desktop.sh" "$shell_test" "$scratch/usr/bin/tovik" \
  --gtest_filter='DesktopShell.StartsInTheTray*:DesktopShell.TheTrayItemsMenuOpensTheMainWindowAndQuits'
