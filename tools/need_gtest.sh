#!/usr/bin/env bash
# Makes sure the build directory $1 (configured already) builds the tests,
# which need GoogleTest. As root, as in CI, it installs the package and
# configures again; anyone else gets one line naming the package.
set -euo pipefail
build=$1
have_tests() { grep -q '^ZEMU_HAVE_TESTS:INTERNAL=1$' "$build/CMakeCache.txt"; }

have_tests && exit 0
if grep -q '^ZEMU_TESTS:BOOL=OFF$' "$build/CMakeCache.txt"; then
    echo "tests: the tests are switched off in $build (ZEMU_TESTS=OFF)" >&2
    exit 1
fi
if [ "$(id -u)" != 0 ] || ! command -v apt-get >/dev/null; then
    echo "tests: the tests need GoogleTest: install the package libgtest-dev (apt-get install libgtest-dev)" >&2
    exit 1
fi
echo "tests: installing GoogleTest (libgtest-dev) for the tests" >&2
apt-get update -qq
DEBIAN_FRONTEND=noninteractive apt-get install -y -qq libgtest-dev
cmake "$build" >/dev/null
have_tests || { echo "tests: GoogleTest (libgtest-dev) is installed but still not found" >&2; exit 1; }
