#!/bin/sh
# Installs the programs that the benchmark sets beside zemu. Run by
# `make bench-deps` only: neither the tests nor `make bench` install anything;
# `make bench` leaves out a tool that is not installed and says so.
set -eu

SUDO=
if [ "$(id -u)" -ne 0 ]; then
    SUDO=sudo
fi

$SUDO apt-get update
# w3m, lynx and html2text render HTML to text; time (/usr/bin/time) reports
# each run's peak memory; strace learns the sizes of zemu's work files for
# the floor and counts the system calls per page; gnuplot draws the plot;
# iconv (libc-bin) and cat (coreutils) are always there.
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y --no-install-recommends \
    w3m lynx html2text time strace gnuplot-nox
