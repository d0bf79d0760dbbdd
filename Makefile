# The README's commands: make build, make run, make test; make install and make deb to install;
# make fuzz, make lint and make bench for the hardening work.
BUILD := build
# No "Entering directory" lines from the makes that CMake runs.
MAKEFLAGS += --no-print-directory
JOBS  := $(shell nproc 2>/dev/null || echo 2)
ARGS  ?=
# make install PREFIX=/usr DESTDIR=/tmp/stage: PREFIX is where the files will live (the editor
# looks for its help file there), DESTDIR a staging root in front of it.
PREFIX  ?= /usr/local
DESTDIR ?=
# make fuzz: seconds per target and processes per target.
FUZZ_SECONDS ?= 60
FUZZ_JOBS    ?= 1

# make deb: where the package is put, and the build directory of its own (for /usr) it is made in.
DEB_DIR   ?= .
DEB_BUILD ?= $(BUILD)/deb
# What an installation holds: the editor and the programs beside it, the manual pages and the
# change log.
INSTALLED := kt58 $(notdir $(basename $(wildcard tools/*.cpp))) manpage changelog_gz

.PHONY: all build run test test-drivers bench fuzz soak lint clean deps install deb

all: build

deps:
	@./.ci/deps check

$(BUILD)/CMakeCache.txt: | deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo

build: $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) -j$(JOBS)

# Builds the targets named, quietly: the output goes to $(BUILD)/build.log and is shown whole
# only when the build fails.
quiet_build = @mkdir -p $(BUILD); \
	if [ ! -f $(BUILD)/CMakeCache.txt ]; then \
	  echo "Configuring and building in $(BUILD) (the first time takes a while)..."; \
	  cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo >$(BUILD)/build.log 2>&1 \
	    || { cat $(BUILD)/build.log; exit 1; }; \
	fi; \
	cmake --build $(BUILD) -j$(JOBS) $(1) >$(BUILD)/build.log 2>&1 || { cat $(BUILD)/build.log; exit 1; }

# Only what the editor needs, then the editor.
run: | deps
	$(call quiet_build,--target kt58)
	@./$(BUILD)/kt58 $(ARGS)

# On a terminal the tests show one line that is updated, cut to the terminal's width
# (tests/ctest_progress.py); failures are shown in full, and ctest's summary comes last.
test: | deps
	$(call quiet_build)
	@cd $(BUILD) && python3 $(CURDIR)/tests/ctest_progress.py ctest --output-on-failure --progress -j$(JOBS) --timeout 300

# The link on real serial drivers: Debian's kernel in QEMU with a 16550 UART and an FTDI USB
# adapter wired to simulated radios (tests/drivers); needs ./.ci/deps install drivers.
test-drivers: build
	@./.ci/deps check drivers
	python3 tests/drivers/drivers.py $(BUILD)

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
	cmake --build $(BUILD) -j$(JOBS) --target $(INSTALLED)
	DESTDIR=$(DESTDIR) cmake --install $(BUILD)

# The Debian package kt58_VERSION_ARCH.deb in DEB_DIR, for /usr; lintian checks it where it is
# installed, in its pedantic profile. cpack and lintian keep their temporary files in DEB_TMP: lintian leaves a database
# file (mldbm-elf-*) behind on every run, which would otherwise pile up in /tmp.
DEB_TMP = $(abspath $(DEB_BUILD))/tmp
deb: | deps
	cmake -S . -B $(DEB_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_INSTALL_PREFIX=/usr
	cmake --build $(DEB_BUILD) -j$(JOBS) --target $(INSTALLED)
	rm -f $(DEB_BUILD)/package/kt58_*.deb
	rm -rf $(DEB_TMP) && mkdir -p $(DEB_TMP)
	cd $(DEB_BUILD) && TMPDIR=$(DEB_TMP) cpack -G DEB -B $(abspath $(DEB_BUILD))/package
	@mkdir -p $(DEB_DIR)
	cp $(DEB_BUILD)/package/kt58_*.deb $(DEB_DIR)/
	@if command -v lintian >/dev/null; then TMPDIR=$(DEB_TMP) lintian --pedantic --display-info $(DEB_BUILD)/package/kt58_*.deb; \
	else echo "lintian is not installed: the package was not checked (sudo apt-get install lintian)"; fi

clean:
	rm -rf $(BUILD)
