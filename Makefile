# Thin wrapper around CMake. Each goal installs the Debian packages it needs first.
BUILD ?= build
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
CMAKE_FLAGS ?=

BUILD_PACKAGES := cmake make g++ pkg-config libgtest-dev qt6-base-dev fonts-dejavu-core

.PHONY: all deps build test run clean

all: build

deps:
	@sh scripts/install-packages.sh $(BUILD_PACKAGES)

$(BUILD)/CMakeCache.txt: | deps
	cmake -S . -B $(BUILD) $(CMAKE_FLAGS)

build: deps $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) -j $(JOBS)

test: build
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS)

run: build
	$(BUILD)/app/zorvik

clean:
	rm -rf $(BUILD)
