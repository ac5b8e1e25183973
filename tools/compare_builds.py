#!/usr/bin/env python3
"""Two builds of zemu, the same bytes: every input under every switch set
through both programs, standard output, standard error and exit status
compared byte for byte. For work that must change no output (speed work
above all), run against a build of the commit before it.

Each input is given on standard input as the file itself under every set,
and once named as an argument and once through a pipe.

Inputs: examples/, fuzz/corpus/, a sample of the benchmark's small pages,
the benchmark's documents in Shift_JIS, EUC-JP and UTF-8 (the 100 MB ones
under fewer switch sets), the 1 MB document in JIS and UTF-16 as well, and
generated pages of a few MB that cross the work files' buffers at every
kind of byte: markup in every code, long and broken tags, lines that are
centred and right-aligned at every length around the width, runs of
blanks and line ends, broken sequences of every code.

Usage: compare_builds.py OLD_ZEMU NEW_ZEMU [--quick] [--jobs N]
(the benchmark's documents come from bench/gen_docs.py bench/data; they
are made when missing).
"""

import argparse
import concurrent.futures
import hashlib
import os
import random
import shutil
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))

SWITCH_SETS = [
    [],
    ["/Q", "/C40"],
    ["/Q"],
    ["/Q", "/C1"],
    ["/C255", "/Q"],
    ["/C2"],
    ["/S0", "/L0"],
    ["/S0"],
    ["/L0", "/Q", "/C20"],
    ["/M", "/T0"],
    ["/M1", "/E0", "/F0"],
    ["/G2", "/U7", "/D1", "/A"],
    ["/G3", "/U3", "/D2", "/Q"],
    ["/G1", "/U1", "/A", "/C60"],
    ["/Ia"], ["/Ij"], ["/Is"], ["/Ie"], ["/Iu"], ["/I8"], ["/Ip"],
]
# Whether the program offers output codes (/K) is asked of the old build.
OUTPUT_CODE_SETS = [["/K8"], ["/N0"], ["/Kj"], ["/Ke", "/Q", "/C30"], ["/K8", "/N0", "/G3", "/U7"],
                    ["/Kj", "/N0", "/Q", "/C40"], ["/Ke", "/N0", "/A"], ["/Ke"]]
# Whether the program offers the readable layout (/R) is asked of the old
# build too.
READABLE_SETS = [["/R1"], ["/R1", "/Q", "/C40"], ["/R1", "/K8", "/Q", "/C30"], ["/R1", "/S0", "/L0"],
                 ["/R1", "/D1", "/U7", "/G3"], ["/R1", "/A", "/C60"]]
BIG_SETS = [[], ["/Q", "/C40"], ["/S0", "/L0", "/A"]]


def stress_page(seed, size):
    """Markup and text of every kind, in raw bytes of no code in particular,
    so that every /I switch reads it its own way."""
    rng = random.Random(seed)
    jp = "文字コードの変換を確認してください。東京と大阪、ｶﾀｶﾅ、①②、髙﨑"
    texts = [jp.encode(c, "replace") for c in ("cp932", "euc_jp", "utf-8")]
    texts.append(jp.encode("iso2022_jp_2", "replace"))
    tags = [b"<P>", b"</P>", b"<BR>", b"<P ALIGN=center>", b"<P align=right>",
            b"<CENTER>", b"</CENTER>", b"<DIV ALIGN=\"right\">", b"</DIV>",
            b"<H1 ALIGN=center>", b"</H1>", b"<H3>", b"</H3>", b"<PRE>", b"</PRE>",
            b"<XMP>", b"</XMP>", b"<UL>", b"</UL>", b"<OL>", b"</OL>", b"<LI>",
            b"<DL><DT>term<DD>", b"</DL>", b"<TABLE>", b"<TR>", b"<TD>", b"<TH>",
            b"</TABLE>", b"<HR>", b"<HR WIDTH=\"29%\">", b"<HR size=3 align=right>",
            b"<IMG SRC=\"a.gif\" ALT=\"an image\">", b"<IMG src=x>",
            b"<A HREF=\"http://example.jp/x\">", b"<A href=\"local.htm\">", b"</A>",
            b"<!-- a comment - -- > -->", b"<!-->", b"<META content=\"a>b\" name=x>",
            b"<TITLE>t</TITLE>", b"<HTML>", b"</HTML>", b"<BODY>", b"<SCRIPT>x<y</SCRIPT>",
            b"<STYLE>p{}</STYLE>", b"<BLOCKQUOTE>", b"</BLOCKQUOTE>", b"<ADDRESS>",
            b"<", b">", b"< P>", b"<P\r\nALIGN=center\n>", b"<\xff>", b"<br/>"]
    ents = [b"&amp;", b"&lt;", b"&gt;", b"&nbsp;", b"&copy;", b"&#12354;", b"&#x3042;",
            b"&#0;", b"&#65;", b"&#-5;", b"&#", b"&", b"&&", b"&amp", b"&bogus;",
            b"&alpha;", b"&hellip;", b"&a<b", b"&veryveryverylongname;", b"&#99999999;"]
    blanks = [b" ", b"  ", b"\t", b"\n", b"\r\n", b"\r", b"\n\n", b" \n ", b"\r\r\n", b"\x1a"]
    raw = [b"\xff", b"\x00", b"\x80", b"\x8e", b"\x8f\xa1", b"\xe3\x81", b"\xed\xa0\x80",
           b"\xf0\x9f\x98\x80", b"\xc0\xaf", b"\x1b$B", b"\x1b(B", b"\x1b(I", b"\x1bK",
           b"\x0e!\"\x0f", b"\xfe\xff", b"\xef\xbb\xbf", b"\x82", b"\x81\x40"]
    out = bytearray()
    while len(out) < size:
        r = rng.random()
        if r < 0.25:
            out += rng.choice(tags)
        elif r < 0.35:
            out += rng.choice(ents)
        elif r < 0.55:
            out += rng.choice(blanks)
        elif r < 0.60:
            out += rng.choice(raw)
        elif r < 0.62:
            # a long tag, now and then past the capture limit
            out += b"<P " + b"x" * rng.choice([100, 10236, 10237, 10238, 10239, 10240, 12000]) + b">"
        elif r < 0.70:
            # a line of some length around the usual widths
            n = rng.choice([1, 19, 20, 21, 39, 40, 41, 77, 78, 79, 80, 81, 254, 255, 256, 300])
            t = rng.choice(texts)
            line = (t * (n // len(t) + 1))[:n]
            out += rng.choice([b"<CENTER>", b"<P ALIGN=right>", b"<DIV align=center>"]) + line
            out += rng.choice([b"</CENTER>", b"<BR>", b"</DIV>", b"\n", b""])
        elif r < 0.75:
            out += b"a" * rng.randint(1, 400)
        else:
            t = rng.choice(texts)
            out += t[: rng.randint(1, len(t))]
    return bytes(out[:size])


def code_stress_page(seed, size):
    """Characters of every code and length, well-formed and broken, with
    some markup between them: for pass 1 under every /I switch."""
    rng = random.Random(seed)
    out = bytearray()

    def utf8_char():
        r = rng.random()
        if r < 0.5:
            cp = rng.choice([rng.randint(0x3000, 0x30FF), rng.randint(0x4E00, 0x9FFF)])
        elif r < 0.6:
            cp = rng.randint(0x80, 0x7FF)
        elif r < 0.7:
            cp = rng.randint(0x800, 0xFFFF)
        elif r < 0.8:
            cp = rng.randint(0x10000, 0x10FFFF)
        else:
            cp = rng.choice([0xFF61, 0xFF9F, 0xFFFD, 0x00A0, 0x2014, 0x301C, 0x2212, 0xFEFF,
                             0x200B, 0xE000, 0xF8F0, 0xFA2F, 0xFFE5, 0x00A5, 0x203E])
        if 0xD800 <= cp <= 0xDFFF:
            cp = 0x3042
        return chr(cp).encode("utf-8")

    broken = [b"\xc0\x80", b"\xc1\xbf", b"\xe0\x80\x80", b"\xe0\x9f\xbf", b"\xed\xa0\x80",
              b"\xed\x9f\xbf", b"\xf0\x80\x80\x80", b"\xf4\x90\x80\x80", b"\xf5\x80",
              b"\xe3\x81", b"\xe3", b"\xc3", b"\x80", b"\xbf\xbf", b"\xff", b"\xfe",
              b"\xe3\x81<", b"\xc3 ", b"\x00", b"\x8e\xb1", b"\x8f\xa1\xa1", b"\xa4\xa2",
              b"\x8e", b"\x82\xa0", b"\x81\x7f", b"\xa0", b"\xfd\xfe"]
    while len(out) < size:
        r = rng.random()
        if r < 0.55:
            out += utf8_char()
        elif r < 0.65:
            out += rng.choice(broken)
        elif r < 0.80:
            out += bytes(rng.choice(b"abc<>&; \n\r\t") for _ in range(rng.randint(1, 20)))
        elif r < 0.9:
            out += bytes([rng.randint(0xA1, 0xFE), rng.randint(0xA1, 0xFE)])
        else:
            out += bytes([rng.randint(0x80, 0xFF)])
    return bytes(out[:size])


def make_inputs(work, quick):
    """(name, path, switch sets) for every input."""
    inputs = []
    small = []
    for d in ("examples", "fuzz/corpus"):
        for f in sorted(os.listdir(os.path.join(ROOT, d))):
            p = os.path.join(ROOT, d, f)
            if os.path.isfile(p):
                small.append(p)
    pages = os.path.join(ROOT, "bench", "data", "pages")
    data = os.path.join(ROOT, "bench", "data")
    if not os.path.isdir(pages):
        subprocess.run([sys.executable, os.path.join(ROOT, "bench", "gen_docs.py"), data], check=True)
    names = sorted(os.listdir(pages))
    small += [os.path.join(pages, n) for n in names[:: 1000 if quick else 50]]
    for p in small:
        inputs.append((os.path.relpath(p, ROOT), p, "all"))
    for i in range(2 if quick else 6):
        p = os.path.join(work, "stress%d.htm" % i)
        with open(p, "wb") as f:
            f.write(stress_page(1900 + i, (1 << 20) * (1 + i % 3)))
        inputs.append(("stress%d" % i, p, "all"))
        p = os.path.join(work, "codes%d.htm" % i)
        with open(p, "wb") as f:
            f.write(code_stress_page(2900 + i, (1 << 19) * (1 + i % 3)))
        inputs.append(("codes%d" % i, p, "all"))
    with open(os.path.join(data, "doc_1MB_utf8.htm"), "rb") as f:
        text = f.read().decode("utf-8")
    for codec, tag in (("iso2022_jp_ext", "jis"), ("utf-16-le", "utf16le"), ("utf-16-be", "utf16be")):
        p = os.path.join(work, "doc_1MB_%s.htm" % tag)
        with open(p, "wb") as f:
            f.write(text.encode(codec, "replace"))
        inputs.append(("doc_1MB_" + tag, p, "all"))
    sizes = ["1MB", "10MB"] if quick else ["1MB", "10MB", "100MB"]
    for size in sizes:
        for code in ("sjis", "euc", "utf8"):
            name = "doc_%s_%s.htm" % (size, code)
            inputs.append((name, os.path.join(data, name), "big" if size == "100MB" else "all"))
    return inputs


def run_one(zemu, args, path, temp, how):
    env = {"PATH": "/usr/bin:/bin", "LANG": "C", "TEMP": temp + "/"}
    if how == "file":
        r = subprocess.run([zemu] + args + [path], stdin=subprocess.DEVNULL,
                           capture_output=True, env=env, cwd=temp)
    elif how == "pipe":
        with open(path, "rb") as f:
            data = f.read()
        r = subprocess.run([zemu] + args, input=data, capture_output=True, env=env, cwd=temp)
    else:
        with open(path, "rb") as f:
            r = subprocess.run([zemu] + args, stdin=f, capture_output=True, env=env, cwd=temp)
    return (hashlib.sha256(r.stdout).hexdigest(), len(r.stdout), r.stderr, r.returncode)


def compare(task):
    old, new, name, path, args, how = task
    with tempfile.TemporaryDirectory(prefix="cmpb") as temp:
        a = run_one(old, args, path, temp, how)
        b = run_one(new, args, path, temp, how)
    if a == b:
        return None
    what = []
    if a[0] != b[0]:
        what.append("stdout (%d vs %d bytes)" % (a[1], b[1]))
    if a[2] != b[2]:
        what.append("stderr")
    if a[3] != b[3]:
        what.append("status %d vs %d" % (a[3], b[3]))
    return "%s %s%s: %s" % (name, " ".join(args) or "(no switches)", "" if how == "redirect" else " (%s)" % how,
                            ", ".join(what))


def has_output_codes(zemu):
    r = subprocess.run([zemu, "/Is", "/K8"], input=b"\x82\xa0", capture_output=True)
    return r.returncode == 0 and b"\xe3\x81\x82" in r.stdout


def has_readable_layout(zemu):
    r = subprocess.run([zemu, "/R1"], input=b"<p>x", capture_output=True)
    return r.returncode == 0 and r.stdout.startswith(b"x")


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("old")
    ap.add_argument("new")
    ap.add_argument("--quick", action="store_true")
    ap.add_argument("--jobs", type=int, default=4)
    a = ap.parse_args()
    old, new = os.path.realpath(a.old), os.path.realpath(a.new)
    sets = SWITCH_SETS + (OUTPUT_CODE_SETS if has_output_codes(old) else [])
    sets += READABLE_SETS if has_readable_layout(old) else []
    work = tempfile.mkdtemp(prefix="compare_builds")
    try:
        tasks = []
        for name, path, kind in make_inputs(work, a.quick):
            for args in (sets if kind == "all" else BIG_SETS):
                tasks.append((old, new, name, path, args, "redirect"))
            tasks.append((old, new, name, path, [], "file"))
            tasks.append((old, new, name, path, ["/Q"], "pipe"))
        failures = []
        with concurrent.futures.ThreadPoolExecutor(a.jobs) as pool:
            for r in pool.map(compare, tasks):
                if r:
                    failures.append(r)
                    print("DIFFERS", r, flush=True)
        print("%d runs compared, %d differ%s" % (len(tasks), len(failures),
                                                   "" if failures else ": the same bytes throughout"))
        sys.exit(1 if failures else 0)
    finally:
        shutil.rmtree(work)


if __name__ == "__main__":
    main()
