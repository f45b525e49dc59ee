#!/usr/bin/env bash
# Installs what is missing, builds, puts Tovik in the desktop's menus and starts it in the
# tray. Arguments go to the program.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$here/scripts/setup.sh"
"$here/scripts/build.sh" tovik
program="${TOVIK_BUILD_DIR:-$here/build}/src/app/tovik"
"$here/scripts/install-desktop-entry.sh" "$program"
exec "$program" "$@"
