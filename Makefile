# Thin wrapper around CMake. Each goal installs the Debian packages it needs first.
BUILD ?= build
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
CMAKE_FLAGS ?=
FUZZ_SECONDS ?= 60
FUZZ_BUILD ?= build-fuzz

BUILD_PACKAGES := cmake make g++ pkg-config libgtest-dev
FUZZ_PACKAGES := clang libclang-rt-14-dev

.PHONY: all deps build test test-sanitize fuzz fuzz-seeds clean

all: build

deps:
	@sh scripts/install-packages.sh $(BUILD_PACKAGES)

$(BUILD)/CMakeCache.txt: | deps
	cmake -S . -B $(BUILD) $(CMAKE_FLAGS)

build: deps $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) -j $(JOBS)

test: build
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

# The whole suite, fuzz corpus replay included, under ASan and UBSan.
test-sanitize:
	$(MAKE) test BUILD=build-asan CMAKE_FLAGS="$(CMAKE_FLAGS) -DZORVIK_SANITIZE=ON"

# Each fuzzer for FUZZ_SECONDS, one after the other; crash inputs land in fuzz/crashes/<fuzzer>/.
fuzz: deps
	@sh scripts/install-packages.sh $(FUZZ_PACKAGES)
	cmake -S . -B $(FUZZ_BUILD) -DCMAKE_CXX_COMPILER=clang++ -DZORVIK_FUZZ=ON -DZORVIK_BUILD_TESTS=OFF \
	      -DZORVIK_FUZZ_SECONDS=$(FUZZ_SECONDS) $(CMAKE_FLAGS)
	cmake --build $(FUZZ_BUILD) -j $(JOBS)
	ctest --test-dir $(FUZZ_BUILD) --output-on-failure

# Writes the decoder fuzzer's seed corpus again after its generator changed.
fuzz-seeds: build
	$(BUILD)/fuzz/decoder_seeds write fuzz/corpus/decoder

clean:
	rm -rf $(BUILD) build-asan $(FUZZ_BUILD)
