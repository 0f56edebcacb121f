#!/usr/bin/env bash
# Installs the built programs under a prefix holding a blank, a $ and a %,
# and checks what lands where: the programs and the manual in one folder, the
# command-line link with its manual page where man looks, the icon, a desktop
# entry whose Exec names the installed program (quoted and escaped as the
# entry format wants), and a manifest that lists everything, so removing what
# it lists leaves nothing behind.
set -euo pipefail

build="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
fail() { echo "install: $*" >&2; exit 1; }

prefix="$work/my \$apps%"
cmake --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1 || { cat "$work/install.log" >&2; fail "cmake --install failed"; }

for file in lib/hushwrite/hushwrite lib/hushwrite/hushwrite-cli lib/hushwrite/hushwrite.html \
            share/icons/hicolor/scalable/apps/hushwrite.svg share/applications/hushwrite.desktop \
            share/man/man1/hushwrite-cli.1; do
  [ -f "$prefix/$file" ] || fail "$file was not installed"
done
[ "$(readlink "$prefix/bin/hushwrite-cli")" = "../lib/hushwrite/hushwrite-cli" ] || fail "bin/hushwrite-cli is not the link"
"$prefix/bin/hushwrite-cli" --version >/dev/null || fail "the installed hushwrite-cli does not run through its link"
# man finds the page from the PATH entry of the link: bin/ -> share/man
# (when MANPATH does not name the folders itself).
# (A minimal system may have no man at all; the page is checked above.)
if command -v man >/dev/null; then
  [ "$(env -u MANPATH PATH="$prefix/bin:$PATH" man -w hushwrite-cli 2>/dev/null)" = "$prefix/share/man/man1/hushwrite-cli.1" ] ||
    fail "man does not find the page beside the link's folder"
fi

entry="$prefix/share/applications/hushwrite.desktop"
expected="Exec=\"$work/my \\\\\$apps%%/lib/hushwrite/hushwrite\""
grep -qxF "$expected" "$entry" || fail "the desktop entry's Exec is not $expected: $(grep '^Exec=' "$entry")"

manifest="$build/install_manifest.txt"
grep -qxF "$entry" "$manifest" || fail "the manifest lacks the desktop entry"
grep -qxF "$prefix/bin/hushwrite-cli" "$manifest" || fail "the manifest lacks the hushwrite-cli link"
while IFS= read -r installed || [ -n "$installed" ]; do rm -f "$installed"; done <"$manifest"
left="$(find "$prefix" ! -type d)"
[ -z "$left" ] || fail "removing what the manifest lists leaves: $left"
echo "install: layout, desktop entry and manifest as expected"
