#!/usr/bin/env bash
# Builds the libFuzzer targets with clang in their own build directory and
# runs each of them.
#
#   fuzz/run.sh [TARGET...]      every target in build-fuzz/fuzz/bin, or those named
#
#   FUZZ_SECONDS=N   run each target for N seconds (default 60); the corpus
#                    each run finds is kept in build-fuzz/fuzz/corpus/TARGET
#                    and goes on growing from run to run
#   FUZZ_RUNS=N      instead: N executions per target with -seed=1 from the
#                    seeds alone (a fresh corpus in build-fuzz/fuzz/bounded),
#                    the same executions every time; FUZZ_RUNS=ci takes each
#                    target's count from the table below, as CI runs them
#   FUZZ_BUILD       the build directory (default build-fuzz)
#   FUZZ_JOBS        build jobs (default: the number of processors)
#
# A finding (crash, sanitizer report, leak, timeout, failed check) is saved
# as build-fuzz/fuzz/artifacts/TARGET-...; the script ends with status 1
# when a target found something.
set -euo pipefail
cd "$(dirname "$0")/.."

BUILD=${FUZZ_BUILD:-build-fuzz}
JOBS=${FUZZ_JOBS:-$(nproc 2>/dev/null || echo 2)}
SECONDS_EACH=${FUZZ_SECONDS:-60}
RUNS=${FUZZ_RUNS:-}

cmake -S . -B "$BUILD" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DLYNRIR_FUZZ=ON -DLYNRIR_TESTS=OFF -DLYNRIR_WERROR=ON >/dev/null
cmake --build "$BUILD" --target lynrir_fuzzers -j "$JOBS"

bin="$BUILD/fuzz/bin"
work="$BUILD/fuzz"
mkdir -p "$work/artifacts"

# The settings byte in front of a source text (see fuzz/fuzz_support.h):
# a few combinations, one per seed in turn.
settings=(09 0b 0d 19 29 49 89 ff 08 01)

# Seeds for a target: the sources of fuzz/seeds/sources, tests/fixtures and
# examples/, and for the preprocessing targets the inputs of
# fuzz/seeds/preprocess/ (a defines byte, then files), in the form the
# target reads.
make_seeds() {
  local target=$1 dir=$2
  rm -rf "$dir"
  mkdir -p "$dir"
  local sources=(fuzz/seeds/sources/*.src tests/fixtures/*.src examples/*.src)
  local i=0 s
  case $target in
    frontend)
      # Half the seeds with option 44 (with each settings byte in turn), so
      # that the classes' documentation is written.
      for s in "${sources[@]}"; do
        local documents=$(( (i + i / ${#settings[@]}) % 2 ))
        { printf "\\x${settings[i % ${#settings[@]}]}\\x0$documents"; cat "$s"; } >"$dir/$(basename "$s")"
        i=$((i + 1))
      done ;;
    scanner_differential)
      for s in "${sources[@]}"; do
        { printf "\\x${settings[i % ${#settings[@]}]}"; cat "$s"; } >"$dir/$(basename "$s")"
        i=$((i + 1))
      done ;;
    two_runs)
      for s in "${sources[@]}"; do
        local next=${sources[(i + 1) % ${#sources[@]}]}
        { printf "\\x${settings[i % ${#settings[@]}]}"; cat "$s"; printf '\xff\xfe\xfd\xfc'; cat "$next"; } \
          >"$dir/$(basename "$s")"
        i=$((i + 1))
      done ;;
    pragma)
      while IFS= read -r line; do
        { printf "\\x$(printf %02x $((i % 64)))\\x00"; printf '%s' "$line"; } >"$dir/line$i"
        i=$((i + 1))
      done <fuzz/seeds/pragma.txt ;;
    compile_unit)
      # Half the seeds with option 44 (bit 4 of the second byte), so that
      # the command's .dtl files are written.
      for s in "${sources[@]}"; do
        local documents=$(( (i + i / ${#settings[@]}) % 2 * 16 ))
        { printf "\\x${settings[i % ${#settings[@]}]}\\x$(printf %02x $documents)"; cat "$s"; } \
          >"$dir/$(basename "$s")"
        i=$((i + 1))
      done
      # The preprocessor's seeds begin with their defines byte.
      for s in fuzz/seeds/preprocess/*; do
        local documents=$(( (i + i / ${#settings[@]}) % 2 * 16 ))
        local defines=$(head -c 1 "$s" | od -An -tu1 | tr -d ' ')
        { printf "\\x${settings[i % ${#settings[@]}]}\\x$(printf %02x $((defines | documents)))"; tail -c +2 "$s"; } \
          >"$dir/pp-$(basename "$s")"
        i=$((i + 1))
      done ;;
    lsp_server)
      # Transcripts of an editor's session, as bodies (first byte odd).
      cp fuzz/seeds/lsp_server/* "$dir"/ ;;
    pp_rules)
      # Bytes steer a generator (fuzz/rule_source.h): a settings byte (bits
      # 0 to 2: the standard header), the match and the result marker the
      # rules favour, then choices. A seed for each marker, two of them
      # with the standard header; the choices are bytes of the header's
      # text, which make varied sources.
      local k
      for k in 0 1 2 3 4 5; do
        { printf "\\x$(printf %02x $((k % 3 == 1 ? 7 : 0)))\\x$(printf %02x $((k % 5)))\\x$(printf %02x "$k")"
          tail -c +$((k * 997 + 1)) share/std.ch | head -c 1500; } >"$dir/marker$k"
      done ;;
    dyn_string)
      # Any bytes are a program; the sources make varied ones.
      for s in "${sources[@]}"; do head -c 4096 "$s" >"$dir/$(basename "$s")"; done ;;
    *)
      [ -d "fuzz/seeds/$target" ] && cp -r "fuzz/seeds/$target/." "$dir/" ;;
  esac
}

# Executions per target in CI: some minutes in all (a front-end run of a
# large input takes milliseconds under the sanitizers, a directive line
# microseconds).
ci_runs_of() {
  case $1 in
    frontend) echo 30000 ;;
    two_runs) echo 1500 ;;  # three compiles an execution, one in a fresh fork
    scanner_differential) echo 4000 ;;
    dyn_string) echo 8000 ;;
    preprocess) echo 60000 ;;   # includes from memory: some hundred executions a second
    compile_unit) echo 12000 ;;
    lsp_server) echo 1500 ;;  # the server initialized reads the standard header, documents are compiled
    pp_rules) echo 3000 ;;    # a generated source preprocessed, its -E text again; an eighth with the standard header
    *) echo 500000 ;;
  esac
}

max_len_of() {
  case $1 in
    frontend|two_runs|scanner_differential|compile_unit) echo 131072 ;;
    pragma) echo 1024 ;;
    pp_rules) echo 4096 ;;  # the generator writes at most 4 KiB of source
    *) echo 65536 ;;
  esac
}

targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for t in "$bin"/*_fuzzer; do targets+=("$(basename "$t" _fuzzer)"); done
fi

failed=()
for target in "${targets[@]}"; do
  exe="$bin/${target}_fuzzer"
  [ -x "$exe" ] || { echo "no fuzz target $target" >&2; exit 2; }
  seeds="$work/seeds/$target"
  make_seeds "$target" "$seeds"
  corpus="$work/corpus/$target"
  sanitizers=(ASAN_OPTIONS=detect_leaks=1:allocator_may_return_null=1 UBSAN_OPTIONS=print_stacktrace=1)
  runner=(env "${sanitizers[@]}")
  if [ -n "$RUNS" ]; then
    corpus="$work/bounded/$target"  # a fresh one; the timed runs' corpus stays
    rm -rf "$corpus"
    runs=$RUNS
    [ "$RUNS" = ci ] && runs=$(ci_runs_of "$target")
    # The same executions every time: no corpus reloads on a timer, and
    # the same addresses (comparisons of addresses steer mutations too):
    # no address randomisation, and an environment of the same size.
    limit=(-runs="$runs" -seed=1 -reload=0)
    runner=(env -i PATH=/usr/bin:/bin "${sanitizers[@]}")
    setarch "$(uname -m)" -R true 2>/dev/null && runner+=(setarch "$(uname -m)" -R)
  else
    limit=(-max_total_time="$SECONDS_EACH")
  fi
  mkdir -p "$corpus"
  echo "== $target: ${limit[*]}"
  start=$(date +%s)
  dict=(-dict=fuzz/lynrir.dict)
  # Their inputs are programs and a generator's choices, not source text.
  [ "$target" = dyn_string ] || [ "$target" = pp_rules ] && dict=()
  if "${runner[@]}" "$exe" "${limit[@]}" "${dict[@]}" -max_len="$(max_len_of "$target")" \
      -timeout=20 -rss_limit_mb=4096 -close_fd_mask=1 -print_final_stats=1 \
      -artifact_prefix="$work/artifacts/$target-" "$corpus" "$seeds" 2>"$work/$target.log"; then
    status=ok
  else
    status=FOUND
    failed+=("$target")
  fi
  grep -E '^stat::number_of_executed_units|^stat::peak_rss_mb|^#[0-9]+ +DONE' "$work/$target.log" | tr '\n' ' ' || true
  echo
  echo "== $target: $status after $(( $(date +%s) - start )) s (log: $work/$target.log)"
done

if [ ${#failed[@]} -gt 0 ]; then
  echo "fuzzing found something in: ${failed[*]}" >&2
  for t in "${failed[@]}"; do tail -n 40 "$work/$t.log" >&2; done
  exit 1
fi
