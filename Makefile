# The two commands of the README: `make run` and `make test`.
BUILD ?= build
JOBS  ?= $(shell nproc)
SAMPLE ?= resources/samples/sample-1251.txt
WERROR ?= OFF

.PHONY: all deps configure build run test bench fuzz clean

all: build

deps:
	@scripts/install-deps

configure: deps
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DONDRAVELIX_WERROR=$(WERROR) >/dev/null

build: configure
	@cmake --build $(BUILD) -j $(JOBS)

run: build
	@if [ -z "$$DISPLAY" ] && [ -z "$$WAYLAND_DISPLAY" ]; then \
	  echo "No display: run it under a virtual one, e.g. 'xvfb-run -a make run'."; exit 1; fi
	@$(BUILD)/ondravelix $(SAMPLE) -read

test: build
	@cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

bench:
	@scripts/install-deps --bench
	@cmake -S . -B $(BUILD)-bench -DCMAKE_BUILD_TYPE=Release -DONDRAVELIX_BENCH=ON >/dev/null
	@cmake --build $(BUILD)-bench -j $(JOBS)
	@cmake --build $(BUILD)-bench --target run-benchmarks

# The RTF reader under libFuzzer with address and undefined-behaviour checks.
# FUZZ_SECONDS bounds the run; crashes are written to $(BUILD)-fuzz/.
FUZZ_SECONDS ?= 300
fuzz:
	@scripts/install-deps --fuzz
	@CC=clang CXX=clang++ cmake -S . -B $(BUILD)-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DONDRAVELIX_FUZZ=ON \
	  -DCMAKE_CXX_FLAGS="-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer" >/dev/null
	@cmake --build $(BUILD)-fuzz -j $(JOBS) --target fuzz_rtf
	@mkdir -p $(BUILD)-fuzz/corpus && cp -n fuzz/corpus/* $(BUILD)-fuzz/corpus/
	@cd $(BUILD)-fuzz && ./fuzz/fuzz_rtf -max_total_time=$(FUZZ_SECONDS) -timeout=10 -rss_limit_mb=4096 \
	  -dict=$(CURDIR)/fuzz/rtf.dict -artifact_prefix=$(CURDIR)/$(BUILD)-fuzz/ corpus

clean:
	@rm -rf $(BUILD) $(BUILD)-bench $(BUILD)-fuzz
