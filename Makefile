# The two set-up commands: `make run` and `make test`. Both install the Debian packages that are
# missing (apt-get, once), configure and build; then run starts zezi and test runs every test.
# Also: `make install PREFIX=...` (default /usr/local), `make deb` (the Debian package, in build/)
# and `make check-install` (a staging install checked with the desktop's validators).
# `make sanitize` runs the tests under the sanitizers and the fuzz targets (CI does both).
# `make check-format` checks every source against .clang-format. ZEZI_WERROR=ON (CI) makes every
# compiler warning an error in both builds.

PACKAGES := cmake ninja-build g++ pkg-config libgtest-dev libgmock-dev libbenchmark-dev \
            qt6-base-dev qt6-base-dev-tools qt6-svg-dev qt6-translations-l10n libgl-dev \
            libfluidsynth-dev timgm6mb-soundfont fonts-noto-cjk xvfb xauth \
            desktop-file-utils appstream shared-mime-info dpkg-dev
SUDO := $(shell [ "$$(id -u)" = 0 ] || echo sudo)
JOBS ?= $(shell nproc)
PREFIX ?= /usr/local
# The sanitizer build: clang with AddressSanitizer, UndefinedBehaviorSanitizer and libFuzzer.
SANITIZE_PACKAGES := clang libclang-rt-14-dev
FUZZ_SECONDS ?= 20
ZEZI_WERROR ?= OFF
FORMAT_PACKAGES := clang-format

.PHONY: all deps configure build test sanitize check-format run install deb check-install clean

all: build

# install_missing(packages): apt-get installs those that are not installed yet.
define install_missing
	@missing=""; \
	for p in $(1); do \
	  dpkg-query -W -f='$${Status}' $$p 2>/dev/null | grep -q 'install ok installed' || missing="$$missing $$p"; \
	done; \
	if [ -n "$$missing" ]; then \
	  echo "Installing:$$missing"; \
	  $(SUDO) apt-get update && \
	  $(SUDO) env DEBIAN_FRONTEND=noninteractive apt-get install -y $$missing; \
	fi
endef

deps:
	$(call install_missing,$(PACKAGES))

configure: deps
	cmake --preset default -DZEZI_WERROR=$(ZEZI_WERROR)

build: configure
	cmake --build --preset default -j $(JOBS)

test: build
	ctest --preset default -j $(JOBS)

# Every test again in the sanitizer build, then each fuzz target for FUZZ_SECONDS over its seeds.
sanitize: deps
	$(call install_missing,$(SANITIZE_PACKAGES))
	cmake --preset sanitize -DZEZI_WERROR=$(ZEZI_WERROR)
	cmake --build --preset sanitize -j $(JOBS)
	ctest --preset sanitize -j $(JOBS)
	scripts/fuzz.sh build-sanitize $(FUZZ_SECONDS) $(JOBS)

# clang-format changes nothing in the sources of the programs, tests, benchmarks and fuzz targets.
check-format:
	$(call install_missing,$(FORMAT_PACKAGES))
	find src tests bench fuzz -name '*.cpp' -o -name '*.h' | sort | xargs clang-format --dry-run -Werror

# The display is checked before anything is installed or built, and only the program is built.
run:
	@if [ -z "$$DISPLAY" ] && [ -z "$$WAYLAND_DISPLAY" ]; then \
	  echo "zezi is a desktop program and needs a graphical session (no DISPLAY is set)."; \
	  echo "Start it from a desktop, or under a virtual display:"; \
	  echo "  Xvfb :99 & DISPLAY=:99 make run"; \
	  exit 1; \
	fi
	@$(MAKE) --no-print-directory configure
	cmake --build --preset default -j $(JOBS) --target zezi
	./build/bin/zezi

install: build
	cmake --install build --prefix $(PREFIX)

deb: build
	cd build && cpack -G DEB

check-install: build
	scripts/check-install.sh build

clean:
	rm -rf build build-sanitize
