#!/usr/bin/env bash
# Installs what is missing, builds, and starts Tovik. Arguments go to the program.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$here/scripts/setup.sh"
"$here/scripts/build.sh"
exec "${TOVIK_BUILD_DIR:-$here/build}/src/app/tovik" "$@"
