#!/usr/bin/env python3
"""How the text of real pages reads, for zemu /R0, zemu /R1 and w3m -dump:
counts of the faults the readable layout (/R1) is there to avoid, on the
Japanese pages of the installed Debian documentation (debian-faq-ja,
maint-guide-ja, debian-reference-ja, debian-policy-ja,
developers-reference-ja, debian-handbook), all written in UTF-8 (/K8) so
that the three texts compare.

Counts, each over all pages:
- bullets alone on a line: a line that holds nothing but a bullet or an
  item number (and the pages that have one); again with images written as
  "[Image]" (/G1), as w3m writes each image;
- lines of only blanks;
- texts that start with an empty line (without the title line, /T0);
- runs of two empty lines outside preformatted text (counted on the pages
  with every line of their PRE and XMP blocks made non-empty);
- with the forced wrap (zemu /Q1, w3m at 79 columns): breaks inside an
  ASCII word where the line had a blank to break at instead, and lines
  that start with a character that must not begin a line.

Usage: layout_table.py [--zemu build/zemu] [--w3m w3m] [--jobs N] [PAGE...]
"""

import argparse
import concurrent.futures
import os
import re
import shutil
import subprocess
import sys
import unicodedata

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
WIDTH = 79

PACKAGES = ("debian-handbook", "debian-policy", "debian-reference", "developers-reference", "maint-guide", "/FAQ/")

# zemu's bullet, and those w3m draws for the levels of a list.
BULLETS = {"*", "\u2022", "\u25e6", "\u25aa", "\u25cf", "\u25cb", "\u25a0", "\u25a1"}
ITEM_NUMBER = re.compile(r"^\d+\.$")
NO_LINE_START = set("、。，．・：；？！゛゜ヽヾゝゞ々ー）］｝」』】〕〉》’”ぁぃぅぇぉっゃゅょゎァィゥェォッャュョヮヵヶ")
PRE_BLOCK = re.compile(rb"(<(pre|xmp)\b[^>]*>)(.*?)(</\2\s*>)", re.I | re.S)


def pages():
    found = set()
    for top, dirs, files in os.walk("/usr/share/doc", followlinks=True):
        for f in files:
            path = os.path.join(top, f)
            if not f.endswith(".html") or "ja" not in path:
                continue
            real = os.path.realpath(path)
            if any(p in real for p in PACKAGES) and ("ja" in os.path.relpath(real, "/usr/share")):
                found.add(real)
    return sorted(found)


def masked(html):
    """The page with a mark at the start of every line of its PRE and XMP
    blocks, so that no line of them is empty."""
    def mark(m):
        return m.group(1) + b"X" + m.group(3).replace(b"\n", b"\nX") + m.group(4)
    return PRE_BLOCK.sub(mark, html)


def run(cmd, data):
    r = subprocess.run(cmd, input=data, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
    return r.stdout.decode("utf-8", "replace").replace("\r\n", "\n")


def texts(zemu, w3m, path):
    with open(path, "rb") as f:
        html = f.read()
    hidden = masked(html)
    out = {}
    for name, switches in (("R0", ["/R0"]), ("R1", ["/R1"])):
        out[name] = run([zemu, "/K8"] + switches, html)
        out[name + "q"] = run([zemu, "/K8", "/Q1"] + switches, html)
        out[name + "m"] = run([zemu, "/K8"] + switches, hidden)
        out[name + "flow"] = out[name]
        out[name + "g"] = run([zemu, "/K8", "/G1"] + switches, html)
        out[name + "t"] = run([zemu, "/K8", "/T0"] + switches, html)
    w = [w3m, "-dump", "-T", "text/html", "-cols", str(WIDTH), "-O", "UTF-8"]
    out["w3m"] = out["w3mq"] = out["w3mg"] = out["w3mt"] = run(w, html)
    out["w3mm"] = run(w, hidden)
    # w3m always wraps; its text as wide as a page's longest paragraph
    # stands for the text without the forced wrap.
    out["w3mflow"] = run(w[:3] + ["-cols", "100000"] + w[5:], html)
    return out


def width(s):
    return sum(2 if unicodedata.east_asian_width(c) in "WF" else 1 for c in s)


def is_word(c):
    return "!" <= c <= "~"


def lines_of(text):
    lines = text.split("\n")
    if lines and lines[-1] == "":
        lines.pop()
    return lines


def bullet_alone(line):
    s = line.strip()
    return s != "" and (s in BULLETS or ITEM_NUMBER.match(s) is not None)


def without_bullet(line):
    s = line.lstrip(" ")
    m = re.match(r"^(\*|\u2022|\u25e6|\u25aa|\d+\.)\s", s)
    return s[m.end():] if m else s


def counts(out, prog):
    c = {}
    lines = lines_of(out[prog])
    c["bullets"] = sum(1 for l in lines if bullet_alone(l))
    c["bullet_pages"] = 1 if c["bullets"] else 0
    c["bullets_images"] = sum(1 for l in lines_of(out[prog + "g"]) if bullet_alone(l))
    c["blank_only"] = sum(1 for l in lines if l != "" and l.strip(" ") == "")
    untitled = lines_of(out[prog + "t"])
    c["starts_empty"] = 1 if untitled and untitled[0] == "" else 0
    runs = 0
    prev_empty = False
    for l in lines_of(out[prog + "m"]):
        empty = l.strip(" ") == ""
        if empty and prev_empty:
            runs += 1
        prev_empty = empty
    c["two_empty"] = runs
    # A break inside a word: the last word of a line and the first of the
    # next, ASCII where they meet, are one word in the text without the
    # forced wrap, and the line had a blank to break at instead; the line
    # reaches the width, as a wrapped one does.
    words = set(out[prog + "flow"].split())
    q = lines_of(out[prog + "q"])
    c["word_breaks"] = 0
    c["bad_starts"] = 0
    for i, l in enumerate(q):
        s = l.lstrip(" ")
        if s and s[0] in NO_LINE_START:
            c["bad_starts"] += 1
        if i + 1 < len(q) and l and is_word(l[-1]) and width(l) >= WIDTH - 2 and " " in without_bullet(l).strip(" "):
            nxt = q[i + 1].lstrip(" ")
            if nxt and is_word(nxt[0]) and l.split()[-1] + nxt.split()[0] in words:
                c["word_breaks"] += 1
    return c


ROWS = [
    ("bullets alone on a line", "bullets"),
    ("  pages with one", "bullet_pages"),
    ("  with images written (zemu /G1)", "bullets_images"),
    ("lines of only blanks", "blank_only"),
    ("texts starting with an empty line (zemu /T0)", "starts_empty"),
    ("two empty lines in a row outside PRE", "two_empty"),
    ("/Q1: breaks inside an ASCII word with a blank on the line", "word_breaks"),
    ("/Q1: lines starting with a character that may not begin one", "bad_starts"),
]
PROGS = [("zemu /R0", "R0"), ("zemu /R1", "R1"), ("w3m", "w3m")]


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--zemu", default=os.path.join(ROOT, "build", "zemu"))
    ap.add_argument("--w3m", default="w3m")
    ap.add_argument("--jobs", type=int, default=4)
    ap.add_argument("--show", help="print which lines of which page count for this row key, for the program named by --prog")
    ap.add_argument("--prog", default="R1")
    ap.add_argument("pages", nargs="*")
    args = ap.parse_args()
    if not shutil.which(args.w3m):
        sys.exit("w3m not found: apt-get install w3m")
    todo = args.pages or pages()
    if not todo:
        sys.exit("no pages: apt-get install debian-faq-ja maint-guide-ja debian-reference-ja "
                 "debian-policy-ja developers-reference-ja debian-handbook")
    total = {p: {k: 0 for _, k in ROWS} for _, p in PROGS}
    with concurrent.futures.ThreadPoolExecutor(args.jobs) as pool:
        results = pool.map(lambda p: (p, texts(args.zemu, args.w3m, p)), todo)
        for path, out in results:
            for _, prog in PROGS:
                c = counts(out, prog)
                for k in c:
                    total[prog][k] += c[k]
                if args.show and prog == args.prog and c[args.show]:
                    print(f"{path}: {c[args.show]}")
    print(f"{len(todo)} pages, width {WIDTH}, UTF-8 (/K8)")
    head = f"{'':62}" + "".join(f"{name:>10}" for name, _ in PROGS)
    print(head)
    for label, key in ROWS:
        print(f"{label:62}" + "".join(f"{total[p][key]:>10}" for _, p in PROGS))


if __name__ == "__main__":
    main()
