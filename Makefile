# The README's commands: make build, make run, make test; make fuzz, make lint and make bench
# for the hardening work.
BUILD := build
JOBS  := $(shell nproc 2>/dev/null || echo 2)
ARGS  ?=
# make install PREFIX=/usr DESTDIR=/tmp/stage: PREFIX is where the files will live (the editor
# looks for its help file there), DESTDIR a staging root in front of it.
PREFIX  ?= /usr/local
DESTDIR ?=
# make fuzz: seconds per target and processes per target.
FUZZ_SECONDS ?= 60
FUZZ_JOBS    ?= 1

.PHONY: all build run test bench fuzz soak lint clean deps install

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

fuzz: build
	tests/fuzz/fuzz.sh all $(BUILD) $(FUZZ_SECONDS) $(FUZZ_JOBS)

# SOAK_KEYS keys of the key storm, from SOAK_SEED.
SOAK_KEYS ?= 1000000
SOAK_SEED ?= 1
soak: build
	./$(BUILD)/kt58_soak $(SOAK_KEYS) $(SOAK_SEED)

lint: build
	@./.ci/deps check lint
	./.ci/lint $(BUILD)

bench: build
	python3 bench/bench.py $(BUILD)

install: | deps
	cmake -S . -B $(BUILD) -DCMAKE_INSTALL_PREFIX=$(PREFIX)
	cmake --build $(BUILD) -j$(JOBS) --target kt58 $(notdir $(basename $(wildcard tools/*.cpp)))
	DESTDIR=$(DESTDIR) cmake --install $(BUILD)

clean:
	rm -rf $(BUILD)
