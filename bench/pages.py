"""The small-page cases of the benchmark: many pages converted in file mode
by one process (into new outputs, then over the outputs it just wrote),
the same pages by parallel processes in one directory (and, to compare,
spread over as many directories), the system calls that one process
makes per page, and the file system's own floor for the same outputs
(fsfloor: only the calls that put each output in place).

zemu converts named files into .txt files beside them when its standard
output is a terminal, or whatever it is under /W1. The one-process run has
a pseudo-terminal on standard input and output, as a person who types the
command has; the parallel runs are run as a script or a cron job would run
them: /W1/B0/O0, standard input /dev/null (from xargs) and standard output
/dev/null, no terminal on either.
"""

import hashlib
import os
import shutil
import statistics
import subprocess
import time

from spawn import run_in_dir

# A run of every page is killed after this long: a run that waits for an
# answer no one can give would otherwise hold the benchmark.
RUN_TIMEOUT = 600


def page_names(pages_dir, count):
    names = sorted(n for n in os.listdir(pages_dir) if n.endswith(".htm"))
    return names[:count]


def link_pages(pages_dir, names, dst):
    """A directory of its own holding the pages (hard links where the file
    system allows, so that no space is spent on copies)."""
    shutil.rmtree(dst, ignore_errors=True)
    os.makedirs(dst)
    for name in names:
        src = os.path.join(pages_dir, name)
        try:
            os.link(src, os.path.join(dst, name))
        except OSError:
            shutil.copyfile(src, os.path.join(dst, name))


def output_name(name):
    return name[:-len(".htm")] + ".txt"


def output_hashes(d, names):
    """name -> digest of its output, or None where there is none."""
    hashes = {}
    for name in names:
        try:
            with open(os.path.join(d, output_name(name)), "rb") as f:
                hashes[name] = hashlib.sha1(f.read()).hexdigest()
        except OSError:
            hashes[name] = None
    return hashes


def leftovers(d, names):
    """Files in d that are neither a page nor a page's output."""
    expected = set(names) | {output_name(n) for n in names}
    return sorted(n for n in os.listdir(d) if n not in expected)


def compare(got, want):
    """(missing, differing) counts of got against the reference digests."""
    missing = sum(1 for n, h in got.items() if h is None)
    differing = sum(1 for n, h in got.items() if h is not None and h != want.get(n))
    return missing, differing


def page_env(env):
    # No TEMP or TMP: the work files go where zemu puts them by default,
    # the current directory. No switches from ZEMU either.
    return {k: v for k, v in env.items() if k not in ("TEMP", "TMP", "ZEMU")}


def one_process(zemu, pages_dir, names, work, rounds, log):
    """Rounds of: one run into new outputs, one run over the outputs it
    wrote. Every round has a new directory, and none is removed before the
    runner ends: on some file systems (ext4 without a journal) a file made
    soon after many were removed takes several times longer, which would
    be the past of the benchmark, not zemu's work. Answers a record with
    the median times and the reference digests of the outputs."""
    env = page_env(os.environ)
    err = os.path.join(work, "one.err")
    rec = {"new": [], "existing": [], "problems": [], "names": names}
    reference = None
    for r in range(rounds):
        d = os.path.join(work, "one-%d" % r)
        link_pages(pages_dir, names, d)
        for kind in ("new", "existing"):
            wall, status, usage, timed_out = run_in_dir([zemu, "/O0"] + names, d, env, err, True, RUN_TIMEOUT)
            if status != 0 or timed_out:
                rec["problems"].append("%s outputs: %s" % (kind, describe_failure(status, timed_out, err)))
                return rec
            rec[kind].append((wall, usage.ru_utime, usage.ru_stime))
            got = output_hashes(d, names)
            missing, _ = compare(got, {})
            extra = leftovers(d, names)
            if missing or extra:
                rec["problems"].append("%s outputs: %d of %d pages without output, %d files left behind"
                                       % (kind, missing, len(names), len(extra)))
                return rec
            if reference is None:
                reference = got
            elif got != reference:
                rec["problems"].append("%s outputs: %d pages gave another output than the first run"
                                       % (kind, compare(got, reference)[1]))
                return rec
    rec["reference"] = reference
    # The sizes of the outputs as zemu wrote them, for the file system's
    # floor to write the same.
    rec["sizes"] = {n: os.path.getsize(os.path.join(work, "one-0", output_name(n))) for n in names}
    for kind in ("new", "existing"):
        rec[kind + "_median"] = statistics.median(w for w, _, _ in rec[kind])
        rec[kind + "_user"] = statistics.median(u for _, u, _ in rec[kind])
        rec[kind + "_sys"] = statistics.median(s for _, _, s in rec[kind])
    log("pages, one process: %d pages, new outputs %.3f s, existing outputs %.3f s"
        % (len(names), rec["new_median"], rec["existing_median"]))
    return rec


def describe_failure(status, timed_out, err):
    if timed_out:
        return "killed after %d s" % RUN_TIMEOUT
    try:
        with open(err, "rb") as f:
            text = f.read().decode("latin-1").replace("\r", "\n")
    except OSError:
        text = ""
    lines = [l.strip() for l in text.split("\n")]
    said = [l for l in lines if l.startswith("error")] or [l for l in lines if l.startswith("warning")]
    return "exit status %d%s" % (status, (": " + said[0][:120]) if said else "")


def parallel(zemu, pages_dir, names, work, rounds, jobs, batch, reference, log):
    """The pages through find and xargs -P in one directory, no TEMP: the
    runs meet at nothing, as their work files have no names. batch: the
    names given to one process (xargs -n). Answers its record."""
    command = ("find . -maxdepth 1 -name '*.htm' -printf '%%P\\0' | xargs -0 -P %d -n %d %s /W1/B0/O0 > /dev/null"
               % (jobs, batch, shell_quote(zemu)))
    return parallel_rounds(zemu, command, pages_dir, names, work, rounds, reference, 1, log)


def spread(zemu, pages_dir, names, work, rounds, jobs, batch, reference, log):
    """For comparison, the pages spread over as many directories as there
    are processes, one xargs (without -P) in each: the same runs where none
    shares a directory with another. Answers its record."""
    one_dir = ("find . -maxdepth 1 -name '*.htm' -printf '%%P\\0' | xargs -0 -n %d %s /W1/B0/O0 > /dev/null"
               % (batch, shell_quote(zemu)))
    command = ("pids=; for d in d*; do (cd \"$d\" && %s) & pids=\"$pids $!\"; done; "
               "s=0; for p in $pids; do wait $p || s=1; done; exit $s" % one_dir)
    return parallel_rounds(zemu, command, pages_dir, names, work, rounds, reference, jobs, log)


def parallel_rounds(zemu, command, pages_dir, names, work, rounds, reference, dirs, log):
    """Rounds of one run of command, each in a new directory of the pages,
    kept to the end (see one_process); with dirs above 1 the pages are
    dealt out over that many directories d0, d1, ... in it."""
    env = page_env(os.environ)
    err = os.path.join(work, "parallel.err")
    rec = {"command": command, "times": [], "problems": []}
    rec["shown"] = command.replace(shell_quote(zemu), "zemu")
    for r in range(rounds):
        d = os.path.join(work, "parallel-%d-%d" % (dirs, r))
        parts = [(d, names)]
        if dirs > 1:
            os.makedirs(d)
            parts = [(os.path.join(d, "d%d" % i), names[i::dirs]) for i in range(dirs)]
        for sub, sub_names in parts:
            link_pages(pages_dir, sub_names, sub)
        wall, status, _, timed_out = run_in_dir(["sh", "-c", command], d, env, err, False, RUN_TIMEOUT)
        got, extra = {}, []
        for sub, sub_names in parts:
            got.update(output_hashes(sub, sub_names))
            extra += leftovers(sub, sub_names)
        missing, differing = compare(got, reference or {})
        problems = []
        if status != 0 or timed_out:
            problems.append(describe_failure(status, timed_out, err))
        if missing:
            problems.append("%d of %d pages without output" % (missing, len(names)))
        if differing:
            problems.append("%d outputs differ from the one-process run" % differing)
        if extra:
            problems.append("%d files left behind (%s)" % (len(extra), ", ".join(extra[:3])))
        if problems:
            rec["problems"] = problems
            break
        rec["times"].append(wall)
    rec["right"] = not rec["problems"] and reference is not None
    if rec["times"]:
        rec["median"] = statistics.median(rec["times"])
    log("pages, parallel in %d director%s: %s" % (dirs, "y" if dirs == 1 else "ies",
        ("%.3f s" % rec["median"]) if rec["right"] else "; ".join(rec["problems"])))
    return rec


def fs_floor(fsfloor, pages_dir, names, sizes, work, rounds, jobs, log):
    """Rounds of the file system's floor on zemu's outputs (names and
    sizes as the one-process run wrote them), each in new directories of
    the pages, kept to the end (see one_process): one process making every
    output ("new"), the same process again over them ("existing"), the
    making dealt out over jobs processes at once in one directory
    ("parallel") and over jobs directories, one process in each ("apart").
    Answers a record of the median times, or of what went wrong."""
    rec = {"problems": []}
    times = {k: [] for k in ("new", "existing", "parallel", "apart")}
    for r in range(rounds):
        d = os.path.join(work, "fsfloor-one-%d" % r)
        link_pages(pages_dir, names, d)
        for kind in ("new", "existing"):
            times[kind].append(fs_floor_run(fsfloor, [(d, names)], sizes, rec))
        d = os.path.join(work, "fsfloor-parallel-%d" % r)
        link_pages(pages_dir, names, d)
        times["parallel"].append(fs_floor_run(fsfloor, [(d, names[i::jobs]) for i in range(jobs)], sizes, rec))
        d = os.path.join(work, "fsfloor-apart-%d" % r)
        os.makedirs(d)
        parts = [(os.path.join(d, "d%d" % i), names[i::jobs]) for i in range(jobs)]
        for sub, sub_names in parts:
            link_pages(pages_dir, sub_names, sub)
        times["apart"].append(fs_floor_run(fsfloor, parts, sizes, rec))
        if rec["problems"]:
            log("pages, file system floor: " + "; ".join(rec["problems"]))
            return rec
    for kind, t in times.items():
        rec[kind + "_median"] = statistics.median(t)
    log("pages, file system floor: new %.3f s, existing %.3f s, %d processes in one directory %.3f s, "
        "in %d directories %.3f s" % (rec["new_median"], rec["existing_median"], jobs, rec["parallel_median"],
                                      jobs, rec["apart_median"]))
    return rec


def fs_floor_run(fsfloor, parts, sizes, rec):
    """One process of fsfloor for each (directory, names), all started at
    once; answers the wall time from the first start to the last end, and
    adds to rec's problems what a process said or an output left wrong."""
    argvs = []
    for d, part in parts:
        argv = [fsfloor, d]
        for n in part:
            argv += [output_name(n), str(sizes[n])]
        argvs.append(argv)
    procs = []
    start = time.perf_counter()
    for argv in argvs:
        procs.append(subprocess.Popen(argv, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                      stderr=subprocess.PIPE))
    said = [p.communicate()[1] for p in procs]
    wall = time.perf_counter() - start
    for p, text in zip(procs, said):
        if p.returncode != 0:
            rec["problems"].append("fsfloor failed (exit %d): %s"
                                   % (p.returncode, text.decode("latin-1").strip()[:120]))
    by_dir = {}   # directory -> the names of every process there
    for d, part in parts:
        by_dir.setdefault(d, []).extend(part)
    for d, part in by_dir.items():
        wrong = [n for n in part if file_size(os.path.join(d, output_name(n))) != sizes[n]]
        extra = leftovers(d, part)
        if wrong or extra:
            rec["problems"].append("fsfloor left %d outputs of another size and %d other files in %s"
                                   % (len(wrong), len(extra), os.path.basename(d)))
    return wall


def file_size(path):
    try:
        return os.path.getsize(path)
    except OSError:
        return None


def system_calls(strace, zemu, pages_dir, names, work, log):
    """strace -c of one run into new outputs and one over existing ones:
    answers {"new": {call: (calls, errors)}, "existing": ...}, or a note."""
    d = os.path.join(work, "strace")
    link_pages(pages_dir, names, d)
    env = page_env(os.environ)
    err = os.path.join(work, "strace.err")
    counts = {"pages": len(names)}
    for kind in ("new", "existing"):
        summary = os.path.join(work, "strace-%s.txt" % kind)
        argv = [strace, "-c", "-f", "-o", summary, zemu, "/O0"] + names
        _, status, _, timed_out = run_in_dir(argv, d, env, err, True, RUN_TIMEOUT)
        if status != 0 or timed_out:
            return {"note": "traced run failed: " + describe_failure(status, timed_out, err)}
        counts[kind] = parse_strace_summary(summary)
    log("pages, system calls: %d pages traced" % len(names))
    return counts


def parse_strace_summary(path):
    """The table of strace -c: call name -> (calls, errors)."""
    calls = {}
    with open(path) as f:
        for line in f:
            fields = line.split()
            if len(fields) not in (5, 6) or not fields[0][0].isdigit() or fields[-1] == "total":
                continue
            try:
                n = int(fields[3])
                errors = int(fields[4]) if len(fields) == 6 else 0
            except ValueError:
                continue
            calls[fields[-1]] = (n, errors)
    return calls


def shell_quote(s):
    return "'" + s.replace("'", "'\\''") + "'"
