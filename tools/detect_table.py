#!/usr/bin/env python3
"""How well zemu tells the code of real Japanese pages, against nkf --guess.

Every page (by default the Japanese HTML pages that the Debian documentation
packages install, else the UTF-8 pages named on the command line) is taken
as installed, and also with its declarations removed and re-encoded to
Shift_JIS, EUC-JP, ISO-2022-JP and UTF-8, each with no META tag, with an
http-equiv META tag and with a short <meta charset> tag: twelve groups.
Characters a code lacks become numeric character references, as an author
saving the page in that code would write them. zemu's answer is read from
its status line, nkf's from --guess (which reads no declaration).

Prints the right/total table for both and every page zemu gets wrong.
With --check the exit status is 1 when zemu is wrong on a page as
installed or has fewer right than nkf in some group, and 77 when there is
no page to look at (nkf missing counts as nkf never right).
"""

import argparse
import os
import pty
import re
import shutil
import subprocess
import sys
import tempfile

PACKAGES = [
    "debian-policy-ja", "developers-reference-ja", "w3m", "debian-faq-ja",
    "debian-reference-ja", "maint-guide-ja", "aptitude-doc-ja",
]

# code name: (Python codec, the name a declaration gives, file prefix)
CODES = {
    "Shift_JIS": ("cp932", "Shift_JIS", "s"),
    "EUC-JP": ("euc_jp", "EUC-JP", "e"),
    "ISO-2022-JP": ("iso2022_jp", "ISO-2022-JP", "j"),
    "UTF-8": ("utf-8", "UTF-8", "u"),
}

FORMS = {
    "no META": "",
    "http-equiv": '<meta http-equiv="Content-Type" content="text/html; charset={}">',
    "HTML5": '<meta charset="{}">',
}

ZEMU_LABELS = {"  JIS  ": "ISO-2022-JP", " S-JIS ": "Shift_JIS", "  EUC  ": "EUC-JP", " UTF-8 ": "UTF-8"}

JAPANESE = re.compile("[\u3040-\u30ff\u4e00-\u9fff]")
XML_DECL = re.compile(r"<\?xml[^>]*>", re.I)
META_CHARSET = re.compile(r"<meta[^>]*charset[^>]*>", re.I)
HEAD = re.compile(r"<head[^>]*>", re.I)


def installed_pages():
    pages = []
    for pkg in PACKAGES:
        try:
            files = subprocess.run(["dpkg", "-L", pkg], capture_output=True, text=True).stdout.split("\n")
        except FileNotFoundError:
            return []
        for f in files:
            if not re.search(r"\.html?$", f) or not os.path.isfile(f):
                continue
            if not re.search(r"/ja/|\.ja\.", f):
                continue
            pages.append(f)
    return sorted(set(pages))


def japanese_text(path):
    """The page as text when it is UTF-8 holding Japanese, else None."""
    try:
        text = open(path, "rb").read().decode("utf-8")
    except (UnicodeDecodeError, OSError):
        return None
    return text if JAPANESE.search(text) else None


def undeclared(text):
    """The page without its declarations, and where a META tag goes: where
    its first declaring META tag stood, else after <head>, else first."""
    text = XML_DECL.sub("", text, count=1)
    m = META_CHARSET.search(text)
    at = m.start() if m else None
    text = META_CHARSET.sub("", text)
    if at is None:
        h = HEAD.search(text)
        at = h.end() if h else 0
    return text, at


def variants(text):
    """(group, file name, bytes, right answer) for the twelve groups."""
    bare, at = undeclared(text)
    out = []
    for code, (codec, name, prefix) in CODES.items():
        for i, (form, tag) in enumerate(FORMS.items()):
            page = bare[:at] + tag.format(name) + bare[at:]
            out.append(((code, form), f"{prefix}{i}.htm", page.encode(codec, "xmlcharrefreplace"), code))
    return out


def zemu_answers(zemu, workdir, names):
    """zemu's code for each file, from one run in file mode (standard input
    a terminal, standard output away from it)."""
    master, slave = pty.openpty()
    try:
        r = subprocess.run([zemu, "/O0"] + names, cwd=workdir, stdin=slave, stdout=subprocess.DEVNULL,
                           stderr=subprocess.PIPE, timeout=60)
    finally:
        os.close(slave)
        os.close(master)
    err = r.stderr.decode("latin-1")
    found = {}
    for m in re.finditer(r"converting : (\S+)\s*\[(.{7})\]", err):
        found[m.group(1)] = ZEMU_LABELS.get(m.group(2), m.group(2).strip())
    return [found.get(n, "none") for n in names]


def nkf_name(guess):
    """nkf's name for a code, as one of ours: its names for the variants of
    a code (CP932, EUCJP-MS, ...) count as that code."""
    g = guess.split(" (")[0].upper()
    if g.startswith("ISO-2022-JP"):
        return "ISO-2022-JP"
    if g in ("SHIFT_JIS", "CP932", "WINDOWS-31J"):
        return "Shift_JIS"
    if g.startswith("EUC") or g == "CP51932":
        return "EUC-JP"
    return g


def nkf_answers(workdir, names):
    """nkf's guess for each file, from one run."""
    if not shutil.which("nkf"):
        return ["none"] * len(names)
    out = subprocess.run(["nkf", "--guess"] + names, cwd=workdir, capture_output=True, text=True).stdout
    if len(names) == 1:  # one file: no name before the guess
        out = f"{names[0]}: {out}"
    found = dict(line.split(": ", 1) for line in out.splitlines() if ": " in line)
    return [nkf_name(found.get(n, "none")) for n in names]


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("--zemu", default=os.path.join(os.path.dirname(__file__), "..", "build", "zemu"))
    ap.add_argument("--check", action="store_true")
    ap.add_argument("pages", nargs="*", help="UTF-8 pages (default: the installed Debian pages)")
    args = ap.parse_args()

    pages = [(p, t) for p in (args.pages or installed_pages()) if (t := japanese_text(p)) is not None]
    if not pages:
        print("no Japanese pages found")
        return 77 if args.check else 1

    groups = [("as installed", "")] + [(c, f) for c in CODES for f in FORMS]
    tally = {g: [0, 0, 0] for g in groups}  # zemu right, nkf right, total
    wrong = []
    with tempfile.TemporaryDirectory() as work:
        for path, text in pages:
            runs = [(("as installed", ""), "as.htm", text.encode("utf-8"), "UTF-8")] + variants(text)
            for _, name, data, _ in runs:
                with open(os.path.join(work, name), "wb") as f:
                    f.write(data)
            names = [r[1] for r in runs]
            answers = zip(zemu_answers(os.path.abspath(args.zemu), work, names), nkf_answers(work, names))
            for (group, name, _, right), (z, n) in zip(runs, answers):
                t = tally[group]
                t[0] += z == right
                t[1] += n == right
                t[2] += 1
                if z != right:
                    wrong.append((path, group, right, z, n))

    print(f"{len(pages)} pages")
    print(f"{'group':<28} {'zemu':>9} {'nkf --guess':>12}")
    fail = False
    for g in groups:
        z, n, total = tally[g]
        label = g[0] if not g[1] else f"{g[0]}, {g[1]}"
        print(f"{label:<28} {z:>4}/{total:<4} {n:>6}/{total:<4}")
        fail |= z < n or (g[0] == "as installed" and z < total)
    for path, group, right, z, n in wrong:
        print(f"wrong: {path} [{group[0]}{', ' + group[1] if group[1] else ''}] is {right}, zemu {z}, nkf {n}")
    return 1 if args.check and fail else 0


if __name__ == "__main__":
    sys.exit(main())
