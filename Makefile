# The commands a newcomer needs: `make run` and `make test`. Both install what is missing first.
JOBS ?= $(shell nproc)
FUZZ_SECONDS ?= 60
CMAKE_GEN = -G Ninja

.PHONY: all deps run test bench fuzz demo clean

all: deps
	cmake -S . -B build/release $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMORV_TESTS=OFF
	cmake --build build/release -j $(JOBS)

deps:
	@scripts/install-deps

# Builds the program and the bundled demo game, then starts the demo from its game folder.
run: all
	python3 demo/build.py build/demo
	cd build/demo && ../release/morv

HEADLESS = SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
TSAN_OPTIONS_TEST = halt_on_error=1 second_deadlock_stack=1 suppressions=$(CURDIR)/tests/tsan.supp

# Builds with AddressSanitizer and UndefinedBehaviorSanitizer and runs every test headless; then builds
# with ThreadSanitizer and runs the unit and end-to-end tests again (the fuzz replays are single-threaded).
test: deps
	cmake -S . -B build/test $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=Debug -DMORV_SANITIZE=ON
	cmake --build build/test -j $(JOBS)
	cd build/test && $(HEADLESS) ctest --output-on-failure -j $(JOBS)
	cmake -S . -B build/tsan $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=Debug -DMORV_TSAN=ON
	cmake --build build/tsan -j $(JOBS)
	cd build/tsan && $(HEADLESS) TSAN_OPTIONS="$(TSAN_OPTIONS_TEST)" ctest --output-on-failure -j $(JOBS) -E '^fuzz_replay_'

bench: deps
	cmake -S . -B build/bench $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=Release -DMORV_TESTS=OFF -DMORV_BENCH=ON
	cmake --build build/bench -j $(JOBS)
	@for b in build/bench/bench_*; do echo "== $$b"; $$b || exit 1; done

fuzz: deps
	CC=clang CXX=clang++ cmake -S . -B build/fuzz $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMORV_TESTS=OFF -DMORV_FUZZ=ON
	cmake --build build/fuzz -j $(JOBS)
	@for f in build/fuzz/fuzz_*; do \
	  name=$$(basename $$f | sed 's/^fuzz_//'); mkdir -p build/fuzz/corpus/$$name; \
	  echo "== $$name for $(FUZZ_SECONDS)s"; \
	  SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy MORV_HEADLESS_BOXES=1 \
	    $$f -max_total_time=$(FUZZ_SECONDS) build/fuzz/corpus/$$name fuzz/corpus/$$name || exit 1; \
	done

clean:
	rm -rf build
