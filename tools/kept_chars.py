#!/usr/bin/env python3
"""How many characters UTF-8 output loses: the "?" in zemu's /K8 /I8 text
of each page that the page did not have as text, beside the same count for
w3m -dump; and the same for the replacement character U+FFFD.

The pages are the Japanese HTML pages of the Debian documentation packages
that are installed (or the files named on the command line), and a page
generated here that holds every code point from U+00A0 to U+10FFFF that
is assigned and is no white space, control or surrogate half, in UTF-8.
The "?" a page has as text are counted in its text with the markup,
comments, scripts and style sheets taken away and the references read.

Usage: kept_chars.py [--zemu build/zemu] [--w3m w3m] [--each] [PAGE...]
"""

import argparse
import html
import os
import re
import shutil
import subprocess
import sys
import tempfile
import unicodedata

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))

PACKAGES = [
    "debian-policy-ja", "developers-reference-ja", "debian-faq-ja", "debian-reference-ja",
    "maint-guide-ja", "debian-handbook", "w3m", "aptitude-doc-ja",
]
JAPANESE_PATH = re.compile(r"/ja/|/ja-JP/|\.ja\.")

SKIPPED = re.compile(r"<!--.*?-->|<(script|style)\b.*?</\1\s*>", re.S | re.I)
TAG = re.compile(r"<[^>]*>", re.S)


def installed_pages():
    pages = set()
    for pkg in PACKAGES:
        try:
            r = subprocess.run(["dpkg", "-L", pkg], capture_output=True, text=True)
        except FileNotFoundError:
            return []
        for f in r.stdout.split("\n"):
            if re.search(r"\.html?$", f) and JAPANESE_PATH.search(f) and os.path.isfile(f):
                pages.add(f)
    return sorted(pages)


def every_code_point_page():
    """One line per run of code points, each kept character between
    brackets, so that a "?" stands where one was lost."""
    out = ["<html><head><meta charset=utf-8><title>code points</title></head><body>"]
    line = []
    for cp in range(0xA0, 0x110000):
        if 0xD800 <= cp <= 0xDFFF:
            continue
        c = chr(cp)
        cat = unicodedata.category(c)
        if cat in ("Cn", "Cc", "Cs", "Zs", "Zl", "Zp") or c.isspace():
            continue
        line.append("[" + c + "]")
        if len(line) == 32:
            out.append("".join(line) + "<br>")
            line = []
    out.append("".join(line) + "</body></html>\n")
    return "\n".join(out).encode("utf-8")


MARKS = ("?", "\uFFFD")


def marks_in(text):
    return [text.count(m) for m in MARKS]


def text_marks(page_bytes):
    """The "?" and U+FFFD a page has as text."""
    text = page_bytes.decode("utf-8", "replace")
    text = SKIPPED.sub("", text)
    text = TAG.sub("", text)
    return marks_in(html.unescape(text))


def zemu_marks(zemu, page_bytes):
    r = subprocess.run([zemu, "/K8", "/I8"], input=page_bytes, capture_output=True,
                       env={"PATH": "/usr/bin:/bin", "LANG": "C.UTF-8"})
    if r.returncode != 0:
        sys.exit("zemu failed: " + r.stderr.decode("utf-8", "replace"))
    return marks_in(r.stdout.decode("utf-8", "replace"))


def w3m_marks(w3m, path):
    r = subprocess.run([w3m, "-dump", "-T", "text/html", "-I", "UTF-8", "-O", "UTF-8", "-cols", "79", path],
                       capture_output=True, env={"PATH": "/usr/bin:/bin", "LANG": "C.UTF-8", "HOME": "/nonexistent"})
    return marks_in(r.stdout.decode("utf-8", "replace")) if r.returncode == 0 else None


def lost(found, has):
    return None if found is None else [max(0, f - h) for f, h in zip(found, has)]


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--zemu", default=os.path.join(ROOT, "build", "zemu"))
    ap.add_argument("--w3m", default=shutil.which("w3m"))
    ap.add_argument("--each", action="store_true", help="a line for every page with a lost character")
    ap.add_argument("pages", nargs="*")
    a = ap.parse_args()
    pages = a.pages or installed_pages()
    if not pages:
        print("no page to look at", file=sys.stderr)
    totals = {"zemu": [0, 0], "w3m": [0, 0]}
    lost_pages = {"zemu": [0, 0], "w3m": [0, 0]}
    with tempfile.TemporaryDirectory(prefix="kept_chars") as work:
        generated = os.path.join(work, "every_code_point.html")
        with open(generated, "wb") as f:
            f.write(every_code_point_page())
        rows = []
        for path in pages + [generated]:
            with open(path, "rb") as f:
                page = f.read()
            has = text_marks(page)
            found = {"zemu": lost(zemu_marks(a.zemu, page), has),
                     "w3m": lost(w3m_marks(a.w3m, path), has) if a.w3m else None}
            name = "(every code point)" if path == generated else path
            rows.append((name, found))
            if path == generated:
                continue
            for who, counts in found.items():
                if counts is None:
                    continue
                for i, n in enumerate(counts):
                    totals[who][i] += n
                    lost_pages[who][i] += n > 0

    def cells(counts):
        return "".join("%8s" % ("-" if counts is None else counts[i]) for i in range(len(MARKS)))
    print("%-48s %16s %16s" % ("not in the page's text", "zemu", "w3m"))
    print("%-48s %8s%8s %8s%8s" % ("", "?", "U+FFFD", "?", "U+FFFD"))
    for name, found in rows:
        if name == "(every code point)" or a.each and any(c and any(c) for c in found.values()):
            print("%-48s %s %s" % (name[-48:], cells(found["zemu"]), cells(found["w3m"])))
    have_w3m = bool(a.w3m)
    print("%-48s %s %s" % ("%d real pages" % len(pages), cells(totals["zemu"]), cells(totals["w3m"] if have_w3m else None)))
    print("%-48s %s %s" % ("real pages with one or more", cells(lost_pages["zemu"]),
                           cells(lost_pages["w3m"] if have_w3m else None)))


if __name__ == "__main__":
    main()
