# Front door of the build: every target installs what is missing first.
JOBS ?= $(shell nproc)
RELEASE_DIR := build
TEST_DIR := build/test
TEST_RELEASE_DIR := build/test-release
FUZZ_DIR := build/fuzz
FUZZ_SECONDS ?= 60

.PHONY: deps run test bench demo fuzz artsheet studio-artsheet release package install clean

deps:
	@bash scripts/install-deps.sh

release: deps
	cmake -S . -B $(RELEASE_DIR) -DCMAKE_BUILD_TYPE=Release -DSUITE_TESTS=OFF -DSUITE_BENCH=OFF
	cmake --build $(RELEASE_DIR) -j $(JOBS)

run: release
	@bash scripts/run.sh $(RELEASE_DIR)

demo: release
	@bash scripts/demo.sh $(RELEASE_DIR)

# Every test on the sanitized Debug build, then all but the end-to-end ones (label e2e, they need an X
# server) on the optimised Release build users get, whose code and timing differ from the debug build's.
test: deps
	cmake -S . -B $(TEST_DIR) -DCMAKE_BUILD_TYPE=Debug -DSUITE_SANITIZE=ON -DSUITE_BENCH=OFF
	cmake --build $(TEST_DIR) -j $(JOBS)
	cd $(TEST_DIR) && ctest --output-on-failure -j $(JOBS)
	cmake -S . -B $(TEST_RELEASE_DIR) -DCMAKE_BUILD_TYPE=Release -DSUITE_TESTS=ON -DSUITE_BENCH=OFF
	cmake --build $(TEST_RELEASE_DIR) -j $(JOBS)
	cd $(TEST_RELEASE_DIR) && ctest --output-on-failure -j $(JOBS) --label-exclude e2e

bench: deps
	cmake -S . -B $(RELEASE_DIR) -DCMAKE_BUILD_TYPE=Release -DSUITE_TESTS=OFF -DSUITE_BENCH=ON
	cmake --build $(RELEASE_DIR) -j $(JOBS)
	@bash scripts/bench.sh $(RELEASE_DIR)

fuzz: deps
	CC=clang CXX=clang++ cmake -S . -B $(FUZZ_DIR) -DCMAKE_BUILD_TYPE=Debug -DSUITE_FUZZ=ON -DSUITE_TESTS=OFF -DSUITE_BENCH=OFF
	cmake --build $(FUZZ_DIR) -j $(JOBS)
	@bash scripts/fuzz.sh $(FUZZ_DIR) $(FUZZ_SECONDS)

artsheet: release
	cmake --build $(RELEASE_DIR) --target artsheet

studio-artsheet: release
	cmake --build $(RELEASE_DIR) --target studio_artsheet

package: deps
	cmake -S . -B $(RELEASE_DIR) -DCMAKE_BUILD_TYPE=Release -DSUITE_TESTS=OFF -DSUITE_BENCH=OFF
	cmake --build $(RELEASE_DIR) -j $(JOBS) --target package

install: release
	cmake --install $(RELEASE_DIR) --prefix $(or $(PREFIX),/usr/local)

clean:
	rm -rf build
