# The README's commands: make build, make run, make test.
BUILD := build
JOBS  := $(shell nproc 2>/dev/null || echo 2)
ARGS  ?=
# make install PREFIX=/usr DESTDIR=/tmp/stage: PREFIX is where the files will live (the editor
# looks for its help file there), DESTDIR a staging root in front of it.
PREFIX  ?= /usr/local
DESTDIR ?=

.PHONY: all build run test bench clean deps install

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

install: | deps
	cmake -S . -B $(BUILD) -DCMAKE_INSTALL_PREFIX=$(PREFIX)
	cmake --build $(BUILD) -j$(JOBS) --target kt58 $(notdir $(basename $(wildcard tools/*.cpp)))
	DESTDIR=$(DESTDIR) cmake --install $(BUILD)

clean:
	rm -rf $(BUILD)
