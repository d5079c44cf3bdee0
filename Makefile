# A thin front for the presets in CMakePresets.json.

.PHONY: all packages demo test install sanitize bench fuzz format clean

# make fuzz SECONDS=1200 JOBS=4 runs each fuzz target for 20 minutes, four at a time; TARGETS picks some.
SECONDS ?= 60
JOBS ?= 1
TARGETS ?=
# make install PREFIX=/opt/mapweave puts the program, the library and what a host builds against there.
PREFIX ?= /usr/local

# Configures and builds the preset $(1).
define build
	cmake --preset $(1)
	cmake --build --preset $(1)
endef

all: packages
	$(call build,release)

packages:
	@tools/install-packages packages.txt

demo: all
	build/bin/mapweave convert examples/harbour.pld --out out

test: all
	ctest --preset release -j $$(nproc)

install: all
	cmake --install build --prefix $(PREFIX)

sanitize: packages
	$(call build,sanitize)
	ctest --preset sanitize -j $$(nproc)

bench: all
	@tools/install-packages bench/packages.txt
	for benchmark in bench/*.py; do python3 -B $$benchmark build/bin/mapweave || exit; done

fuzz: packages
	@tools/install-packages fuzz/packages.txt
	$(call build,fuzz)
	fuzz/run $(SECONDS) $(JOBS) $(TARGETS)

format: packages
	git ls-files -z --cached --others --exclude-standard '*.h' '*.cpp' | xargs -0 clang-format -i

clean:
	rm -rf build build-debug build-sanitize build-fuzz out
