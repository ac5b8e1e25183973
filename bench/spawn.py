"""How the benchmark starts the programs it times.

run_once and run_piped start one program with its standard streams bound
to files (and, for run_piped, standard input fed through a pipe by cat),
measure the wall time around spawn and wait, and take the peak resident set
from /usr/bin/time where it is installed. run_in_dir starts a command in a
directory of its own with a pseudo-terminal on standard output (and, when
asked, on standard input), in a session of its own so that no question can
ever reach the terminal of the person running the benchmark; a command that
outlives its time limit is killed with its whole process group.
"""

import os
import signal
import subprocess
import threading
import time

TIME_PROGRAM = "/usr/bin/time" if os.access("/usr/bin/time", os.X_OK) else None


def _timed_argv(argv, rss_file):
    if TIME_PROGRAM:
        return [TIME_PROGRAM, "-f", "%x %M", "-o", rss_file] + argv
    return argv


def _result(status, usage, rss_file):
    """(exit status, peak RSS in KB) from wait4 and the report of time.

    With /usr/bin/time the tool is started by that small process, and its
    report of the tool's peak RSS is taken. Without it, wait4 gives the
    child's own figure, but a child spawned from this interpreter keeps the
    interpreter's peak as a floor, so small figures are hidden."""
    status = os.waitstatus_to_exitcode(status)
    rss = usage.ru_maxrss
    if TIME_PROGRAM:
        # The last line holds the tool's exit status and peak; lines before
        # it tell of a signal.
        with open(rss_file) as f:
            report = f.read().split("\n")
        last = report[-2].split()
        status, rss = int(last[0]), int(last[1])
        for line in report:
            if line.startswith("Command terminated by signal"):
                status = 128 + int(line.split()[-1])
    return status, rss


def run_once(argv, env, doc, out, err, rss_file):
    """One run with standard input read from the file doc; answers
    (wall seconds, peak RSS in KB, exit status)."""
    actions = [
        (os.POSIX_SPAWN_OPEN, 0, doc, os.O_RDONLY, 0),
        (os.POSIX_SPAWN_OPEN, 1, out, os.O_WRONLY | os.O_CREAT | os.O_TRUNC, 0o644),
        (os.POSIX_SPAWN_OPEN, 2, err, os.O_WRONLY | os.O_CREAT | os.O_TRUNC, 0o644),
    ]
    argv = _timed_argv(argv, rss_file)
    start = time.perf_counter()
    pid = os.posix_spawn(argv[0], argv, env, file_actions=actions)
    _, status, usage = os.wait4(pid, 0)
    wall = time.perf_counter() - start
    status, rss = _result(status, usage, rss_file)
    return wall, rss, status


def run_piped(cat, sources, argv, env, out, err, rss_file):
    """One run with standard input a pipe that cat fills from the files
    sources, one after another. The wall time runs from the start of cat to
    the end of both; answers (wall seconds, peak RSS in KB, exit status)."""
    r, w = os.pipe()
    feeder_actions = [
        (os.POSIX_SPAWN_OPEN, 0, "/dev/null", os.O_RDONLY, 0),
        (os.POSIX_SPAWN_DUP2, w, 1),
        (os.POSIX_SPAWN_OPEN, 2, "/dev/null", os.O_WRONLY, 0),
    ]
    actions = [
        (os.POSIX_SPAWN_DUP2, r, 0),
        (os.POSIX_SPAWN_OPEN, 1, out, os.O_WRONLY | os.O_CREAT | os.O_TRUNC, 0o644),
        (os.POSIX_SPAWN_OPEN, 2, err, os.O_WRONLY | os.O_CREAT | os.O_TRUNC, 0o644),
    ]
    argv = _timed_argv(argv, rss_file)
    start = time.perf_counter()
    try:
        feeder = os.posix_spawn(cat, [cat] + list(sources), env, file_actions=feeder_actions)
        pid = os.posix_spawn(argv[0], argv, env, file_actions=actions)
    finally:
        # The children hold their own ends; the reader sees the end of the
        # input only once every writer has let go.
        os.close(r)
        os.close(w)
    _, status, usage = os.wait4(pid, 0)
    os.waitpid(feeder, 0)
    wall = time.perf_counter() - start
    status, rss = _result(status, usage, rss_file)
    return wall, rss, status


def _drain(fd):
    while True:
        try:
            if not os.read(fd, 1 << 16):
                return
        except OSError:
            return


def run_in_dir(argv, cwd, env, err_path, terminal_stdin, timeout):
    """Runs argv in cwd with a pseudo-terminal on standard output, standard
    error to err_path and standard input the same terminal (terminal_stdin)
    or /dev/null. The terminal is never the command's controlling terminal.
    Answers (wall seconds, exit status, resource usage, timed out)."""
    master, slave = os.openpty()
    try:
        with open(err_path, "wb") as err:
            start = time.perf_counter()
            proc = subprocess.Popen(
                argv, cwd=cwd, env=env, stdin=slave if terminal_stdin else subprocess.DEVNULL,
                stdout=slave, stderr=err, start_new_session=True)
    finally:
        os.close(slave)
    drain = threading.Thread(target=_drain, args=(master,), daemon=True)
    drain.start()
    timed_out = []

    def kill():
        timed_out.append(True)
        try:
            os.killpg(proc.pid, signal.SIGKILL)
        except OSError:
            pass

    timer = threading.Timer(timeout, kill)
    timer.start()
    _, status, usage = os.wait4(proc.pid, 0)
    wall = time.perf_counter() - start
    timer.cancel()
    proc.returncode = os.waitstatus_to_exitcode(status)
    # What the command started may still hold the terminal; it is given a
    # moment and then left to the closing of the master side.
    drain.join(timeout=5)
    os.close(master)
    return wall, proc.returncode, usage, bool(timed_out)
