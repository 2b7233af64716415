#!/usr/bin/env bash
# Install into a temporary prefix, then build and run a tiny C program
# against the installed library, once through pkg-config and once through
# find_package(lynrir).
set -euo pipefail
build=$1 source=$2
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT

cmake --install "$build" --prefix "$prefix" >/dev/null
# GNUInstallDirs chooses the library directory (lib, lib64 or
# lib/MULTIARCH, by system): the one that holds the library.
lib=$(cd "$prefix" && find . -name liblynrir.so -printf '%h\n' | head -n 1)
lib=${lib#./}
[ -n "$lib" ] || { echo "not installed: liblynrir.so"; exit 1; }
for f in bin/lynrir include/lynrir/lynrir.h "$lib/pkgconfig/lynrir.pc" "$lib/cmake/lynrir/lynrirConfig.cmake" \
         share/man/man1/lynrir.1 share/bash-completion/completions/lynrir share/lynrir/std.ch; do
  [ -e "$prefix/$f" ] || { echo "not installed: $f"; exit 1; }
done
soname=$(objdump -p "$prefix/$lib/liblynrir.so" | awk '/SONAME/ {print $2}')
[ "$soname" = "liblynrir.so.2" ] || { echo "soname: '$soname'"; exit 1; }
[ -e "$prefix/$lib/$soname" ] || { echo "no $soname"; exit 1; }
"$prefix/bin/lynrir" --version
# The standard command header is built into the command: moved away from
# share/, it still reads it (the installed copy is for people).
mkdir "$prefix/moved"
cp "$prefix/bin/lynrir" "$prefix/moved/lynrir"
printf 'x := 1\nRETURN\n' >"$prefix/moved/a.src"
(cd "$prefix/moved" && ./lynrir --pp=full a.src)
cmp "$prefix/share/lynrir/std.ch" "$source/../../share/std.ch"

export PKG_CONFIG_PATH="$prefix/$lib/pkgconfig"
cc -o "$prefix/by-pkg-config" "$source/consumer.c" $(pkg-config --cflags --libs lynrir)
# The consumer's output handler takes the front end's own lines: its
# standard output holds its version line alone.
out=$(LD_LIBRARY_PATH="$prefix/$lib" "$prefix/by-pkg-config")
echo "$out"
case $out in "lynrir "*" build "*) ;; *) echo "consumer's output: '$out'"; exit 1 ;; esac
[ "$(echo "$out" | wc -l)" = 1 ] || { echo "consumer's output has more than its version line"; exit 1; }

cmake -S "$source" -B "$prefix/consumer" -DCMAKE_PREFIX_PATH="$prefix" >/dev/null
cmake --build "$prefix/consumer" >/dev/null
"$prefix/consumer/consumer"
echo "installed library works through pkg-config and find_package"
