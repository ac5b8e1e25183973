#!/usr/bin/env python3
"""The table-heavy page of the benchmark: 10 MiB of tables (and a 1 MiB
cut of it) in UTF-8, rows of the kind the Debian reference has: a package
name, popularity, size and a description of a few Japanese words, half of
the tables narrow enough to be laid out as a grid under /R1, half wider
than the line width. Each run of zemu under /R0 and /R1 is timed by the
processor time it takes (the best of the runs), and its memory is its
peak resident size.

Usage: tables.py [--zemu build/zemu] [--runs 15] [--dir bench/data]
Writes the pages when missing; prints the times, the ratio /R1 : /R0 and
the memory of both sizes.
"""

import argparse
import os
import random
import resource
import subprocess
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SEED = 20270101
PACKAGES = ["dpkg", "apt", "aptitude", "vim", "vim-tiny", "emacs-nox", "w3m", "gpm", "sudo", "mc",
            "bash", "dash", "zsh", "tcsh", "mksh", "libreoffice", "texlive", "openssh-server"]
WORDS = ["テキストモード", "全画面", "ファイルマネージャー", "ユーザー", "限定的な", "権限", "プログラム",
         "エディター", "改良版", "軽量版", "拡張可能", "ブラウザー", "シェル", "設定", "文書"]


def table(rng, number):
    wide = rng.random() < 0.5
    rows = ['<tr><th> パッケージ </th><th> ポプコン </th><th> サイズ </th><th> 説明 </th></tr>\n']
    for _ in range(rng.randint(5, 30)):
        desc = "".join(rng.choice(WORDS) for _ in range(rng.randint(1, 5 if wide else 2)))
        rows.append('<tr>\n<td>\n<code class="literal">%s</code>\n</td>\n<td> V:%d, I:%d </td>\n<td> %d </td>\n'
                    '<td> %s </td>\n</tr>\n' % (rng.choice(PACKAGES), rng.randrange(900), rng.randrange(999),
                                                 rng.randrange(99999), desc))
    return ('<p class="title"><strong>表 %d</strong></p>\n<div class="table-contents"><table class="table" border="1">\n'
            '<thead>%s</thead></table></div>\n' % (number, "".join(rows)))


def make_page(path, size):
    rng = random.Random(SEED)
    parts = ['<html><head><meta charset="utf-8"><title>表の多い文書</title></head><body>\n']
    total, n = 0, 0
    while total < size:
        t = table(rng, n)
        parts.append(t)
        total += len(t.encode("utf-8"))
        n += 1
    parts.append("</body></html>\n")
    with open(path, "w", encoding="utf-8") as f:
        f.write("".join(parts))


def run(zemu, page, switches):
    before = resource.getrusage(resource.RUSAGE_CHILDREN)
    with open(page, "rb") as f:
        subprocess.run([zemu] + switches, stdin=f, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True)
    after = resource.getrusage(resource.RUSAGE_CHILDREN)
    return (after.ru_utime - before.ru_utime) + (after.ru_stime - before.ru_stime)


def peak_rss_kib(zemu, page, switches):
    with open(page, "rb") as f:
        r = subprocess.run(["/usr/bin/time", "-f", "%M", zemu] + switches, stdin=f, stdout=subprocess.DEVNULL,
                           stderr=subprocess.PIPE, text=True, check=True)
    return int(r.stderr.strip().splitlines()[-1])


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--zemu", default=os.path.join(ROOT, "build", "zemu"))
    ap.add_argument("--runs", type=int, default=15)
    ap.add_argument("--dir", default=os.path.join(ROOT, "bench", "data"))
    a = ap.parse_args()
    os.makedirs(a.dir, exist_ok=True)
    pages = {}
    for tag, size in (("1MB", 1 << 20), ("10MB", 10 << 20)):
        pages[tag] = os.path.join(a.dir, "tables_%s_utf8.htm" % tag)
        if not os.path.exists(pages[tag]):
            make_page(pages[tag], size)
    sets = [("/R0", ["/R0"]), ("/R1", ["/R1"]), ("/R1 /D1", ["/R1", "/D1"])]
    best = {name: float("inf") for name, _ in sets}
    for _ in range(a.runs):
        for name, sw in sets:
            best[name] = min(best[name], run(a.zemu, pages["10MB"], sw))
    print("table-heavy page, 10 MiB, best of %d runs (processor time):" % a.runs)
    for name, _ in sets:
        print("  %-8s %.4f s" % (name, best[name]))
    ratio = best["/R1"] / best["/R0"]
    print("  /R1 : /R0 = %.2f (goal at most 1.30)" % ratio)
    print("peak memory (KiB):")
    for tag in ("1MB", "10MB"):
        print("  %-5s /R0 %6d  /R1 %6d" % (tag, peak_rss_kib(a.zemu, pages[tag], ["/R0"]), peak_rss_kib(a.zemu, pages[tag], ["/R1"])))
    sys.exit(0)


if __name__ == "__main__":
    main()
