#!/usr/bin/env python3
"""Times zemu, the floor (zemu's file work alone) and the programs a user
could pick instead on the documents that gen_docs.py wrote, then the cases
around them: input through a pipe, each output code, many small pages in
one run and in parallel runs (beside the file system's own floor for the
same outputs), and memory on a document of a gigabyte. Writes a Markdown
report with every figure a ratio of times measured in this run, and a plot
of time against size beside it.

Every timed run of a document is one process with standard input
redirected from the document and standard output to a file, as a user
would run it in a pipeline. Wall time is measured around spawn and wait;
the peak resident set comes from /usr/bin/time. Within a document the
tools take turns, run after run, so that a slow moment of the machine falls
on all of them.

Usage: runner.py --zemu PATH --floor PATH --fsfloor PATH --data DIR --report FILE [--quick]
"""

import argparse
import datetime
import os
import platform
import re
import shutil
import statistics
import subprocess
import sys
import time

import pages
from spawn import TIME_PROGRAM, run_once, run_piped

MIB = 1 << 20
CODES = [
    # (file tag, label, iconv name, w3m name, lynx name, /I letter)
    ("sjis", "Shift_JIS", "CP932", "Shift_JIS", "shift_jis", "S"),
    ("euc", "EUC-JP", "EUC-JP", "EUC-JP", "euc-jp", "E"),
    ("utf8", "UTF-8", "UTF-8", "UTF-8", "utf-8", "8"),
]
RENDERERS = ["w3m", "lynx", "html2text"]
# A renderer is left out of the 100 MB documents when its time there, as
# extrapolated from 1 MB and 10 MB, would exceed this: three such runs would
# take minutes.
SLOW_RUN_LIMIT = 10.0
RSS_GOAL_KB = 4 * 1024
FLAT_LIMIT = 0.10
FLOOR_GOAL = 1.3
PIPE_GOAL = 1.1
PAGE_COST_GOAL = 0.1e-3   # seconds of fixed cost per page
EXISTING_SLACK = 1.05     # existing outputs "no slower": within the noise of a run
PARALLEL_SHARE = 0.6      # N processes at least this share of N times one
UTF8_OUTPUT_GOAL = 1.10   # /K8 at most this many times /Ks
# The output codes and line ends timed against one another: (label, switches).
OUTPUT_VARIANTS = [("/Ks", ["/Ks"]), ("/Ke", ["/Ke"]), ("/Kj", ["/Kj"]), ("/K8", ["/K8"]),
                   ("/Ks /N0", ["/Ks", "/N0"])]


class Setup:
    """What a full run measures and what a quick one (--quick) does instead."""

    def __init__(self, quick):
        self.quick = quick
        if quick:
            self.sizes = [("1MB", 3), ("10MB", 3)]      # (size tag, runs)
            self.renderers = False                      # they take most of a full run
            self.pipe_sizes = [("1MB", 3), ("10MB", 3)]  # (size tag, runs)
            self.output_sizes = [("1MB", 3), ("10MB", 3)]  # (size tag, runs)
            self.stream_source, self.stream_copies, self.stream_label = "10MB", 10, "100MB"
            self.page_count, self.traced_pages, self.page_rounds = 1000, 200, 1
            self.batch = 25   # enough batches of the fewer pages to keep every process busy
        else:
            self.sizes = [("1MB", 5), ("10MB", 5), ("100MB", 3)]
            self.renderers = True
            # More runs than for the documents: the ratio is of two close
            # times, and the goal is near 1.
            self.pipe_sizes = [("10MB", 9), ("100MB", 5)]
            # Likewise: the goal is a ratio near 1.
            self.output_sizes = [("10MB", 9), ("100MB", 5)]
            self.stream_source, self.stream_copies, self.stream_label = "100MB", 10, "1GB"
            self.page_count, self.traced_pages, self.page_rounds = 10000, 1000, 3
            self.batch = 200
        self.jobs = min(os.cpu_count() or 1, 8)


def tool_commands(code, floor_sizes):
    tag, _, iconv_name, w3m_name, lynx_name, _ = code
    return [
        ("zemu", None),
        ("floor", ["floor"] + [str(n) for n in floor_sizes]),
        ("w3m", ["w3m", "-dump", "-T", "text/html", "-I", w3m_name, "-O", "Shift_JIS"]),
        ("lynx", ["lynx", "-dump", "-stdin", "-assume_charset=" + lynx_name, "-display_charset=shift_jis"]),
        ("html2text", ["html2text", "-nobs"]),
        ("iconv", ["iconv", "-f", iconv_name, "-t", "CP932"]),
        ("cat", ["cat"]),
    ]


def zemu_env(work_dir):
    # Only TEMP names the work-file directory, and no switches come from
    # the environment: the run is zemu's default, detection included.
    env = {k: v for k, v in os.environ.items() if k not in ("TEMP", "TMP", "ZEMU")}
    env["TEMP"] = work_dir
    return env


def fmt_ratio(zemu_time, tool_time):
    if zemu_time is None or tool_time is None or tool_time <= 0:
        return ""
    r = zemu_time / tool_time
    if r < 1:
        return "%.3f (%.*f× faster)" % (r, 1 if r > 0.1 else 0, 1 / r)
    return "%.2f" % r


def median_of(r):
    return r.get("median") if r else None


# One line of strace: the call, its arguments and what it answered.
TRACE_LINE = re.compile(r"^(\w+)\((.*)\)\s+=\s+(-?\d+)")


def learn_floor_sizes(strace, zemu, doc, env, out, err):
    """The bytes zemu's run of doc puts into work file 1, work file 2 and the
    output, from one traced run: a work file is a file it creates
    exclusively or without a name, in the order made, and its size is the
    furthest byte written to it, or the length it was last cut to, when it
    is closed or the run ends (zemu keeps its unnamed work files open for a
    next document). Answers (sizes, None), or where the trace cannot tell,
    estimates and why: the input's size for work file 1 and the output's
    for work file 2."""
    if not strace:
        run_once([zemu], env, doc, out, err, err + ".rss")
        return estimated_sizes(doc, out), "strace is not installed (make bench-deps)"
    trace = err + ".trace"
    argv = [strace, "-s", "0", "-o", trace, "-e", "trace=open,openat,pwrite64,write,ftruncate,close", zemu]
    _, _, status = run_once(argv, env, doc, out, err, err + ".rss")
    if status != 0:
        raise SystemExit("runner: zemu failed on %s (exit %d)" % (doc, status))
    work_files = []   # [furthest byte, write position] of each work file, in the order made
    open_files = {}   # descriptor -> its entry in work_files, while open
    with open(trace) as f:
        for line in f:
            m = TRACE_LINE.match(line)
            if not m:
                continue
            call, args, ret = m.group(1), m.group(2), int(m.group(3))
            fields = [a.strip() for a in args.split(",")]
            if call in ("open", "openat"):
                if ret >= 0 and ("O_EXCL" in args or "O_TMPFILE" in args):
                    work_files.append([0, 0])
                    open_files[ret] = work_files[-1]
                continue
            if not fields[0].isdigit() or int(fields[0]) not in open_files:
                continue
            rec = open_files[int(fields[0])]
            if call == "pwrite64" and ret > 0:
                rec[0] = max(rec[0], int(fields[-1]) + ret)
            elif call == "write" and ret > 0:
                rec[1] += ret
                rec[0] = max(rec[0], rec[1])
            elif call == "ftruncate" and ret == 0:
                rec[0] = int(fields[1])
            elif call == "close":
                del open_files[int(fields[0])]
    os.remove(trace)
    if len(work_files) != 2:
        return estimated_sizes(doc, out), "the traced run showed %d work files, not 2" % len(work_files)
    return (work_files[0][0], work_files[1][0], os.path.getsize(out)), None


def estimated_sizes(doc, out):
    return os.path.getsize(doc), os.path.getsize(out), os.path.getsize(out)


def bench_document(doc, runs, tools, skip, out_dir, err_dir):
    """Runs every tool `runs` times in turn; answers name -> result record."""
    results = {name: {"note": note} for name, note in skip.items()}
    active = []
    for name, argv, env in tools:
        results[name] = {"times": [], "rss": [], "status": 0}
        active.append((name, argv, env))
    for _ in range(runs):
        for name, argv, env in active:
            r = results[name]
            if r["status"] != 0:
                continue
            out = os.path.join(out_dir, name + ".txt")
            err = os.path.join(err_dir, name + ".err")
            wall, rss, status = run_once(argv, env, doc, out, err, os.path.join(err_dir, name + ".rss"))
            record_run(r, wall, rss, status, err)
            if status == 0:
                r["out_bytes"] = os.path.getsize(out)
    finish_records(results)
    return results


def record_run(r, wall, rss, status, err):
    if status != 0:
        r["status"] = status
        with open(err, "rb") as f:
            r["note"] = "failed (exit %d): %s" % (status, f.read(200).decode("latin-1").strip())
        return
    r["times"].append(wall)
    r["rss"].append(rss)


def finish_records(results):
    for r in results.values():
        if r.get("times") and r.get("status") == 0:
            r["median"] = statistics.median(r["times"])
            r["peak_kb"] = max(r["rss"])


def bench_pipes(setup, zemu, data, work_dir, out_dir, err_dir, log):
    """zemu with the document on standard input as a file and through a
    pipe that cat fills, with detection and with the code given (/I), the
    four in turn. Answers (size tag, code tag) -> {variant: record}."""
    cat = shutil.which("cat")
    env = zemu_env(work_dir)
    results = {}
    for size_tag, runs in setup.pipe_sizes:
        for code in CODES:
            doc = os.path.join(data, "doc_%s_%s.htm" % (size_tag, code[0]))
            variants = [("file", [zemu], False), ("pipe", [zemu], True),
                        ("file /I", [zemu, "/I" + code[5]], False), ("pipe /I", [zemu, "/I" + code[5]], True)]
            recs = {name: {"times": [], "rss": [], "status": 0} for name, _, _ in variants}
            for _ in range(runs):
                for name, argv, piped in variants:
                    r = recs[name]
                    if r["status"] != 0:
                        continue
                    out = os.path.join(out_dir, "pipe.txt")
                    err = os.path.join(err_dir, "pipe.err")
                    rss_file = os.path.join(err_dir, "pipe.rss")
                    if piped:
                        wall, rss, status = run_piped(cat, [doc], argv, env, out, err, rss_file)
                    else:
                        wall, rss, status = run_once(argv, env, doc, out, err, rss_file)
                    record_run(r, wall, rss, status, err)
            finish_records(recs)
            results[(size_tag, code[0])] = recs
            log("pipes %-5s %-9s %s" % (size_tag, code[1], " ".join(
                "%s %.3fs" % (n, recs[n]["median"]) for n, _, _ in variants if "median" in recs[n])))
    return results


def bench_output_codes(setup, zemu, data, work_dir, out_dir, err_dir, log):
    """zemu with each output code and with LF line ends, run as the
    documents' zemu is (detection, the document on standard input, output
    to a file), the variants in turn, run after run. Answers (size tag,
    code tag) -> {variant: record}."""
    env = zemu_env(work_dir)
    results = {}
    for size_tag, runs in setup.output_sizes:
        for code in CODES:
            doc = os.path.join(data, "doc_%s_%s.htm" % (size_tag, code[0]))
            recs = {name: {"times": [], "rss": [], "status": 0} for name, _ in OUTPUT_VARIANTS}
            for _ in range(runs):
                for name, switches in OUTPUT_VARIANTS:
                    r = recs[name]
                    if r["status"] != 0:
                        continue
                    out = os.path.join(out_dir, "codes.txt")
                    err = os.path.join(err_dir, "codes.err")
                    wall, rss, status = run_once([zemu] + switches, env, doc, out, err,
                                                 os.path.join(err_dir, "codes.rss"))
                    record_run(r, wall, rss, status, err)
                    if status == 0:
                        r["out_bytes"] = os.path.getsize(out)
            finish_records(recs)
            results[(size_tag, code[0])] = recs
            log("codes %-5s %-9s %s" % (size_tag, code[1], " ".join(
                "%s %.3fs" % (n, recs[n]["median"]) for n, _ in OUTPUT_VARIANTS if "median" in recs[n])))
    return results


def bench_stream(setup, zemu, data, work_dir, err_dir, log):
    """zemu's peak memory on a document of ten copies of the largest one,
    fed through a pipe and written to /dev/null, so that no file of that
    size is kept. Answers code tag -> record."""
    cat = shutil.which("cat")
    env = zemu_env(work_dir)
    results = {}
    for code in CODES:
        doc = os.path.join(data, "doc_%s_%s.htm" % (setup.stream_source, code[0]))
        r = {"times": [], "rss": [], "status": 0, "in_bytes": os.path.getsize(doc) * setup.stream_copies}
        err = os.path.join(err_dir, "stream.err")
        wall, rss, status = run_piped(cat, [doc] * setup.stream_copies, [zemu], env, "/dev/null", err,
                                      os.path.join(err_dir, "stream.rss"))
        record_run(r, wall, rss, status, err)
        finish_records({"r": r})
        results[code[0]] = r
        log("stream %s %s: %s" % (setup.stream_label, code[1],
                                  ("%.2f s, peak RSS %d KiB" % (wall, rss)) if status == 0 else r["note"]))
    return results


def machine_line():
    cpu = platform.processor() or platform.machine()
    try:
        with open("/proc/cpuinfo") as f:
            for line in f:
                if line.startswith("model name"):
                    cpu = line.split(":", 1)[1].strip()
                    break
    except OSError:
        pass
    return "%s, %d cores, %s" % (cpu, os.cpu_count() or 0, platform.platform())


def file_system_line(path):
    """The file system that holds path, as /proc/self/mounts names it, and
    for ext3 and ext4 whether it keeps a journal: without one, ext4 skips
    inodes freed in the last minutes when it makes a file, so that a file
    made after many were removed costs far more than elsewhere."""
    path = os.path.realpath(path)
    best = ("", "?", "?")
    try:
        with open("/proc/self/mounts") as f:
            for line in f:
                dev, mount, kind = line.split()[:3]
                mount = mount.replace("\\040", " ")
                if (path == mount or path.startswith(mount.rstrip("/") + "/")) and len(mount) >= len(best[0]):
                    best = (mount, dev, kind)
    except OSError:
        return "unknown"
    mount, dev, kind = best
    text = "%s on %s" % (kind, dev)
    if kind in ("ext3", "ext4"):
        try:
            journals = os.listdir("/proc/fs/jbd2")
        except OSError:
            journals = []
        name = os.path.basename(dev)
        text += " (%s)" % ("journal" if any(j.startswith(name + "-") for j in journals) else "no journal")
    return text


def git_revision(repo):
    try:
        return subprocess.run(["git", "-C", repo, "rev-parse", "--short", "HEAD"],
                              capture_output=True, text=True, check=True).stdout.strip()
    except (OSError, subprocess.CalledProcessError):
        return "unknown"


def log(text):
    print(text, flush=True)


def per_page(count, pages):
    """A count spread over the pages, for a table: blank for none."""
    if not count:
        return ""
    return "%.2f" % (count / pages) if count / pages >= 0.005 else "< 0.01"


def met(ok):
    return "met" if ok else "NOT MET"


def plot(report_path, setup, tool_by_doc, doc_sizes, lines):
    """time against size for zemu, the floor, iconv and cat, one panel a
    code, as a PNG beside the report; a line for the report either way."""
    png = os.path.splitext(report_path)[0] + ".png"
    gnuplot = shutil.which("gnuplot")
    if not gnuplot:
        lines.append("No plot: gnuplot is not installed (make bench-deps).")
        return
    tools = [("zemu", "zemu"), ("floor", "floor"), ("iconv", "iconv"), ("cat", "cat")]
    script = ["set terminal pngcairo size 1500,500 font ',10'",
              "set output '%s'" % png,
              "set termoption noenhanced",
              "set logscale xy", "set grid",
              "set autoscale xfix", "set offsets graph 0.05, graph 0.05, 0, 0",
              "set xlabel 'document size (MiB)'", "set ylabel 'median wall time (s)'",
              "set key top left",
              "set multiplot layout 1,3"]
    for code in CODES:
        block = "$%s" % code[0]
        script.append("%s << EOD" % block)
        for size_tag, _ in setup.sizes:
            row = [doc_sizes[(size_tag, code[0])] / MIB]
            for name, _ in tools:
                t = median_of(tool_by_doc.get((size_tag, code[0], name)))
                row.append(t if t else float("nan"))
            script.append(" ".join("%.6g" % v for v in row))
        script.append("EOD")
        script.append("set title '%s'" % code[1])
        script.append("plot " + ", ".join("%s using 1:%d with linespoints lw 2 pt 7 title '%s'"
                                          % (block, i + 2, label) for i, (_, label) in enumerate(tools)))
    script.append("unset multiplot")
    proc = subprocess.run([gnuplot], input="\n".join(script) + "\n", text=True, capture_output=True)
    if proc.returncode != 0:
        lines.append("No plot: gnuplot failed: %s" % proc.stderr.strip()[:200])
        return
    lines.append("![time against size](%s)" % os.path.basename(png))
    lines.append("")
    lines.append("%s: median wall time against document size, log-log, for zemu, the floor, iconv and cat."
                 % os.path.basename(png))


class Run:
    """Where this run reads and writes, and the programs it found."""

    def __init__(self, args):
        self.report = args.report
        self.zemu = os.path.abspath(args.zemu)
        self.floor = os.path.abspath(args.floor)
        self.fsfloor = os.path.abspath(args.fsfloor)
        self.data = os.path.abspath(args.data)
        self.dir = os.path.join(self.data, "run")
        self.work_dir = os.path.join(self.dir, "tmp")
        self.out_dir = os.path.join(self.dir, "out")
        self.err_dir = os.path.join(self.dir, "err")
        self.found = {}   # program name -> its path, or None
        for name in RENDERERS + ["iconv", "cat", "strace"]:
            self.found[name] = shutil.which(name)

    def make_dirs(self):
        shutil.rmtree(self.dir, ignore_errors=True)
        for d in (self.work_dir, self.out_dir, self.err_dir):
            os.makedirs(d)


class Documents:
    """What the runs of every tool on every document measured."""

    def __init__(self):
        self.rows = []          # (size tag, code tag, doc label, size bytes, tool label, record, tool)
        self.zemu_by_doc = {}   # (size tag, code tag) -> record
        self.tool_by_doc = {}   # (size tag, code tag, tool) -> record
        self.doc_sizes = {}     # (size tag, code tag) -> bytes
        self.floor_sizes = {}   # (size tag, code tag) -> ((work file 1, work file 2, output bytes), why estimated)


def document_tools(setup, run, code, size_tag, sizes, slow):
    """The tools to time on one document, those left out (name -> why) and
    each one's label for the report."""
    tools, skip, labels = [], {}, {}
    for name, argv in tool_commands(code, sizes):
        if name == "zemu":
            tools.append((name, [run.zemu], zemu_env(run.work_dir)))
            labels[name] = "zemu (detection)"
            continue
        if name == "floor":
            tools.append((name, [run.floor] + argv[1:], zemu_env(run.work_dir)))
            labels[name] = "floor (zemu's file work)"
            continue
        labels[name] = " ".join(argv[:2] if name in ("w3m", "lynx") else argv)
        if name == "html2text":
            labels[name] = "html2text -nobs"
        if name in RENDERERS and not setup.renderers:
            skip[name] = "left out of a quick run"
            continue
        if not run.found[name]:
            skip[name] = "not installed (make bench-deps)"
            continue
        if size_tag == "100MB" and (code[0], name) in slow:
            skip[name] = slow[(code[0], name)]
            continue
        tools.append((name, [run.found[name]] + argv[1:], dict(os.environ)))
    return tools, skip, labels


def bench_documents(setup, run, log):
    """Every tool on every document, the sizes the floor copies learnt
    first from a traced run of zemu; a renderer whose time on the 100 MB
    document would be too long, judged from 1 MB and 10 MB, is left out
    there. Answers a Documents."""
    docs = Documents()
    slow = {}   # (code tag, tool) -> note, decided from the 10 MB runs
    for size_tag, runs in setup.sizes:
        for code in CODES:
            code_tag, label = code[0], code[1]
            doc = os.path.join(run.data, "doc_%s_%s.htm" % (size_tag, code_tag))
            size = os.path.getsize(doc)
            docs.doc_sizes[(size_tag, code_tag)] = size
            sizes, estimate = learn_floor_sizes(run.found["strace"], run.zemu, doc, zemu_env(run.work_dir),
                                                os.path.join(run.out_dir, "learn.txt"),
                                                os.path.join(run.err_dir, "learn.err"))
            docs.floor_sizes[(size_tag, code_tag)] = (sizes, estimate)
            tools, skip, labels = document_tools(setup, run, code, size_tag, sizes, slow)
            results = bench_document(doc, runs, tools, skip, run.out_dir, run.err_dir)
            log("%-16s %d runs:%s" % ("%s %s" % (size_tag, label), runs, "".join(
                " %s %.3fs" % (n, results[n]["median"]) for n, _ in tool_commands(code, sizes)
                if "median" in results[n])))
            for name, _ in tool_commands(code, sizes):
                r = results[name]
                docs.rows.append((size_tag, code_tag, "%s %s" % (size_tag, label), size, labels[name], r, name))
                docs.tool_by_doc[(size_tag, code_tag, name)] = r
                small = docs.tool_by_doc.get(("1MB", code_tag, name), {})
                if size_tag == "10MB" and name in RENDERERS and "median" in r and "median" in small:
                    # Extrapolate with the growth seen from 1 MB to 10 MB, never
                    # less than linear: some renderers slow down on long pages.
                    growth = max(10.0, r["median"] / small["median"])
                    estimate = r["median"] * growth
                    if estimate > SLOW_RUN_LIMIT:
                        slow[(code_tag, name)] = ("skipped: 1 → 10 MB took %.1f× longer, so about %.0f s a run"
                                                  % (r["median"] / small["median"], estimate))
            docs.zemu_by_doc[(size_tag, code_tag)] = results["zemu"]
    return docs


class Pages:
    """What the small-page cases measured."""

    def __init__(self, pages_dir, names):
        self.dir = pages_dir   # the pages as gen_docs.py wrote them
        self.names = names     # the pages converted, in order
        self.one = None        # one process (pages.one_process)
        self.fs = None         # the file system's own floor (pages.fs_floor)
        self.par = None        # parallel processes in one directory (pages.parallel)
        self.apart = None      # parallel processes in a directory each (pages.spread)
        self.calls = None      # system calls per page (pages.system_calls)


def bench_pages(setup, run, log):
    """The small pages: one process, the file system's floor, parallel
    processes in one directory and spread over many, and the system calls
    of a traced run over some of the pages. Answers a Pages."""
    pages_dir = os.path.join(run.data, "pages")
    pg = Pages(pages_dir, pages.page_names(pages_dir, setup.page_count))
    names = pg.names
    pg.one = pages.one_process(run.zemu, pages_dir, names, run.dir, setup.page_rounds, log)
    if pg.one["problems"]:
        pg.fs = {"problems": ["no outputs of zemu to take the sizes from"]}
    else:
        pg.fs = pages.fs_floor(run.fsfloor, pages_dir, names, pg.one["sizes"], run.dir, setup.page_rounds,
                               setup.jobs, log)
    pg.par = pages.parallel(run.zemu, pages_dir, names, run.dir, setup.page_rounds, setup.jobs, setup.batch,
                            pg.one.get("reference"), log)
    pg.apart = pages.spread(run.zemu, pages_dir, names, run.dir, setup.page_rounds, setup.jobs, setup.batch,
                            pg.one.get("reference"), log)
    traced_names = names[::max(1, len(names) // setup.traced_pages)][:setup.traced_pages]
    if run.found["strace"]:
        pg.calls = pages.system_calls(run.found["strace"], run.zemu, pages_dir, traced_names, run.dir, log)
    else:
        pg.calls = {"note": "strace is not installed (make bench-deps)"}
    return pg


def report_documents(lines, setup, run, docs, load_at_start, elapsed):
    """The report's title, the machine and the table of every tool on every
    document."""
    lines.append("# zemu benchmark")
    lines.append("")
    if setup.quick:
        lines.append("**Quick run** (BENCH_QUICK): smaller documents, fewer pages and runs, no renderers; "
                     "its figures are for trying the benchmark out, not for comparing.")
        lines.append("")
    lines.append("Machine: %s, load average %.1f at the start. Documents, work files and outputs on %s. "
                 "zemu %s, Release build. Run of %s, %.0f s in all."
                 % (machine_line(), load_at_start, file_system_line(run.data),
                    git_revision(os.path.dirname(os.path.dirname(os.path.abspath(__file__)))),
                    datetime.datetime.now().strftime("%Y-%m-%d %H:%M"), elapsed))
    lines.append("")
    if TIME_PROGRAM:
        rss_source = "reported by /usr/bin/time, which starts each run"
    else:
        rss_source = ("wait4 of the child; without /usr/bin/time (make bench-deps) every figure holds "
                      "this runner's own peak as a floor, so the memory figures and check say little")
    lines.append("Each tool reads the document on standard input and writes standard output to a file. "
                 "Time: median wall time of the runs; MiB/s: input size ÷ median time; peak RSS: "
                 "the largest resident set of the runs (%s). zemu runs as a user runs it: no switches, "
                 "code by detection, TEMP set to a scratch directory. The floor is zemu's file work and "
                 "nothing else (bench/floor.cpp): it copies the input into a work file, that into a second, "
                 "that to the output, with the byte counts of zemu's own work files and output for the "
                 "document (as far as they reach the files: a stream buffer's worth that zemu reads back "
                 "from memory never does), made as zemu makes them (without a name, kept open to the end) "
                 "and rewound in zemu's order, through a buffer of zemu's size. The renderers are given "
                 "the input's "
                 "code and, where they can, Shift_JIS output (html2text cannot: it takes the bytes as they "
                 "are); iconv converts the input's code to CP932 (CP932 to CP932 for Shift_JIS input) and "
                 "cat only copies: the floors for a pass over the bytes. Last two columns: zemu's median time "
                 "÷ this tool's, and this tool's ÷ the floor's, same document, same run." % rss_source)
    lines.append("")
    lines.append("| Document | Size (MiB) | Tool | Runs | Median (s) | MiB/s | Peak RSS (MiB) | Output (MiB) "
                 "| zemu ÷ tool | ÷ floor |")
    lines.append("|---|---:|---|---:|---:|---:|---:|---:|---|---:|")
    for size_tag, code_tag, doc_label, size, tool_label, r, name in docs.rows:
        zr = docs.zemu_by_doc[(size_tag, code_tag)]
        fl = median_of(docs.tool_by_doc.get((size_tag, code_tag, "floor")))
        if "median" in r:
            lines.append("| %s | %.2f | %s | %d | %.4f | %.1f | %.2f | %.2f | %s | %s |" % (
                doc_label, size / MIB, tool_label, len(r["times"]), r["median"],
                size / MIB / r["median"], r["peak_kb"] / 1024, r["out_bytes"] / MIB,
                "1.00" if name == "zemu" else fmt_ratio(zr.get("median"), r["median"]),
                ("%.2f" % (r["median"] / fl)) if fl else ""))
        else:
            lines.append("| %s | %.2f | %s | | | | | | %s | |" % (doc_label, size / MIB, tool_label, r.get("note", "")))


def report_floor(lines, setup, docs):
    """zemu against the floor on each document. Answers (size tag, code
    tag) -> zemu ÷ floor, or None."""
    lines.append("")
    lines.append("## zemu ÷ floor")
    lines.append("")
    estimates = sorted({why for _, why in docs.floor_sizes.values() if why})
    lines.append("The floor's byte counts come from a traced run (strace) of zemu on the same document. "
                 "What zemu takes beyond the floor is the work of its passes.")
    if estimates:
        lines.append("")
        lines.append("**Estimates**: %s; for those documents work file 1 is taken as the input's size and "
                     "work file 2 as the output's." % "; ".join(estimates))
    lines.append("")
    lines.append("| Document | Work file 1 (MiB) | Work file 2 (MiB) | Output (MiB) | zemu (s) | floor (s) | zemu ÷ floor |")
    lines.append("|---|---:|---:|---:|---:|---:|---:|")
    floor_ratio = {}
    for size_tag, _ in setup.sizes:
        for code in CODES:
            (s1, s2, s3), _ = docs.floor_sizes[(size_tag, code[0])]
            z = median_of(docs.zemu_by_doc[(size_tag, code[0])])
            fl = median_of(docs.tool_by_doc[(size_tag, code[0], "floor")])
            ratio = z / fl if z and fl else None
            floor_ratio[(size_tag, code[0])] = ratio
            lines.append("| %s %s | %.2f | %.2f | %.2f | %s | %s | %s |" % (
                size_tag, code[1], s1 / MIB, s2 / MIB, s3 / MIB,
                "%.4f" % z if z else "", "%.4f" % fl if fl else "", "%.2f" % ratio if ratio else ""))
    return floor_ratio


def report_pipes(lines, pipes):
    """Input through a pipe against input from the file. Answers (size tag,
    code tag) -> (pipe ÷ file, pipe /I ÷ file /I), each or None."""
    lines.append("")
    lines.append("## Input through a pipe")
    lines.append("")
    lines.append("zemu with the document on standard input as the file itself and as a pipe that `cat` "
                 "fills (the pipe's time runs from the start of cat to the end of both), without and with the "
                 "code given (/I, no detection); the four take turns, run after run.")
    lines.append("")
    lines.append("| Document | Runs | file (s) | pipe (s) | pipe ÷ file | file /I (s) | pipe /I (s) | pipe /I ÷ file /I |")
    lines.append("|---|---:|---:|---:|---:|---:|---:|---:|")
    pipe_ratio = {}
    for (size_tag, code_tag), recs in pipes.items():
        label = next(c[1] for c in CODES if c[0] == code_tag)
        m = {k: median_of(v) for k, v in recs.items()}
        r1 = m["pipe"] / m["file"] if m["pipe"] and m["file"] else None
        r2 = m["pipe /I"] / m["file /I"] if m["pipe /I"] and m["file /I"] else None
        pipe_ratio[(size_tag, code_tag)] = (r1, r2)
        notes = [v.get("note") for v in recs.values() if v.get("note")]
        lines.append("| %s %s | %d | %s | %s | %s | %s | %s | %s |" % (
            size_tag, label, len(recs["file"]["times"]),
            *["%.4f" % m[k] if m[k] else "" for k in ("file", "pipe")],
            "%.2f" % r1 if r1 else "; ".join(notes),
            *["%.4f" % m[k] if m[k] else "" for k in ("file /I", "pipe /I")],
            "%.2f" % r2 if r2 else ""))
    return pipe_ratio


def report_output_codes(lines, codes):
    """Each output code against /Ks. Answers (size tag, code tag, variant)
    -> time ÷ that of /Ks."""
    lines.append("")
    lines.append("## Output codes")
    lines.append("")
    lines.append("zemu run as for the documents above (code by detection, the document on standard input, "
                 "standard output to a file) with each output code, /Ks (Shift_JIS, the start value), /Ke "
                 "(EUC-JP), /Kj (ISO-2022-JP) and /K8 (UTF-8), and with LF line ends (/Ks /N0); the five take "
                 "turns, run after run. ÷ /Ks: the median time ÷ that of /Ks on the same document in this run.")
    lines.append("")
    lines.append("| Document | Switches | Runs | Median (s) | Output (MiB) | ÷ /Ks |")
    lines.append("|---|---|---:|---:|---:|---:|")
    code_ratio = {}   # (size tag, code tag, variant) -> time ÷ that of /Ks
    for (size_tag, code_tag), recs in codes.items():
        label = next(c[1] for c in CODES if c[0] == code_tag)
        base = median_of(recs["/Ks"])
        for name, _ in OUTPUT_VARIANTS:
            r = recs[name]
            t = median_of(r)
            if t is None:
                lines.append("| %s %s | %s | | | | %s |" % (size_tag, label, name, r.get("note", "")))
                continue
            ratio = t / base if base else None
            code_ratio[(size_tag, code_tag, name)] = ratio
            lines.append("| %s %s | %s | %d | %.4f | %.2f | %s |" % (
                size_tag, label, name, len(r["times"]), t, r["out_bytes"] / MIB,
                "%.2f" % ratio if ratio else ""))
    return code_ratio


def report_small_pages(lines, setup, docs, pg):
    """One process over the small pages, the cost of a page beyond its
    bytes, the file system's own floor and the system calls per page.
    Answers (fixed cost per page, existing ÷ new), each or None."""
    one, fs, calls, names = pg.one, pg.fs, pg.calls, pg.names
    lines.append("")
    lines.append("## Small pages")
    lines.append("")
    total_bytes = sum(os.path.getsize(os.path.join(pg.dir, n)) for n in names)
    page_bytes = {c[0]: 0 for c in CODES}
    for i, n in enumerate(names):
        page_bytes[CODES[int(n[1:6]) % len(CODES)][0]] += os.path.getsize(os.path.join(pg.dir, n))
    lines.append("%d pages of 2 to 50 KiB (%.1f MiB in all; Shift_JIS, EUC-JP and UTF-8 in turn) converted by "
                 "one process, `zemu /O0 p00000.htm ...` in the pages' directory with no TEMP, standard input "
                 "and output a terminal; first into new outputs, then again over the outputs just written. "
                 "Rounds: %d; times are medians."
                 % (len(names), total_bytes / MIB, setup.page_rounds))
    lines.append("")
    page_cost = None
    existing_ratio = None
    if one["problems"]:
        lines.append("- the run failed: %s" % "; ".join(one["problems"]))
    else:
        n = len(names)
        new, existing = one["new_median"], one["existing_median"]
        existing_ratio = existing / new
        lines.append("- new outputs: %.3f s, %.3f ms a page (user %.3f s, system %.3f s)"
                     % (new, new / n * 1e3, one["new_user"], one["new_sys"]))
        lines.append("- existing outputs: %.3f s, %.3f ms a page (user %.3f s, system %.3f s); "
                     "existing ÷ new: %.2f" % (existing, existing / n * 1e3, one["existing_user"],
                                               one["existing_sys"], existing_ratio))
        # The time that grows with the bytes, at the rate zemu showed between
        # the 1 MB and 10 MB documents of each code in this run; the rest is
        # the cost of a page as such.
        slopes = {}
        for c in CODES:
            t1 = median_of(docs.zemu_by_doc.get(("1MB", c[0])))
            t10 = median_of(docs.zemu_by_doc.get(("10MB", c[0])))
            if t1 and t10:
                slopes[c[0]] = (t10 - t1) / (docs.doc_sizes[("10MB", c[0])] - docs.doc_sizes[("1MB", c[0])])
        if len(slopes) == len(CODES):
            by_bytes = sum(page_bytes[c] * slopes[c] for c in slopes)
            page_cost = (new - by_bytes) / n
            page_cost_existing = (existing - by_bytes) / n
            lines.append("- the bytes, at zemu's rate between the 1 MB and 10 MB documents of each code in this run "
                         "(%s): %.3f s of the new-output run (%.0f%%)"
                         % (", ".join("%s %.0f MiB/s" % (c[1], 1 / slopes[c[0]] / MIB) for c in CODES),
                            by_bytes, by_bytes / new * 100))
            lines.append("- fixed cost per page (the rest ÷ pages): new outputs %.3f ms, existing outputs %.3f ms; "
                         "÷ the goal of 0.1 ms: %.2f and %.2f"
                         % (page_cost * 1e3, page_cost_existing * 1e3, page_cost / PAGE_COST_GOAL,
                            page_cost_existing / PAGE_COST_GOAL))
        if not fs["problems"]:
            fs_ratio = fs["existing_median"] / fs["new_median"]
            lines.append("- the file system's own floor (bench/fsfloor.cpp: for each page only the calls by which "
                         "zemu puts an output in place: a look at the name, an unnamed file (O_TMPFILE) in the "
                         "directory, its write and its link to the name; over an existing output also the "
                         "check that it may be written, the owner, a link under a fresh name beside it and the "
                         "rename over the old one; with the sizes of zemu's outputs, in new directories of "
                         "the same pages, one process): new outputs %.3f s (%.3f ms a page, %.0f%% of zemu's "
                         "time), existing outputs %.3f s (%.3f ms a page, %.0f%% of zemu's time); replace ÷ new "
                         "%.2f, beside zemu's existing ÷ new %.2f"
                         % (fs["new_median"], fs["new_median"] / n * 1e3, fs["new_median"] / new * 100,
                            fs["existing_median"], fs["existing_median"] / n * 1e3,
                            fs["existing_median"] / existing * 100, fs_ratio, existing_ratio))
    if fs["problems"]:
        lines.append("")
        lines.append("The file system's own floor: not measured (%s)." % "; ".join(fs["problems"]))
    lines.append("")
    if "note" in calls:
        lines.append("System calls: not counted: %s." % calls["note"])
    else:
        tn = calls["pages"]
        lines.append("System calls per page, `strace -c -f` of one run over %d of the pages (every %d-th), "
                     "into new outputs and over existing ones (the program's start, some 30 calls, is "
                     "spread over the pages):" % (tn, max(1, len(names) // setup.traced_pages)))
        lines.append("")
        lines.append("| Call | new outputs | failed | existing outputs | failed |")
        lines.append("|---|---:|---:|---:|---:|")
        both = sorted(set(calls["new"]) | set(calls["existing"]),
                      key=lambda k: -(calls["new"].get(k, (0, 0))[0] + calls["existing"].get(k, (0, 0))[0]))
        totals = [0, 0, 0, 0]
        for k in both:
            a = calls["new"].get(k, (0, 0))
            b = calls["existing"].get(k, (0, 0))
            totals = [totals[0] + a[0], totals[1] + a[1], totals[2] + b[0], totals[3] + b[1]]
            if (a[0] + b[0]) / tn < 0.01:
                continue
            lines.append("| %s | %.2f | %s | %.2f | %s |" % (k, a[0] / tn, per_page(a[1], tn), b[0] / tn, per_page(b[1], tn)))
        lines.append("| all | %.2f | %.2f | %.2f | %.2f |" % tuple(t / tn for t in totals))
    return page_cost, existing_ratio


def report_parallel(lines, setup, pg):
    """The pages by parallel processes in one directory and spread over
    many, beside the file system's own floor for each. Answers (all
    converted right in one directory, rate ÷ one process there, the
    floor's rate ÷ one fsfloor process there), the last two or None."""
    one, fs, par, apart = pg.one, pg.fs, pg.par, pg.apart
    lines.append("")
    lines.append("## Parallel runs")
    lines.append("")
    lines.append("The same pages in one directory, no TEMP, N = min(cores, 8) = %d processes at a time: "
                 "`%s` (names without a leading `./`; no terminal on standard input or output). Rate ÷ one process: the one-process run's time "
                 "(new outputs) ÷ this one's. Right: every output equal to the one-process run's, "
                 "nothing else left in the directory." % (setup.jobs, par["shown"]))
    lines.append("")
    parallel_speedup = None
    parallel_right = par["right"] and not one["problems"]
    fs_speedup = fs_apart_speedup = None
    if not fs["problems"]:
        fs_speedup = fs["new_median"] / fs["parallel_median"]
        fs_apart_speedup = fs["new_median"] / fs["apart_median"]
    if parallel_right:
        parallel_speedup = one["new_median"] / par["median"]
        lines.append("- %.3f s; rate ÷ one process %.2f (%.2f of N); converted right: yes"
                     % (par["median"], parallel_speedup, parallel_speedup / setup.jobs))
    else:
        lines.append("- converted right: NO (%s)" % ("; ".join(par["problems"]) or "no one-process run to compare with"))
    if fs_speedup:
        lines.append("- the file system's own floor: the same new outputs dealt out over %d fsfloor processes at "
                     "once in one new directory of the pages: %.3f s; rate ÷ one fsfloor process %.2f (%.2f of N), "
                     "beside zemu's %s"
                     % (setup.jobs, fs["parallel_median"], fs_speedup, fs_speedup / setup.jobs,
                        "%.2f" % parallel_speedup if parallel_right else "(not measured)"))
    lines.append("")
    lines.append("For comparison, the same pages dealt out over %d directories, one `xargs -0 -n %d zemu /W1/B0/O0` "
                 "in each, all at once: the same processes where none shares a directory with another. In one "
                 "directory, ext4 lets one process at a time add a name to it (the link that names each new "
                 "output), and a look-up of a name not yet there (whether the output exists) waits for that."
                 % (setup.jobs, setup.batch))
    lines.append("")
    apart_right = apart["right"] and not one["problems"]
    if apart_right:
        lines.append("- %.3f s; rate ÷ one process %.2f (%.2f of N); converted right: yes"
                     % (apart["median"], one["new_median"] / apart["median"],
                        one["new_median"] / apart["median"] / setup.jobs))
    else:
        lines.append("- converted right: NO (%s)" % ("; ".join(apart["problems"]) or "no one-process run to compare with"))
    if fs_apart_speedup:
        lines.append("- the file system's own floor: the same new outputs over %d new directories, one fsfloor "
                     "process in each, all at once: %.3f s; rate ÷ one fsfloor process %.2f (%.2f of N), beside "
                     "zemu's %s"
                     % (setup.jobs, fs["apart_median"], fs_apart_speedup, fs_apart_speedup / setup.jobs,
                        "%.2f" % (one["new_median"] / apart["median"]) if apart_right else "(not measured)"))
    if fs["problems"]:
        lines.append("- the file system's own floor: not measured (%s)" % "; ".join(fs["problems"]))
    return parallel_right, parallel_speedup, fs_speedup


def report_memory(lines, setup, docs, stream):
    """zemu's peak memory at 1 MB, at the largest document and on the
    stream of many copies, against the limit of growth. Answers whether
    every code kept within it."""
    lines.append("")
    lines.append("## Memory check")
    lines.append("")
    stream_label = setup.stream_label
    lines.append("%s: %d copies of the %s document one after another through a pipe that cat fills, output "
                 "to /dev/null." % (stream_label, setup.stream_copies, setup.stream_source))
    lines.append("")
    check_ok = True
    largest = setup.sizes[-1][0]
    for code in CODES:
        small = docs.zemu_by_doc[("1MB", code[0])].get("peak_kb")
        large = docs.zemu_by_doc[(largest, code[0])].get("peak_kb")
        huge = stream[code[0]].get("peak_kb")
        if small is None or large is None or huge is None:
            check_ok = False
            lines.append("- %s: FAIL (zemu did not complete every document: %s)"
                         % (code[1], stream[code[0]].get("note", "")))
            continue
        growth = (large - small) / small
        growth_huge = (huge - small) / small
        ok = growth <= FLAT_LIMIT and growth_huge <= FLAT_LIMIT
        check_ok = check_ok and ok
        lines.append("- %s: zemu peak RSS %d KiB at 1 MB, %d KiB at %s (%+.1f%%), %d KiB at %s (%+.1f%%, "
                     "%.1f s), limit +%d%%: %s"
                     % (code[1], small, large, largest, growth * 100, huge, stream_label, growth_huge * 100,
                        stream[code[0]]["median"], FLAT_LIMIT * 100, "PASS" if ok else "FAIL"))
    lines.append("")
    lines.append("Memory check: %s" % ("PASS" if check_ok else "FAIL"))
    return check_ok


class Figures:
    """The figures of the sections above that the goals are judged by."""

    def __init__(self):
        self.floor_ratio = {}           # (size tag, code tag) -> zemu ÷ floor, or None
        self.pipe_ratio = {}            # (size tag, code tag) -> (pipe ÷ file, pipe /I ÷ file /I)
        self.code_ratio = {}            # (size tag, code tag, variant) -> time ÷ that of /Ks
        self.page_cost = None           # seconds of fixed cost per page, new outputs
        self.existing_ratio = None      # one process: existing outputs ÷ new ones
        self.parallel_right = False     # parallel processes in one directory converted every page right
        self.parallel_speedup = None    # their rate ÷ one process's
        self.fs_speedup = None          # the file system's own floor: the same ratio
        self.memory_ok = False          # the memory check passed


def report_goals(lines, setup, docs, stream, pg, fig):
    """Each goal with its figure and whether it is met."""
    fs = pg.fs
    zemu_by_doc, tool_by_doc = docs.zemu_by_doc, docs.tool_by_doc
    lines.append("")
    lines.append("## Goals")
    lines.append("")
    z10 = median_of(zemu_by_doc.get(("10MB", "euc")))
    ic = median_of(tool_by_doc[("10MB", "euc", "iconv")])
    if z10 is not None and ic is not None:
        ratio = z10 / ic
        lines.append("- 10 MB EUC-JP, zemu ≤ 1.5 × `iconv -f EUC-JP -t CP932`: zemu %.4f s, iconv %.4f s, ratio %.2f: %s"
                     % (z10, ic, ratio, met(ratio <= 1.5)))
    else:
        lines.append("- 10 MB EUC-JP, zemu ≤ 1.5 × iconv: not measured")
    for name in RENDERERS:
        t = median_of(tool_by_doc[("10MB", "euc", name)])
        if z10 is not None and t is not None:
            speedup = t / z10
            lines.append("- 10 MB EUC-JP, zemu ≥ 20 × faster than %s: %s %.3f s, zemu %.4f s, %.1f× faster: %s"
                         % (name, name, t, z10, speedup, met(speedup >= 20)))
        else:
            lines.append("- 10 MB EUC-JP, zemu ≥ 20 × faster than %s: not measured (%s)"
                         % (name, tool_by_doc[("10MB", "euc", name)].get("note", "")))
    large_docs = [s for s, _ in setup.sizes if s != "1MB"]
    values = [(s, c, fig.floor_ratio[(s, c[0])]) for s in large_docs for c in CODES]
    lines.append("- zemu ≤ %.1f × the floor on the %s documents: %s: %s" % (
        FLOOR_GOAL, " and ".join(large_docs), ", ".join("%s %s %s" % (s, c[1], "%.2f" % r if r else "?")
                                                        for s, c, r in values),
        met(all(r is not None and r <= FLOOR_GOAL for _, _, r in values))))
    code_label = {c[0]: c[1] for c in CODES}
    values = ([((k[0], code_label[k[1]]), v[0]) for k, v in fig.pipe_ratio.items()]
              + [((k[0], code_label[k[1]] + " /I"), v[1]) for k, v in fig.pipe_ratio.items()])
    lines.append("- input through a pipe ≤ %.1f × input from a file: %s: %s" % (
        PIPE_GOAL, ", ".join("%s %s %s" % (k[0], k[1], "%.2f" % r if r else "?") for k, r in values),
        met(all(r is not None and r <= PIPE_GOAL for _, r in values))))
    if fig.page_cost is not None:
        lines.append("- fixed cost per page ≤ 0.1 ms: %.3f ms: %s"
                     % (fig.page_cost * 1e3, met(fig.page_cost <= PAGE_COST_GOAL)))
        lines.append("- existing outputs no slower than new ones (≤ %.2f, the noise of a run): %.2f: %s%s"
                     % (EXISTING_SLACK, fig.existing_ratio, met(fig.existing_ratio <= EXISTING_SLACK),
                        "" if fs["problems"] else " (the file system's own replace ÷ new: %.2f)"
                        % (fs["existing_median"] / fs["new_median"])))
    else:
        lines.append("- fixed cost per page ≤ 0.1 ms: not measured")
    if fig.parallel_right:
        lines.append("- %d parallel processes ≥ %.1f × %d = %.1f × the one-process rate, all converted right: %.2f: %s%s"
                     % (setup.jobs, PARALLEL_SHARE, setup.jobs, PARALLEL_SHARE * setup.jobs, fig.parallel_speedup,
                        met(fig.parallel_speedup >= PARALLEL_SHARE * setup.jobs),
                        "" if fig.fs_speedup is None
                        else " (the file system's own in one directory: %.2f)" % fig.fs_speedup))
    else:
        lines.append("- %d parallel processes in one directory, no TEMP, all converted right: NOT MET" % setup.jobs)
    large_codes = [(s, c) for s, _ in setup.output_sizes for c in CODES]
    shown = " and ".join(s for s, _ in setup.output_sizes)
    for name, goal in (("/K8", UTF8_OUTPUT_GOAL), ("/Ke", None), ("/Kj", None)):
        values = [(s, c, fig.code_ratio.get((s, c[0], name))) for s, c in large_codes]
        listed = ", ".join("%s %s %s" % (s, c[1], "%.2f" % r if r else "?") for s, c, r in values)
        if goal:
            lines.append("- %s ≤ %.2f × /Ks on the %s documents: %s: %s" % (
                name, goal, shown, listed, met(all(r is not None and r <= goal for _, _, r in values))))
        else:
            lines.append("- %s ÷ /Ks on the %s documents (for information, no goal): %s" % (name, shown, listed))
    peaks = []
    rss_ok = True
    for size_tag, recs in [(s, [zemu_by_doc[(s, c[0])] for c in CODES]) for s, _ in setup.sizes] + \
            [(setup.stream_label, [stream[c[0]] for c in CODES])]:
        values = [r.get("peak_kb") for r in recs]
        if None in values:
            rss_ok = False
            peaks.append("%s: not measured" % size_tag)
            continue
        top = max(values)
        rss_ok = rss_ok and top <= RSS_GOAL_KB
        peaks.append("%s %.2f MiB" % (size_tag, top / 1024))
    lines.append("- zemu peak RSS ≤ 4 MiB at every size (largest of the three codes): %s: %s"
                 % (", ".join(peaks), met(rss_ok)))
    lines.append("- zemu peak RSS flat with size: %s (memory check above)" % met(fig.memory_ok))


def report_failures(lines, docs):
    """The documents zemu failed on, if any. Answers them."""
    zemu_failed = [k for k, r in docs.zemu_by_doc.items() if "median" not in r]
    if zemu_failed:
        lines.append("")
        lines.append("zemu failed on: %s" % ", ".join("%s %s" % k for k in zemu_failed))
    return zemu_failed


def report_plot(lines, setup, run, docs):
    """The plot of time against size, or why there is none."""
    lines.append("")
    lines.append("## Time against size")
    lines.append("")
    plot(run.report, setup, docs.tool_by_doc, docs.doc_sizes, lines)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--zemu", required=True)
    ap.add_argument("--floor", required=True)
    ap.add_argument("--fsfloor", required=True)
    ap.add_argument("--data", required=True)
    ap.add_argument("--report", required=True)
    ap.add_argument("--quick", action="store_true")
    args = ap.parse_args()
    setup = Setup(args.quick)
    run = Run(args)
    run.make_dirs()

    started = time.perf_counter()
    load_at_start = os.getloadavg()[0]
    docs = bench_documents(setup, run, log)
    pipes = bench_pipes(setup, run.zemu, run.data, run.work_dir, run.out_dir, run.err_dir, log)
    codes = bench_output_codes(setup, run.zemu, run.data, run.work_dir, run.out_dir, run.err_dir, log)
    stream = bench_stream(setup, run.zemu, run.data, run.work_dir, run.err_dir, log)
    pg = bench_pages(setup, run, log)
    elapsed = time.perf_counter() - started

    lines = []
    fig = Figures()
    report_documents(lines, setup, run, docs, load_at_start, elapsed)
    fig.floor_ratio = report_floor(lines, setup, docs)
    fig.pipe_ratio = report_pipes(lines, pipes)
    fig.code_ratio = report_output_codes(lines, codes)
    fig.page_cost, fig.existing_ratio = report_small_pages(lines, setup, docs, pg)
    fig.parallel_right, fig.parallel_speedup, fig.fs_speedup = report_parallel(lines, setup, pg)
    fig.memory_ok = report_memory(lines, setup, docs, stream)
    report_goals(lines, setup, docs, stream, pg, fig)
    zemu_failed = report_failures(lines, docs)
    report_plot(lines, setup, run, docs)

    report = "\n".join(lines) + "\n"
    with open(run.report, "w") as f:
        f.write(report)
    print()
    print(report, end="")
    shutil.rmtree(run.dir, ignore_errors=True)
    return 0 if fig.memory_ok and not zemu_failed else 1


if __name__ == "__main__":
    sys.exit(main())
