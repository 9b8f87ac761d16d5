#!/usr/bin/env bash
# Usage: moved_checkout_test.sh SOURCE_DIR GENERATOR CXX_COMPILER
#
# A checkout with a built build directory, copied and then moved elsewhere:
# each new place must configure and build again through the scripts' helper,
# where CMake alone refuses the directory configured in the old place, and
# the helper must leave a build directory configured in its own place as it
# is.
set -euo pipefail
source_dir=$1 generator=$2 compiler=$3
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

fail() { echo "FAILED: $*" >&2; exit 1; }

# Configures and builds one small library, as the scripts do after the helper.
build_in() {  # checkout
  "$1/scripts/reset-moved-build" "$1/build" 2>>"$scratch/notes"
  cmake -S "$1" -B "$1/build" -G "$generator" -DCMAKE_CXX_COMPILER="$compiler" \
    -DCMAKE_BUILD_TYPE=Release -DANAGRAMOPHONE_TESTS=OFF >"$scratch/log" 2>&1 &&
    cmake --build "$1/build" --target glyphs >>"$scratch/log" 2>&1 ||
    { cat "$scratch/log" >&2; fail "$1 does not build"; }
}

first=$scratch/first
mkdir "$first"
tar -C "$source_dir" --exclude=./.git --exclude='./build*' --exclude='./obj-*' \
  --exclude=./fuzz/findings --exclude=node_modules -cf - . | tar -C "$first" -xf -
build_in "$first"
[[ ! -s $scratch/notes ]] || fail "a fresh build directory was reset: $(cat "$scratch/notes")"

# How the checkout gets to its new place, and that place.
cases=(
  "cp -a|$scratch/copied"
  "mv|$scratch/moved"
)
for entry in "${cases[@]}"; do
  how=${entry%%|*} place=${entry#*|}
  $how "$first" "$place"
  build_in "$place"
  : >"$scratch/notes"
  # Built again in the same place, the build directory is kept.
  build_in "$place"
  [[ ! -s $scratch/notes ]] || fail "$how: a build directory configured in place was reset"
done
