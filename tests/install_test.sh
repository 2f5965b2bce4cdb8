#!/usr/bin/env bash
# install_test.sh BUILD_DIR COMPILER [FLAG...]: installs into a scratch prefix, moves it, runs the player from there,
# and builds and runs the hosting example against nothing but what was installed. The prefix's path has a blank in it,
# as many a user's has.
set -euo pipefail
build=$1
shift
top=$(mktemp -d)
trap 'rm -rf "$top"' EXIT
scratch="$top/a b"
mkdir "$scratch"

cmake --install "$build" --prefix "$scratch/staged" >/dev/null
mv "$scratch/staged" "$scratch/prefix"
examples=$scratch/prefix/share/dioramix/examples

# Every relative link of the installed documents leads to an installed file.
(
  cd "$scratch/prefix/share/dioramix"
  grep -roE --include='*.md' '\[[^]]+\]\([^): ]+\)' . | while IFS= read -r found; do
    page=${found%%:*} link=${found#*](}
    link=${link%)} && link=${link%%#*}
    [[ -z $link || -e $(dirname "$page")/$link ]] || { echo "$page links to a missing $link" >&2; exit 1; }
  done
)

"$scratch/prefix/bin/dioramix" "$examples/showcase.klx" --size 160x120 --output "$scratch/showcase.png"
[[ -s $scratch/showcase.png ]]

export PKG_CONFIG_PATH
PKG_CONFIG_PATH=$(dirname "$(find "$scratch/prefix" -name dioramix.pc)")
# pkg-config writes a blank in a path as "\ ", which the shell's own reading of its words undoes.
eval "cflags=($(pkg-config --cflags dioramix))"
eval "libs=($(pkg-config --libs dioramix))"
eval "includedir=$(pkg-config --variable=includedir dioramix)"
eval "libdir=$(pkg-config --variable=libdir dioramix)"

# Every installed header compiles from what was installed, and none offers a call that would answer for the host's
# own copy of the object model rather than for the library.
headers=$includedir/dioramix
(cd "$headers" && find . -name '*.h' | sort | sed 's|^\./\(.*\)|#include "\1"|') >"$scratch/headers.cpp"
"$@" -fsyntax-only "${cflags[@]}" "$scratch/headers.cpp"
if grep -rnwE 'GetLiveObjectCount|ClassRegistry|CreateLibraryObject|SetGlobalServicesImpl|GetGlobalComponentManager' \
  "$headers"; then
  echo "an installed header offers a call that answers for the host's copy" >&2
  exit 1
fi

"$@" -Wall -Wextra -Wno-missing-field-initializers -Werror "$examples/hosting/minimal_host.cpp" -o "$scratch/host" "${cflags[@]}" \
  "${libs[@]}" -Wl,-rpath,"$libdir"
"$scratch/host" | tee "$scratch/picture"

# What the host printed is what the installed guide shows, to the last blank.
sed -n '/^\$ \.\/host$/,/^```$/p' "$scratch/prefix/share/dioramix/docs/hosting.md" | sed '1d;$d' >"$scratch/page"
[[ -s $scratch/page ]]
diff "$scratch/page" "$scratch/picture"
