#!/bin/sh
# Runs a compile, first removing the precompiled header it is about to write: GCC takes a
# stale one lying beside the header its -include names, so a rebuild after the header changed
# would fail with redefinitions, or ccache would hash the old one in.
out=""
prev=""
for arg in "$@"; do
  [ "$prev" = "-o" ] && out="$arg"
  prev="$arg"
done
case "$out" in
  *.gch) rm -f "$out" ;;
esac
exec "$@"
