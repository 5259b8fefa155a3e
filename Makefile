# The two commands of the README, and a few more for developers.
BUILD   ?= build
# make run's own tree: the program alone, with the tests off.
RUN_BUILD ?= $(BUILD)-run
JOBS    ?= $(shell nproc)
CMAKE_FLAGS ?=
FUZZ_SECONDS ?= 60
FUZZ_BUILD   ?= $(BUILD)-fuzz

.PHONY: all deps configure build run test test-list package windows screenshots bench soak skin fuzz format clean

all: build

deps:
	scripts/install-deps build

configure: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_FLAGS)

build: configure
	cmake --build $(BUILD) -j $(JOBS)

# The game, quickly: only what building and running it needs is installed, and only the program
# is built, in a tree of its own with the tests off.
run:
	scripts/install-deps build
	cmake -S . -B $(RUN_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=OFF $(CMAKE_FLAGS)
	cmake --build $(RUN_BUILD) --target seatrush -j $(JOBS)
	$(RUN_BUILD)/app/seatrush

# Every test, JOBS at a time where they allow it (tests that need the machine alone say so). With
# CI set, a skipped or disabled test fails the run, and so does a test missing from
# tests/expected-tests.txt or not in it (tests/common/suite).
test:
	scripts/install-deps test
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_FLAGS)
	cmake --build $(BUILD) -j $(JOBS)
	tests/common/suite run $(BUILD) -j $(JOBS) --timeout 900

# Writes tests/expected-tests.txt (each test's name and label) from the tree: after adding,
# renaming or relabelling a test, on a machine with every test package.
test-list:
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_FLAGS)
	tests/common/suite list $(BUILD)

# The Debian package: seatrush_<version>_amd64.deb here, from a Release tree of its own with
# the tests off. Install it with `sudo apt install ./seatrush_<version>_amd64.deb`.
PACKAGE_BUILD ?= build-package
package:
	scripts/install-deps package
	JOBS=$(JOBS) packaging/build-deb $(PACKAGE_BUILD) . $(CMAKE_FLAGS)

# The Windows program: one self-contained seatrush.exe, cross-built with mingw-w64 (no Qt). It
# needs no installation: copy the file to a Windows 10 or 11 machine and run it.
WINDOWS_BUILD ?= $(BUILD)-windows
windows:
	scripts/install-deps windows
	cmake -S . -B $(WINDOWS_BUILD) -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake \
	  -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF $(CMAKE_FLAGS)
	cmake --build $(WINDOWS_BUILD) --target seatrush -j $(JOBS)
	@echo "The Windows program: $(WINDOWS_BUILD)/app/seatrush.exe"

# The README's pictures in docs/, taken from the real programs: the Linux one on a private X
# server beside a real player, the phone's page in headless Chromium (as root: it needs network
# namespaces), the Windows one under Wine (in the tests' prefix) at 200 %.
MINGW_BUILD ?= $(BUILD)/mingw
screenshots:
	scripts/install-deps test
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_FLAGS)
	cmake --build $(BUILD) --target seatrush shotwatch -j $(JOBS)
	cmake -S . -B $(MINGW_BUILD) -DCMAKE_TOOLCHAIN_FILE=$(CURDIR)/cmake/mingw-w64.cmake \
	  -DCMAKE_BUILD_TYPE=Release -DSEATRUSH_COMPANY="Seatrush developers" $(CMAKE_FLAGS)
	cmake --build $(MINGW_BUILD) --target seatrush win32_standin -j $(JOBS)
	WINEPREFIX=$(abspath $(BUILD))/wineprefix bash tests/win32/win32.sh down
	WINEPREFIX=$(abspath $(BUILD))/wineprefix bash tests/win32/win32.sh up
	WINEPREFIX=$(abspath $(BUILD))/wineprefix tools/screenshots/take docs $(BUILD)/app/seatrush \
	  $(BUILD)/tools/screenshots/shotwatch $(MINGW_BUILD)/app/seatrush.exe \
	  $(MINGW_BUILD)/tests/win32/standin.exe; \
	  status=$$?; WINEPREFIX=$(abspath $(BUILD))/wineprefix bash tests/win32/win32.sh down; exit $$status

# Redraws every window picture (1x, and 2x into assets/2x) and the icon (also at 48, 128 and
# 256 px into assets/icons) into assets/, and the
# composed window as preview PNGs into $(BUILD)/skin-preview. Needs the test fonts.
skin:
	scripts/install-deps test
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_FLAGS)
	cmake --build $(BUILD) --target skingen -j $(JOBS)
	QT_QPA_PLATFORM=offscreen $(BUILD)/tools/skingen/skingen assets --preview $(BUILD)/skin-preview

# The benchmark suite: a release build of its own (build-release), then one table of figures,
# each beside its reference. Not part of make test.
bench:
	bench/run

# A whole game for SOAK_MINUTES on each program at once: the Linux one against a real Audacious,
# the Windows one under Wine against the stand-in media session, following every command and
# the program's memory, descriptors and threads. Not part of make test.
SOAK_MINUTES ?= 60
soak:
	mkdir -p $(BUILD)
	SOAK_MINUTES=$(SOAK_MINUTES) bench/soak > $(BUILD)/soak-linux.log 2>&1 & linux=$$!; \
	SOAK_MINUTES=$(SOAK_MINUTES) bench/soak-wine > $(BUILD)/soak-wine.log 2>&1; wine=$$?; \
	wait $$linux; linux=$$?; \
	echo "--- Linux ($(BUILD)/soak-linux.log)"; tail -n 8 $(BUILD)/soak-linux.log; \
	echo "--- Windows under Wine ($(BUILD)/soak-wine.log)"; tail -n 8 $(BUILD)/soak-wine.log; \
	[ $$linux = 0 ] && [ $$wine = 0 ]

# Every reader of outside bytes under libFuzzer (clang, ASan, UBSan): the project fuzz/, each
# target for FUZZ_SECONDS.
fuzz:
	scripts/install-deps test
	JOBS=$(JOBS) fuzz/run $(FUZZ_BUILD) $(FUZZ_SECONDS)

format:
	find app game player skin ui tools tests bench -name '*.cpp' -o -name '*.h' | xargs clang-format -i

clean:
	rm -rf $(BUILD) $(RUN_BUILD) $(WINDOWS_BUILD) $(PACKAGE_BUILD)
