#!/usr/bin/env bash
# Writes what the lynrir command prints for every bundled source in every
# output mode into DIR, one file per source and mode (standard output,
# standard error, exit status, and the .dtl files --doc writes), so that two
# builds can be compared byte for byte:
#   tests/snapshot/outputs.sh build/cli/lynrir /tmp/before
#   tests/snapshot/outputs.sh build/cli/lynrir /tmp/after
#   diff -r /tmp/before /tmp/after
# The benchmark corpora (large) are kept as checksums only.
set -uo pipefail
cd "$(dirname "$0")/../.."
cmd=$(realpath "$1")
out=$2
bench=${3:-$(dirname "$cmd")/../bench/lynrir-command-bench}
rm -rf "$out"; mkdir -p "$out"
# Scratch room of this run's own (several snapshots may run at once); no
# output names it.
scratch=$(mktemp -d "${TMPDIR:-/tmp}/lynrir-snapshot-XXXXXX")
trap 'rm -rf "$scratch"' EXIT

modes=(
  "plain|"
  "json|--diagnostics=json"
  "sarif|--sarif /dev/stdout"
  "graph|--dump-graph"
  "graph-json|--dump-graph=json"
  "graph-dot|--dump-graph=dot"
  "graph-html|--dump-graph=html"
  "tokens|--tokens"
  "trace|--trace-parse"
  "summary|--summary"
  "print-graph|--print-graph --dump-scanner"
  "none|--pp=none --dump-graph --summary"
  "options|--else-markers=256 --short-names --warn-method-class --dump-graph"
  "no-main|--no-implicit-main -w --summary"
)

run() {  # NAME ARGS... : stdout, stderr and status of one run
  local name=$1; shift
  "$cmd" "$@" >"$out/$name.out" 2>"$out/$name.err" </dev/null
  echo $? >"$out/$name.status"
}

sources=(examples/*.src examples/errors/*.src tests/fixtures/*.src
         fuzz/seeds/sources/*.src fuzz/seeds/preprocess/*.src)
for src in "${sources[@]}"; do
  key=$(echo "$src" | tr '/' '_')
  for m in "${modes[@]}"; do
    # shellcheck disable=SC2086
    run "$key.${m%%|*}" ${m#*|} "$src"
  done
  # --doc writes beside the source: a copy in a fixed place keeps names equal.
  doc=$scratch/doc; rm -rf "$doc"; mkdir -p "$doc"
  cp "$src" "$doc/unit.src"
  (cd "$doc" && "$cmd" --doc unit.src >"$out/$key.doc.out" 2>"$out/$key.doc.err"; echo $? >"$out/$key.doc.status")
  [ -f "$doc/unit.dtl" ] && cp "$doc/unit.dtl" "$out/$key.doc.dtl"
done
# All sources in one run, and with workers.
run all.plain examples/*.src examples/errors/*.src tests/fixtures/*.src
run all.jobs -j 3 --summary examples/*.src examples/errors/*.src tests/fixtures/*.src
run stdin.plain - 

# Benchmark corpora: checksums of each mode's output.
corp=$scratch/corpora; mkdir -p "$corp"
if [ -x "$bench" ] && "$bench" --write "$corp" >/dev/null 2>&1; then
  for src in "$corp"/*.src; do
    [ "$(stat -c %s "$src")" -gt 20000000 ] && continue
    for m in "plain|--pp=none" "graph|--pp=none --dump-graph=json" "light|--pp=light --dump-graph" "full|--dump-graph" "trace|--pp=none --trace-parse" "tokens|--pp=none --tokens"; do
      # shellcheck disable=SC2086
      # (run where they lie, so that no output names the scratch directory)
      { (cd "$corp" && "$cmd" ${m#*|} "$(basename "$src")" 2>&1); echo "status $?"; } |
        sha256sum >"$out/corpus_$(basename "$src").${m%%|*}.sha256"
    done
  done
fi
# __TIME__ and __DATE__ read the clock.
find "$out" -name '*.out' -exec sed -i -E 's/"[0-9]{2}:[0-9]{2}:[0-9]{2}"/"hh:mm:ss"/g; s/"[0-9]{8}"/"yyyymmdd"/g' {} +
echo "$(ls "$out" | wc -l) files in $out"
