# A thin front for the presets in CMakePresets.json.

.PHONY: all packages test sanitize format clean

# Configures and builds the preset $(1).
define build
	cmake --preset $(1)
	cmake --build --preset $(1)
endef

all: packages
	$(call build,release)

packages:
	@tools/install-packages packages.txt

test: all
	ctest --preset release -j $$(nproc)

sanitize: packages
	$(call build,sanitize)
	ctest --preset sanitize -j $$(nproc)

format: packages
	git ls-files -z --cached --others --exclude-standard '*.h' '*.cpp' | xargs -0 clang-format -i

clean:
	rm -rf build build-debug build-sanitize out
