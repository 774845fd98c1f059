# Thin wrapper around CMake. Each goal installs the Debian packages it needs first.
#
# SANITIZE=1 builds in build-sanitize/ what CI tests: clang, asserts on, ASan
# and UBSan, and the fuzzers beside the suite, each fuzzing for FUZZ_SECONDS
# as one more test. One build and one run of the suite check both.
SANITIZE ?=
ifeq ($(SANITIZE),1)
BUILD ?= build-sanitize
endif
BUILD ?= build
RELEASE_BUILD ?= build-release
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
CMAKE_FLAGS ?=
FUZZ_SECONDS ?= 60
FUZZ_BUILD ?= build-fuzz
DECODER_BUILD ?= build-decoder

BUILD_PACKAGES := cmake make g++ pkg-config libgtest-dev qt6-base-dev qt6-serialport-dev fonts-dejavu-core qt6-translations-l10n qt6-charts-dev libqt6opengl6-dev
SANITIZE_PACKAGES := clang libclang-rt-dev
BENCH_PACKAGES := cmake make g++ libbenchmark-dev qt6-base-dev qt6-serialport-dev qt6-charts-dev libqt6opengl6-dev
DECODER_PACKAGES := cmake make g++ libgtest-dev
WINDOWS_PACKAGES := cmake make g++-mingw-w64-x86-64-posix wine wine64 googletest

ifeq ($(SANITIZE),1)
BUILD_PACKAGES += $(SANITIZE_PACKAGES)
CONFIGURE_FLAGS := -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_COMPILER=clang++ -DZORVIK_SANITIZE=ON -DZORVIK_FUZZ=ON \
                   -DZORVIK_FUZZ_SECONDS=$(FUZZ_SECONDS)
endif

.PHONY: all deps build test run install clean bench-deps bench-build bench instructions fuzz fuzz-seeds window-timings decoder-check windows-check record-outputs

all: build

deps:
	@sh scripts/install-packages.sh $(BUILD_PACKAGES)

$(BUILD)/CMakeCache.txt: | deps
	cmake -S . -B $(BUILD) $(CONFIGURE_FLAGS) $(CMAKE_FLAGS)

build: deps $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) -j $(JOBS)

test: build
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

run: build
	$(BUILD)/app/zorvik

install: build
	cmake --install $(BUILD)

bench-deps:
	@sh scripts/install-packages.sh $(BENCH_PACKAGES)

$(RELEASE_BUILD)/CMakeCache.txt: | bench-deps
	cmake -S . -B $(RELEASE_BUILD) -DCMAKE_BUILD_TYPE=Release -DZORVIK_BUILD_TESTS=OFF -DZORVIK_BUILD_BENCH=ON $(CMAKE_FLAGS)

bench-build: bench-deps $(RELEASE_BUILD)/CMakeCache.txt
	cmake --build $(RELEASE_BUILD) -j $(JOBS)

# One benchmark at a time, so that they do not compete for the cores.
bench: bench-build
	cmake --build $(RELEASE_BUILD) -j 1 --target run-benchmarks

instructions: bench-build
	@sh scripts/install-packages.sh valgrind time
	sh bench/instructions.sh $(RELEASE_BUILD)

window-timings: bench-build
	QT_QPA_PLATFORM=offscreen $(RELEASE_BUILD)/bench/window_timings
	QT_QPA_PLATFORM=offscreen $(RELEASE_BUILD)/bench/log_load_timings
	QT_QPA_PLATFORM=offscreen $(RELEASE_BUILD)/bench/log_load_timings 1000000
	$(RELEASE_BUILD)/bench/log_tool_bench --benchmark_filter='Rows'

# The decoder alone, as on a machine without Qt: a clean configure with the Qt
# programs off and Qt hidden, then its suite, which installs it into a scratch
# prefix and builds a program against that (InstalledPackage).
decoder-check:
	@sh scripts/install-packages.sh $(DECODER_PACKAGES)
	cmake --fresh -S . -B $(DECODER_BUILD) -DZORVIK_BUILD_TOOLS=OFF -DCMAKE_DISABLE_FIND_PACKAGE_Qt6=ON $(CMAKE_FLAGS)
	cmake --build $(DECODER_BUILD) -j $(JOBS)
	ctest --test-dir $(DECODER_BUILD) --output-on-failure -j $(JOBS)

# The decoder and its suite built for 64-bit Windows and run under Wine, in build-windows/.
windows-check:
	@sh scripts/install-packages.sh $(WINDOWS_PACKAGES)
	sh scripts/windows-check.sh $(JOBS)

# Each fuzzer for FUZZ_SECONDS, one after the other; crash inputs land in fuzz/crashes/<fuzzer>/.
# libFuzzer comes with the compiler runtime of the clang that is installed.
fuzz: deps
	@sh scripts/install-packages.sh $(SANITIZE_PACKAGES)
	cmake -S . -B $(FUZZ_BUILD) -DCMAKE_CXX_COMPILER=clang++ -DZORVIK_FUZZ=ON -DZORVIK_BUILD_TESTS=OFF \
	      -DZORVIK_FUZZ_SECONDS=$(FUZZ_SECONDS) $(CMAKE_FLAGS)
	cmake --build $(FUZZ_BUILD) -j $(JOBS) --target fuzzers
	ctest --test-dir $(FUZZ_BUILD) --output-on-failure

# Records zorvik-decode's outputs again for the output-unchanged test (see
# tests/RecordedOutputTest.cpp for when that is legitimate); ZORVIK_DECODE=path
# records another build's program instead.
record-outputs: build
	ZORVIK_RECORD_OUTPUTS=1 $(BUILD)/tests/cli_tests --gtest_filter='EveryFormat/RecordedOutput.*'

# Writes the decoder fuzzer's seed corpus again after its generator changed.
fuzz-seeds: build
	$(BUILD)/fuzz/decoder_seeds write fuzz/corpus/decoder

clean:
	rm -rf $(BUILD) $(RELEASE_BUILD) build-sanitize $(FUZZ_BUILD) $(DECODER_BUILD) build-windows
