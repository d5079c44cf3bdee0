# A thin front for the presets in CMakePresets.json.

.PHONY: all packages demo test install sanitize bench fuzz format clean

# make test JOBS=4 builds with four jobs and runs four tests at a time, as CMAKE_BUILD_PARALLEL_LEVEL=4 make test
# does; without either, as many as there are cores.
JOBS ?=
parallel = $(or $(JOBS),$(CMAKE_BUILD_PARALLEL_LEVEL),$$(nproc))
# make fuzz SECONDS=1200 JOBS=4 runs each fuzz target for 20 minutes, four at a time (one without JOBS); TARGETS
# picks some.
SECONDS ?= 60
TARGETS ?=
# make install PREFIX=/opt/mapweave puts the program, the library and what a host builds against there.
PREFIX ?= /usr/local
# These compare two builds, so make bench leaves them out: python3 bench/same_output.py BEFORE AFTER.
COMPARISONS = bench/drawn_alike.py bench/same_output.py

# Configures and builds the preset $(1).
define build
	cmake --preset $(1)
	cmake --build --preset $(1) $(if $(JOBS),-j $(JOBS))
endef

all: packages
	$(call build,release)

packages:
	@tools/install-packages packages.txt

demo: all
	build/bin/mapweave convert examples/harbour.pld --out out

test: all
	ctest --preset release -j $(parallel)

install: all
	cmake --install build --prefix $(PREFIX)

sanitize: packages
	$(call build,sanitize)
	ctest --preset sanitize -j $(parallel)

bench: all
	@tools/install-packages bench/packages.txt
	for benchmark in $(filter-out $(COMPARISONS),$(wildcard bench/*.py)); do python3 -B $$benchmark build/bin/mapweave || exit; done

fuzz: packages
	@tools/install-packages fuzz/packages.txt
	$(call build,fuzz)
	fuzz/run $(SECONDS) $(or $(JOBS),1) $(TARGETS)

format: packages
	git ls-files -z --cached --others --exclude-standard '*.h' '*.cpp' | xargs -0 clang-format -i

clean:
	rm -rf build build-debug build-sanitize build-fuzz out
