#!/usr/bin/env bash
# The bash completion of contrib/bash-completion/lynrir, called as bash
# calls it: COMP_WORDS and COMP_CWORD set as bash splits the line (with
# "=" among COMP_WORDBREAKS, as by default, --pp=l is --pp, =, l; without
# it, one word), the candidates read from COMPREPLY. And every option that
# `lynrir --help` names is completed.
#
#   bash_completion_test.sh COMPLETION LYNRIR
set -uo pipefail
export LC_ALL=C  # the order candidates are sorted in
completion=$1 lynrir=$2
# A bash without programmable completion cannot run it.
type complete compgen compopt >/dev/null 2>&1 || { echo "bash has no programmable completion"; exit 77; }
PATH="$(dirname "$lynrir"):$PATH"  # --explain asks lynrir for the codes
# shellcheck source=/dev/null
source "$completion"

failures=0

# The candidates for a line's words (the last one is completed), sorted.
candidates()
{
    COMP_WORDS=("$@")
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    COMP_LINE="$*"
    COMP_POINT=${#COMP_LINE}
    COMPREPLY=()
    _lynrir
    printf '%s\n' "${COMPREPLY[@]}" | sort | tr '\n' ' ' | sed 's/ $//'
}

expect()
{
    local want=$1
    shift
    local got
    got=$(candidates "$@")
    if [ "$got" != "$want" ]; then
        printf 'completing [%s]: got [%s], want [%s]\n' "$*" "$got" "$want"
        failures=$((failures + 1))
    fi
}

# Words as bash splits them at "=", then the same line as one word.
expect "dot html json text"       lynrir --dump-graph =
expect "dot"                      lynrir --dump-graph = d
expect "--dump-graph=dot --dump-graph=html --dump-graph=json --dump-graph=text" lynrir --dump-graph=
expect "--dump-graph=dot"         lynrir --dump-graph=d
expect "full light none"          lynrir --pp =
expect "none"                     lynrir --pp = n
expect "--pp=full --pp=light --pp=none" lynrir --pp=
expect "full light none"          lynrir --pp ""
expect "always auto never"        lynrir --color =
expect "always auto"              lynrir --color = a
expect "--color=always --color=auto --color=never" lynrir --color=
expect "json text"                lynrir --diagnostics =
expect "--diagnostics=json"       lynrir --diagnostics=j
expect "no yes"                   lynrir --tokens =
expect "--all-messages=no"        lynrir --all-messages=n
expect "E0218"                    lynrir --explain E0218
expect ""                         lynrir -D ""
expect ""                         lynrir --max-file-size =
expect "-Werror -Wno-error"       lynrir -W
expect "--tokens"                 lynrir --tok
expect "--no-tokens"              lynrir --no-tok
expect "--doc --doc-dir --doc-dir=" lynrir --do
expect "--show-generated"         lynrir --show
expect "--max-file-size --max-file-size=" lynrir --max
expect "--no-std"                 lynrir --no-st
expect "-M -MD -MF -MT"           lynrir -M
expect ""                         lynrir -MT ""

# Directories for --doc-dir and -I, files for -o.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/docs" "$work/doodles"
touch "$work/dotfile.src"
cd "$work" || exit 1
expect "docs doodles"             lynrir --doc-dir ""
expect "docs"                     lynrir --doc-dir = doc
expect "--doc-dir=docs"           lynrir --doc-dir=doc
expect "docs doodles"             lynrir -I d
expect "docs doodles dotfile.src" lynrir -o d
expect "dotfile.src"              lynrir --include dot
expect "dotfile.src"              lynrir -MF dot
cd - >/dev/null || exit 1

# Every option of the help text (not the --NAME placeholders), completed
# from its whole name.
while read -r option; do
    got=" $(candidates lynrir "$option") "
    if [[ $got != *" $option "* ]]; then
        printf '%s (in lynrir --help) is not completed: [%s]\n' "$option" "$got"
        failures=$((failures + 1))
    fi
done < <("$lynrir" --help | grep -oE '(^|[ (,])--?[A-Za-z][A-Za-z0-9-]*' | sed 's/^[ (,]//' | grep -v NAME | sort -u)

if [ "$failures" -gt 0 ]; then
    echo "$failures completion cases failed"
    exit 1
fi
echo "bash completion: all cases pass"
