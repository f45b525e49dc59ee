#!/usr/bin/env bash
# Installs Tovik's desktop entry and icon for the user, so that it appears in the desktop's
# menus and opens "tovik:" links. Usage: install-desktop-entry.sh <tovik program>
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
program="$(realpath -m -- "$1")"
data="${XDG_DATA_HOME:-$HOME/.local/share}"
mkdir -p "$data/applications" "$data/icons/hicolor/scalable/apps"
install -m 644 "$here/data/tovik.svg" "$data/icons/hicolor/scalable/apps/tovik.svg"
# The Exec key's quoting: the path in double quotes, with \ " ` $ escaped by a backslash that
# the entry's own string escaping doubles, and % doubled.
quoted="$(printf '%s' "$program" | sed -e 's/[\\"`$]/\\\\&/g' -e 's/%/%%/g')"
entry="$data/applications/tovik.desktop"
tmp="$(mktemp "$entry.XXXXXX")"
# Plain text replacement: no character of the path means anything to it.
shopt -u patsub_replacement 2>/dev/null || true
template="$(<"$here/data/tovik.desktop.in")"
printf '%s\n' "${template//@EXEC@/\"$quoted\"}" >"$tmp"
chmod 644 "$tmp"
mv -f "$tmp" "$entry"
# Refresh the menus' and the links' caches where the desktop has the tools.
if command -v update-desktop-database >/dev/null; then
  update-desktop-database -q "$data/applications" || true
fi
if command -v xdg-mime >/dev/null; then
  xdg-mime default tovik.desktop x-scheme-handler/tovik || true
fi
