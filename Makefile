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

# Builds with AddressSanitizer and UndefinedBehaviorSanitizer and runs every test headless; then builds
# with ThreadSanitizer and runs the end-to-end tests and the unit suites that start threads again (the
# fuzz replays and the single-threaded unit tests can show no race). Prints the time of each stage at the
# end (scripts/run-tests).
test: deps
	JOBS=$(JOBS) scripts/run-tests

bench: deps
	cmake -S . -B build/bench $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=Release -DMORV_TESTS=OFF -DMORV_BENCH=ON
	cmake --build build/bench -j $(JOBS)
	@for b in build/bench/bench_*; do echo "== $$b"; $$b || exit 1; done

# Each target takes inputs up to the size of real files of its format (-max_len): archives, pictures and
# sounds up to 4 MiB, scripts and the system files up to 1 MiB, short texts up to 64 KiB; a target not
# named here gets 1 MiB. A run fails when one allocation passes FUZZ_MALLOC_MB or the process's memory
# passes FUZZ_RSS_MB: memory that grows faster than the input is a fault. Decoders whose output is capped
# by a fixed size rather than by the input (a picture's plane of up to 128 MiB, a sound buffer of up to
# 256 MiB) get FUZZ_MEDIA_MALLOC_MB.
FUZZ_RSS_MB ?= 2048
FUZZ_MALLOC_MB ?= 64
FUZZ_MEDIA_MALLOC_MB ?= 320
fuzz: deps
	CC=clang CXX=clang++ cmake -S . -B build/fuzz $(CMAKE_GEN) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMORV_TESTS=OFF -DMORV_FUZZ=ON
	cmake --build build/fuzz -j $(JOBS)
	@for f in build/fuzz/fuzz_*; do \
	  name=$$(basename $$f | sed 's/^fuzz_//'); mkdir -p build/fuzz/corpus/$$name; \
	  malloc=$(FUZZ_MALLOC_MB); \
	  case $$name in \
	    archive_index) len=4194304 ;; \
	    bmp_decoder|png_decoder|mvg_container|wave_reader|ogg_decoder|movie_demuxing) len=4194304; malloc=$(FUZZ_MEDIA_MALLOC_MB) ;; \
	    automation_script|codepage_conversion|cue_sheet|default_ini|drive_labels|script_expression|text_fields|text_layout) len=65536 ;; \
	    *) len=1048576 ;; \
	  esac; \
	  echo "== $$name for $(FUZZ_SECONDS)s, inputs up to $$len bytes, $$malloc MB per allocation, $(FUZZ_RSS_MB) MB in all"; \
	  SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy MORV_HEADLESS_BOXES=1 \
	    $$f -max_total_time=$(FUZZ_SECONDS) -max_len=$$len -rss_limit_mb=$(FUZZ_RSS_MB) -malloc_limit_mb=$$malloc \
	    build/fuzz/corpus/$$name fuzz/corpus/$$name || exit 1; \
	done

clean:
	rm -rf build
