#!/usr/bin/env python3
"""Times zemu and the programs a user could pick instead on the documents
that gen_docs.py wrote, and writes a Markdown report.

Every run is one process with standard input redirected from the document
and standard output to a file, as a user would run it in a pipeline. Wall
time is measured around spawn and wait; the peak resident set comes from the
child's own resource usage (wait4). Within a document the tools take turns,
run after run, so that a slow moment of the machine falls on all of them.

Usage: runner.py --zemu PATH --data DIR --report FILE
"""

import argparse
import datetime
import os
import platform
import shutil
import statistics
import subprocess
import sys
import time

MIB = 1 << 20
SIZES = [("1MB", 5), ("10MB", 5), ("100MB", 3)]  # (size tag, runs)
CODES = [
    # (file tag, label, iconv name, w3m name, lynx name)
    ("sjis", "Shift_JIS", "CP932", "Shift_JIS", "shift_jis"),
    ("euc", "EUC-JP", "EUC-JP", "EUC-JP", "euc-jp"),
    ("utf8", "UTF-8", "UTF-8", "UTF-8", "utf-8"),
]
RENDERERS = ["w3m", "lynx", "html2text"]
# A renderer is left out of the 100 MB documents when its time there, as
# extrapolated from 1 MB and 10 MB, would exceed this: three such runs would
# take minutes.
SLOW_RUN_LIMIT = 10.0
RSS_GOAL_KB = 4 * 1024
FLAT_LIMIT = 0.10
TIME_PROGRAM = "/usr/bin/time" if os.access("/usr/bin/time", os.X_OK) else None


def tool_commands(code):
    tag, _, iconv_name, w3m_name, lynx_name = code
    return [
        ("zemu", None),
        ("w3m", ["w3m", "-dump", "-T", "text/html", "-I", w3m_name, "-O", "Shift_JIS"]),
        ("lynx", ["lynx", "-dump", "-stdin", "-assume_charset=" + lynx_name, "-display_charset=shift_jis"]),
        ("html2text", ["html2text", "-nobs"]),
        ("iconv", ["iconv", "-f", iconv_name, "-t", "CP932"]),
        ("cat", ["cat"]),
    ]


def run_once(argv, env, doc, out, err, rss_file):
    """One run; answers (wall seconds, peak RSS in KB, exit status).

    With /usr/bin/time the tool is started by that small process, and its
    report of the tool's peak RSS is taken. Without it, wait4 gives the
    child's own figure, but a child spawned from this interpreter keeps the
    interpreter's peak as a floor, so small figures are hidden."""
    if TIME_PROGRAM:
        argv = [TIME_PROGRAM, "-f", "%x %M", "-o", rss_file] + argv
    actions = [
        (os.POSIX_SPAWN_OPEN, 0, doc, os.O_RDONLY, 0),
        (os.POSIX_SPAWN_OPEN, 1, out, os.O_WRONLY | os.O_CREAT | os.O_TRUNC, 0o644),
        (os.POSIX_SPAWN_OPEN, 2, err, os.O_WRONLY | os.O_CREAT | os.O_TRUNC, 0o644),
    ]
    start = time.perf_counter()
    pid = os.posix_spawn(argv[0], argv, env, file_actions=actions)
    _, status, usage = os.wait4(pid, 0)
    wall = time.perf_counter() - start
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
    return wall, rss, status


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
            if status != 0:
                r["status"] = status
                with open(err, "rb") as f:
                    r["note"] = "failed (exit %d): %s" % (status, f.read(200).decode("latin-1").strip())
                continue
            r["times"].append(wall)
            r["rss"].append(rss)
            r["out_bytes"] = os.path.getsize(out)
    for r in results.values():
        if r.get("times") and r["status"] == 0:
            r["median"] = statistics.median(r["times"])
            r["peak_kb"] = max(r["rss"])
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


def git_revision(repo):
    try:
        return subprocess.run(["git", "-C", repo, "rev-parse", "--short", "HEAD"],
                              capture_output=True, text=True, check=True).stdout.strip()
    except (OSError, subprocess.CalledProcessError):
        return "unknown"


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--zemu", required=True)
    ap.add_argument("--data", required=True)
    ap.add_argument("--report", required=True)
    args = ap.parse_args()

    zemu = os.path.abspath(args.zemu)
    data = os.path.abspath(args.data)
    work_dir = os.path.join(data, "tmp")
    out_dir = os.path.join(data, "out")
    err_dir = os.path.join(data, "err")
    for d in (work_dir, out_dir, err_dir):
        shutil.rmtree(d, ignore_errors=True)
        os.makedirs(d)

    found = {}
    for name in RENDERERS + ["iconv", "cat"]:
        found[name] = shutil.which(name)

    rows = []          # (size tag, code tag, doc label, size bytes, tool label, record, tool)
    zemu_by_doc = {}   # (size tag, code tag) -> record
    tool_by_doc = {}   # (size tag, code tag, tool) -> record
    slow = {}          # (code tag, tool) -> note, decided from the 10 MB runs
    started = time.perf_counter()

    for size_tag, runs in SIZES:
        for code in CODES:
            code_tag, label = code[0], code[1]
            doc = os.path.join(data, "doc_%s_%s.htm" % (size_tag, code_tag))
            size = os.path.getsize(doc)
            tools, skip, labels = [], {}, {}
            for name, argv in tool_commands(code):
                if name == "zemu":
                    tools.append((name, [zemu], zemu_env(work_dir)))
                    labels[name] = "zemu (detection)"
                    continue
                labels[name] = " ".join(argv[:2] if name in ("w3m", "lynx") else argv)
                if name == "html2text":
                    labels[name] = "html2text -nobs"
                if not found[name]:
                    skip[name] = "not installed (make bench-deps)"
                    continue
                if size_tag == "100MB" and (code_tag, name) in slow:
                    skip[name] = slow[(code_tag, name)]
                    continue
                tools.append((name, [found[name]] + argv[1:], dict(os.environ)))
            results = bench_document(doc, runs, tools, skip, out_dir, err_dir)
            print("%-16s %d runs:%s" % ("%s %s" % (size_tag, label), runs, "".join(
                " %s %.3fs" % (n, results[n]["median"]) for n, _ in tool_commands(code)
                if "median" in results[n])), flush=True)
            for name, _ in tool_commands(code):
                r = results[name]
                rows.append((size_tag, code_tag, "%s %s" % (size_tag, label), size, labels[name], r, name))
                tool_by_doc[(size_tag, code_tag, name)] = r
                small = tool_by_doc.get(("1MB", code_tag, name), {})
                if size_tag == "10MB" and name in RENDERERS and "median" in r and "median" in small:
                    # Extrapolate with the growth seen from 1 MB to 10 MB, never
                    # less than linear: some renderers slow down on long pages.
                    growth = max(10.0, r["median"] / small["median"])
                    estimate = r["median"] * growth
                    if estimate > SLOW_RUN_LIMIT:
                        slow[(code_tag, name)] = ("skipped: 1 → 10 MB took %.1f× longer, so about %.0f s a run"
                                                  % (r["median"] / small["median"], estimate))
            zemu_by_doc[(size_tag, code_tag)] = results["zemu"]

    elapsed = time.perf_counter() - started

    lines = []
    lines.append("# zemu benchmark")
    lines.append("")
    lines.append("Machine: %s. zemu %s, Release build. Run of %s, %.0f s in all."
                 % (machine_line(), git_revision(os.path.dirname(os.path.dirname(os.path.abspath(__file__)))),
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
                 "code by detection, TEMP set to a scratch directory. The renderers are given the input's "
                 "code and, where they can, Shift_JIS output (html2text cannot: it takes the bytes as they "
                 "are); iconv converts the input's code to CP932 (CP932 to CP932 for Shift_JIS input) and "
                 "cat only copies: the floors for a pass over the bytes. Last column: zemu's median time ÷ "
                 "this tool's, same document, same run." % rss_source)
    lines.append("")
    lines.append("| Document | Size (MiB) | Tool | Runs | Median (s) | MiB/s | Peak RSS (MiB) | Output (MiB) | zemu ÷ tool |")
    lines.append("|---|---:|---|---:|---:|---:|---:|---:|---|")
    for size_tag, code_tag, doc_label, size, tool_label, r, name in rows:
        zr = zemu_by_doc[(size_tag, code_tag)]
        if "median" in r:
            lines.append("| %s | %.2f | %s | %d | %.4f | %.1f | %.2f | %.2f | %s |" % (
                doc_label, size / MIB, tool_label, len(r["times"]), r["median"],
                size / MIB / r["median"], r["peak_kb"] / 1024, r["out_bytes"] / MIB,
                "1.00" if name == "zemu" else fmt_ratio(zr.get("median"), r["median"])))
        else:
            lines.append("| %s | %.2f | %s | | | | | | %s |" % (doc_label, size / MIB, tool_label, r.get("note", "")))

    # Memory: the peak must not grow with the document.
    lines.append("")
    lines.append("## Memory check")
    lines.append("")
    check_ok = True
    for code in CODES:
        small = zemu_by_doc[("1MB", code[0])].get("peak_kb")
        large = zemu_by_doc[("100MB", code[0])].get("peak_kb")
        if small is None or large is None:
            check_ok = False
            lines.append("- %s: FAIL (zemu did not complete both documents)" % code[1])
            continue
        growth = (large - small) / small
        ok = abs(growth) <= FLAT_LIMIT
        check_ok = check_ok and ok
        lines.append("- %s: zemu peak RSS %d KiB at 1 MB, %d KiB at 100 MB (%+.1f%%, limit ±%d%%): %s"
                     % (code[1], small, large, growth * 100, FLAT_LIMIT * 100, "PASS" if ok else "FAIL"))
    lines.append("")
    lines.append("Memory check: %s" % ("PASS" if check_ok else "FAIL"))

    # Goals, measured on the 10 MB EUC-JP document of this run.
    lines.append("")
    lines.append("## Goals")
    lines.append("")
    z10 = zemu_by_doc[("10MB", "euc")].get("median")
    ic = tool_by_doc[("10MB", "euc", "iconv")].get("median")
    if z10 is not None and ic is not None:
        ratio = z10 / ic
        lines.append("- 10 MB EUC-JP, zemu ≤ 1.5 × `iconv -f EUC-JP -t CP932`: zemu %.4f s, iconv %.4f s, ratio %.2f: %s"
                     % (z10, ic, ratio, "met" if ratio <= 1.5 else "NOT MET"))
    else:
        lines.append("- 10 MB EUC-JP, zemu ≤ 1.5 × iconv: not measured")
    for name in RENDERERS:
        t = tool_by_doc[("10MB", "euc", name)].get("median")
        if z10 is not None and t is not None:
            speedup = t / z10
            lines.append("- 10 MB EUC-JP, zemu ≥ 20 × faster than %s: %s %.3f s, zemu %.4f s, %.1f× faster: %s"
                         % (name, name, t, z10, speedup, "met" if speedup >= 20 else "NOT MET"))
        else:
            lines.append("- 10 MB EUC-JP, zemu ≥ 20 × faster than %s: not measured (%s)"
                         % (name, tool_by_doc[("10MB", "euc", name)].get("note", "")))
    peaks = []
    rss_ok = True
    for size_tag, _ in SIZES:
        values = [zemu_by_doc[(size_tag, c[0])].get("peak_kb") for c in CODES]
        if None in values:
            rss_ok = False
            peaks.append("%s: not measured" % size_tag)
            continue
        top = max(values)
        rss_ok = rss_ok and top <= RSS_GOAL_KB
        peaks.append("%s %.2f MiB" % (size_tag, top / 1024))
    lines.append("- zemu peak RSS ≤ 4 MiB at every size (largest of the three codes): %s: %s"
                 % (", ".join(peaks), "met" if rss_ok else "NOT MET"))
    lines.append("- zemu peak RSS flat with size: %s (memory check above)" % ("met" if check_ok else "NOT MET"))

    zemu_failed = [k for k, r in zemu_by_doc.items() if "median" not in r]
    if zemu_failed:
        lines.append("")
        lines.append("zemu failed on: %s" % ", ".join("%s %s" % k for k in zemu_failed))

    report = "\n".join(lines) + "\n"
    with open(args.report, "w") as f:
        f.write(report)
    print()
    print(report, end="")
    for d in (work_dir, out_dir, err_dir):
        shutil.rmtree(d, ignore_errors=True)
    return 0 if check_ok and not zemu_failed else 1


if __name__ == "__main__":
    sys.exit(main())
