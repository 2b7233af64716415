#!/usr/bin/env bash
# Install into a temporary prefix; run the installed command, which needs
# no library of its own; then build and run a tiny C program against the
# installed library, through pkg-config (with LD_LIBRARY_PATH, and with an
# RPATH) and through find_package(lynrir), as the README says.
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
# The command needs no library of its own: it runs from the prefix as it is.
needed=$(objdump -p "$prefix/bin/lynrir" | awk '/NEEDED/ {print $2}' | tr '\n' ' ')
case $needed in
  *lynrir*|*libstdc++*) echo "bin/lynrir needs: $needed"; exit 1 ;;
esac
env -u LD_LIBRARY_PATH "$prefix/bin/lynrir" --version
# The standard command header is built into the command: moved away from
# share/, it still reads it (the installed copy is for people).
mkdir "$prefix/moved"
cp "$prefix/bin/lynrir" "$prefix/moved/lynrir"
printf 'x := 1\nRETURN\n' >"$prefix/moved/a.src"
(cd "$prefix/moved" && env -u LD_LIBRARY_PATH ./lynrir --pp=full a.src)
cmp "$prefix/share/lynrir/std.ch" "$source/../../share/std.ch"

# A program built with pkg-config's flags finds the library through
# LD_LIBRARY_PATH, or through an RPATH it was linked with.
export PKG_CONFIG_PATH="$prefix/$lib/pkgconfig"
cc -o "$prefix/by-pkg-config" "$source/consumer.c" $(pkg-config --cflags --libs lynrir)
# The consumer's output handler takes the front end's own lines: its
# standard output holds its version line alone.
out=$(LD_LIBRARY_PATH="$prefix/$lib" "$prefix/by-pkg-config")
echo "$out"
case $out in "lynrir "*" build "*) ;; *) echo "consumer's output: '$out'"; exit 1 ;; esac
[ "$(echo "$out" | wc -l)" = 1 ] || { echo "consumer's output has more than its version line"; exit 1; }
cc -o "$prefix/by-pkg-config-rpath" "$source/consumer.c" $(pkg-config --cflags --libs lynrir) \
   -Wl,-rpath,"$(pkg-config --variable=libdir lynrir)"
env -u LD_LIBRARY_PATH "$prefix/by-pkg-config-rpath"

# One built with CMake finds it from its build tree.
cmake -S "$source" -B "$prefix/consumer" -DCMAKE_PREFIX_PATH="$prefix" >/dev/null
cmake --build "$prefix/consumer" >/dev/null
env -u LD_LIBRARY_PATH "$prefix/consumer/consumer"
echo "installed command runs alone; installed library works through pkg-config and find_package"
