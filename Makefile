# Thin wrapper over CMake; the build lives in build/.
BUILD ?= build
JOBS ?= $(shell nproc)
PREFIX ?= /usr/local

.PHONY: all zemu test demo tables install package bench bench-deps fuzz soak sanitize clean

all: zemu

$(BUILD)/Makefile:
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo

zemu: $(BUILD)/Makefile
	cmake --build $(BUILD) -j $(JOBS)

test: zemu
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

demo: zemu
	@./tools/demo.sh $(BUILD)/zemu

# The code page 932 tables are generated; the result is committed.
tables:
	python3 tools/gen_cp932_tables.py > src/codes/cp932_tables.cpp

install: zemu
	cmake --install $(BUILD) --prefix $(PREFIX)

package: zemu
	cd $(BUILD) && cpack -G DEB

# Tests again under AddressSanitizer and UndefinedBehaviorSanitizer.
sanitize:
	cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DZEMU_SANITIZE=ON
	cmake --build build-asan -j $(JOBS)
	cd build-asan && ctest --output-on-failure -j $(JOBS)

bench:
	./bench/run.sh

bench-deps:
	./bench/deps.sh

fuzz:
	./tools/fuzz.sh

soak:
	./tools/soak.sh

clean:
	rm -rf $(BUILD) build-asan build-scalar build-fuzz build-bench
