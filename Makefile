# The README's commands: make build, make run, make test.
BUILD := build
JOBS  := $(shell nproc 2>/dev/null || echo 2)
ARGS  ?=

.PHONY: all build run test bench clean deps

all: build

deps:
	@./.ci/deps check

$(BUILD)/CMakeCache.txt: | deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo

build: $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) -j$(JOBS)

run: build
	./$(BUILD)/kt58 $(ARGS)

test: build
	cd $(BUILD) && ctest --output-on-failure -j$(JOBS) --timeout 300

bench: build
	python3 bench/terminal_bench.py ./$(BUILD)/kt58
	./$(BUILD)/link_bench ./$(BUILD)/radiosim
	@if [ -x ./$(BUILD)/filesel_bench ]; then ./$(BUILD)/filesel_bench; \
	else echo "filesel_bench needs Google Benchmark (Debian: libbenchmark-dev)"; fi

clean:
	rm -rf $(BUILD)
