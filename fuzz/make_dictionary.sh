#!/usr/bin/env bash
# make_dictionary.sh OUTPUT FOLDER...: every one-word string literal in the sources, as a libFuzzer dictionary. That is
# every element, attribute, keyword, property id, command and class name.
set -euo pipefail
grep -rhoE '"[A-Za-z0-9_?@<][A-Za-z0-9_/]{1,48}"' "${@:2}" | sed -E 's|^"Classes/.*/(\w)|"\1|' | grep -v / | sort -u >"$1"
