# Thin wrapper over CMake; the build lives in build/.
BUILD ?= build
JOBS ?= $(shell nproc)
PREFIX ?= /usr/local

.PHONY: all zemu test demo tables clean

all: zemu

$(BUILD)/Makefile:
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo

zemu: $(BUILD)/Makefile
	cmake --build $(BUILD) -j $(JOBS)

test: zemu
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

demo: zemu
	@./tools/demo.sh $(BUILD)/zemu

tables:
	python3 tools/gen_cp932_tables.py > src/codes/cp932_tables.cpp

clean:
	rm -rf $(BUILD)
