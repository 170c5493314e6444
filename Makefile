# Zovaz Dock — `make run` starts the app, `make test` builds and runs every test,
# `make test-sanitize` builds and runs them again with ASan and UBSan.
BUILD ?= build
SANITIZE_BUILD ?= build-sanitize
JOBS ?= $(shell nproc)
# `make fuzz`: every fuzz target for FUZZ_SECONDS each, built in the sanitizer build.
FUZZ_SECONDS ?= 120
# The sanitizer build is clang's, so that the fuzz targets (libFuzzer) come out
# of the same build; warnings fail only the ordinary build.
SANITIZE_CONFIGURE = CXX=clang++ cmake -S . -B $(SANITIZE_BUILD) -G Ninja \
  -DZOVAZ_SANITIZE=ON -DZOVAZ_FUZZ=ON -DZOVAZ_BENCHMARKS=OFF -DZOVAZ_WERROR=OFF
# `make install`: the app, its widget and the pairing server under PREFIX
# (DESTDIR, when given, is put before it, as for a staged install), as built:
# with their debugging symbols. `make install-strip`: the same, stripped, as
# the packages hold them.
PREFIX ?= /usr/local

.PHONY: all setup setup-build configure build run test test-sanitize bench fuzz install install-strip package clean

all: build

# Everything any step needs; each step below checks only its own
# (tools/setup.sh names the groups).
setup:
	@tools/setup.sh all

setup-build:
	@tools/setup.sh build

$(BUILD)/build.ninja: CMakeLists.txt
	cmake -S . -B $(BUILD) -G Ninja

configure: setup-build $(BUILD)/build.ninja

build: configure
	cmake --build $(BUILD) -j $(JOBS)

run: build
	@tools/setup.sh test
	@tools/run.sh $(BUILD)

test: build
	@tools/setup.sh test
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

# Its own build directory; the first fault a sanitizer finds ends the test.
test-sanitize:
	@tools/setup.sh test sanitize
	$(SANITIZE_CONFIGURE)
	cmake --build $(SANITIZE_BUILD) -j $(JOBS)
	cd $(SANITIZE_BUILD) && \
	  ASAN_OPTIONS=halt_on_error=1:detect_leaks=1 \
	  UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
	  ctest --output-on-failure -j $(JOBS)

bench: build
	@tools/setup.sh bench
	@tools/run-benchmarks.sh $(BUILD)

fuzz:
	@tools/setup.sh sanitize
	$(SANITIZE_CONFIGURE)
	cmake --build $(SANITIZE_BUILD) -j $(JOBS) --target fuzz-targets
	@tools/run-fuzz.sh $(SANITIZE_BUILD) $(FUZZ_SECONDS)

# Builds only what is installed, not the tests and tools.
install: configure
	cmake --build $(BUILD) -j $(JOBS) --target zovaz-installable
	DESTDIR="$(DESTDIR)" cmake --install $(BUILD) --prefix "$(PREFIX)"

install-strip: configure
	cmake --build $(BUILD) -j $(JOBS) --target zovaz-installable
	DESTDIR="$(DESTDIR)" cmake --install $(BUILD) --prefix "$(PREFIX)" --strip

# The Debian packages, in $(BUILD): zovaz_<version>_<arch>.deb (the app and its
# widget), zovaz-calendar_<version>_<arch>.deb (its calendar module) and
# zovaz-pairing-server_<version>_<arch>.deb.
# (lintian checks them in tools/check-package.sh, which installs it.)
package: configure
	@tools/setup.sh package
	cmake --build $(BUILD) -j $(JOBS) --target zovaz-installable
	cd $(BUILD) && cpack -G DEB

clean:
	rm -rf $(BUILD) $(SANITIZE_BUILD)
