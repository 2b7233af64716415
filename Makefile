# Thin wrappers over CMake. `make run` builds the command (quietly: the log
# is shown only when the build fails) and compiles the examples; `make test`
# installs what the tests need, builds and runs every test (in the same
# build directory each time: CI starts from a fresh clone anyway).
BUILD      ?= build
ASAN_BUILD ?= build-asan
JOBS       ?= $(shell nproc 2>/dev/null || echo 2)
CMAKE      ?= cmake

.PHONY: all build run test test-asan build-release bench fuzz clean

all: build

build:
	$(CMAKE) -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
	$(CMAKE) --build $(BUILD) -j $(JOBS)

RUN_LOG = $(BUILD)/make-run.log

run:
	@mkdir -p $(BUILD)
	@echo "== building lynrir (log in $(RUN_LOG)) =="
	@( $(CMAKE) -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo && \
	   $(CMAKE) --build $(BUILD) -j $(JOBS) --target lynrir_cli ) >$(RUN_LOG) 2>&1 || \
	  { cat $(RUN_LOG); echo "== build failed =="; exit 1; }
	@echo "== lynrir --summary examples/*.src =="
	@$(BUILD)/cli/lynrir --summary examples/*.src; status=$$?; \
	  echo "== exit status $$status =="; test $$status -eq 0
	@echo "== lynrir examples/errors/*.src (deliberate errors) =="
	@$(BUILD)/cli/lynrir examples/errors/*.src; status=$$?; \
	  echo "== exit status $$status (1: errors found, as intended) =="; test $$status -eq 1

test:
	bash .ci/install-deps
	$(CMAKE) -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLYNRIR_WERROR=ON -DLYNRIR_TESTS=ON
	$(CMAKE) --build $(BUILD) -j $(JOBS)
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

test-asan:
	bash .ci/install-deps
	$(CMAKE) -S . -B $(ASAN_BUILD) -DCMAKE_BUILD_TYPE=Debug -DLYNRIR_SANITIZE=ON -DLYNRIR_WERROR=ON -DLYNRIR_TESTS=ON
	$(CMAKE) --build $(ASAN_BUILD) -j $(JOBS)
	cd $(ASAN_BUILD) && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 ctest --output-on-failure -j $(JOBS)

# A packager's build: Release, here with warnings as errors so that none
# slips in; the tests and benchmarks, which it never runs, are not built
# (the benchmarks of `make build` time its command with --command).
RELEASE_BUILD ?= build-release
build-release:
	rm -rf $(RELEASE_BUILD)
	$(CMAKE) -S . -B $(RELEASE_BUILD) -DCMAKE_BUILD_TYPE=Release -DLYNRIR_WERROR=ON \
	  -DLYNRIR_TESTS=OFF -DLYNRIR_BENCH=OFF
	$(CMAKE) --build $(RELEASE_BUILD) -j $(JOBS)

bench: build
	$(BUILD)/bench/lynrir-bench
	$(BUILD)/bench/lynrir-command-bench

# The libFuzzer targets (clang), built in $(FUZZ_BUILD), each run for
# FUZZ_SECONDS seconds; FUZZ_TARGETS names some of them (default: all).
# FUZZ_RUNS=N runs N executions each from the seeds instead, and
# FUZZ_RUNS=ci the counts CI runs (fuzz/run.sh).
FUZZ_BUILD   ?= build-fuzz
FUZZ_SECONDS ?= 60
FUZZ_TARGETS ?=
FUZZ_RUNS    ?=
fuzz:
	FUZZ_BUILD=$(FUZZ_BUILD) FUZZ_SECONDS=$(FUZZ_SECONDS) FUZZ_RUNS=$(FUZZ_RUNS) FUZZ_JOBS=$(JOBS) fuzz/run.sh $(FUZZ_TARGETS)

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(RELEASE_BUILD) $(FUZZ_BUILD)
