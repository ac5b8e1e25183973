# Thin wrapper over CMake; the build lives in build/.
BUILD ?= build
JOBS ?= $(shell nproc)
PREFIX ?= /usr/local

.PHONY: all zemu test demo tables install package bench bench-deps fuzz soak sanitize detect-table link-table layout-table table-table bench-tables clean

all: zemu

$(BUILD)/Makefile:
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo

zemu: $(BUILD)/Makefile
	cmake --build $(BUILD) -j $(JOBS)

# The tests need GoogleTest: as root (as in CI) this installs it, anyone
# else is told which package to install.
test: $(BUILD)/Makefile
	@./tools/need_gtest.sh $(BUILD)
	cmake --build $(BUILD) -j $(JOBS)
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

demo: zemu
	@./tools/demo.sh $(BUILD)/zemu

# The code page 932 tables and the character widths are generated; the
# result is committed.
tables:
	python3 tools/gen_cp932_tables.py cp932_tables.cpp > src/codes/cp932_tables.cpp
	python3 tools/gen_cp932_tables.py sjis_unicode_tables.cpp > src/codes/sjis_unicode_tables.cpp
	python3 tools/gen_cp932_tables.py char_widths.cpp > src/codes/char_widths.cpp

install: zemu
	cmake --install $(BUILD) --prefix $(PREFIX)

# ZEMU_MAINTAINER='Name <address>' names the package's maintainer.
package: zemu
	$(if $(ZEMU_MAINTAINER),cmake $(BUILD) -DZEMU_MAINTAINER='$(ZEMU_MAINTAINER)' >/dev/null)
	cd $(BUILD) && cpack -G DEB

# Detection on the Japanese pages of the installed documentation
# packages, against nkf --guess.
detect-table: zemu
	python3 tools/detect_table.py --zemu $(BUILD)/zemu

# How the text of the installed Japanese documentation pages reads under
# /R0 and /R1, beside w3m -dump: the counts of the faults /R1 avoids, then
# the tables (table-table).
layout-table: zemu
	python3 tools/layout_table.py --zemu $(BUILD)/zemu
	@$(MAKE) --no-print-directory table-table

# Link targets on the Japanese pages of the installed documentation: A
# tags with href against the targets of /U1.
link-table: zemu
	python3 tools/link_count.py --zemu $(BUILD)/zemu

# The tables of the Japanese documentation pages under /R1: laid out as a
# grid, or kept as rows and why, and every grid's columns checked against
# its HTML. PAGES names a file listing the pages instead.
table-table: zemu
	cmake --build $(BUILD) -j $(JOBS) --target zemu_tables
	python3 tools/table_table.py --zemu $(BUILD)/zemu --tables $(BUILD)/zemu_tables $(if $(PAGES),--pages $(PAGES))

# Tests again under AddressSanitizer and UndefinedBehaviorSanitizer.
sanitize:
	cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DZEMU_SANITIZE=ON
	@./tools/need_gtest.sh build-asan
	cmake --build build-asan -j $(JOBS)
	cd build-asan && ctest --output-on-failure -j $(JOBS)

# The report goes to bench/results.md; BENCH_QUICK=1 makes a short run for
# trying the benchmark out, reported in bench/data/ instead.
bench:
	./bench/run.sh

bench-deps:
	./bench/deps.sh

# The table-heavy page under /R0 and /R1: the time each takes, the ratio
# and the memory.
bench-tables: zemu
	python3 bench/tables.py --zemu $(BUILD)/zemu

fuzz:
	./tools/fuzz.sh

soak:
	./tools/soak.sh

clean:
	rm -rf $(BUILD) build-asan build-scalar build-fuzz build-bench
