#!/usr/bin/env python3
"""Link targets on real pages: every A tag with a non-empty href against
the <...> targets in zemu's /U1 text.

For each page (by default the Japanese HTML pages under /usr/share/doc,
links followed and each file once, else the pages named on the command
line) two counts are made:

  hrefs    A tags whose first href is not empty, read by Python's HTML
           parser (its own reading of tags, attributes and references);
  targets  the targets zemu writes under /U1: the "<" bytes of the /U1
           text less those of the text without targets (the run without
           /U), so that a "<" the page has as text is not counted.

zemu writes a target at the link's closing tag, and an A tag with href
replaces a target still pending, so the two counts differ where a page's
A tags do not close. The parser's events are run through that rule as
well: "closed" is the number of A tags with href whose target reaches a
closing /A, and "same" how many of those targets stand in zemu's text,
in their order, exactly as the parser reads the href (its references
decoded). A page where targets or same differ from closed is a fault in
zemu's reading of links (or a place where the two readings of the page
part); it is printed with its counts, and the exit status is then 1.

Usage: link_count.py [--zemu PATH] [--jobs N] [--all] [PAGE ...]
(--all prints every page, not only those where the counts differ).
"""

import argparse
import concurrent.futures
import html.parser
import os
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def default_pages():
    """The Japanese pages of the installed documentation, each file once
    (several packages reach the same files through links)."""
    seen = set()
    for top, _dirs, files in os.walk("/usr/share/doc", followlinks=True):
        for f in files:
            path = os.path.join(top, f)
            if f.endswith(".html") and "ja" in path[len("/usr/share/doc"):]:
                seen.add(os.path.realpath(path))
    return sorted(seen)


class LinkEvents(html.parser.HTMLParser):
    """Counts A tags with a non-empty href, and how many of them a closing
    /A writes out when a later A tag with href replaces a pending one."""

    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.hrefs = 0        # A tags whose first href is not empty
        self.pending = None   # the target that waits for its /A, None when none
        self.written = []     # the targets a /A writes, in order

    def handle_starttag(self, tag, attrs):
        if tag != "a":
            return
        values = [v for k, v in attrs if k == "href"]
        if not values:
            return  # no href: a pending target stays
        if values[0]:
            self.hrefs += 1
        self.pending = values[0] or None  # an empty href clears it

    def handle_endtag(self, tag):
        if tag == "a" and self.pending is not None:
            self.written.append(self.pending)
            self.pending = None


def page_text(data):
    for code in ("utf-8", "euc_jp", "cp932", "iso2022_jp"):
        try:
            return data.decode(code)
        except UnicodeDecodeError:
            pass
    return data.decode("utf-8", "replace")


def run_zemu(zemu, args, data, temp):
    env = {"PATH": "/usr/bin:/bin", "LANG": "C", "TEMP": temp + "/"}
    r = subprocess.run([zemu] + args, input=data, capture_output=True, env=env, cwd=temp)
    if r.returncode != 0:
        raise RuntimeError("zemu %s: status %d: %s" % (" ".join(args), r.returncode, r.stderr[-200:]))
    return r.stdout


def count_page(zemu, path):
    with open(path, "rb") as f:
        data = f.read()
    events = LinkEvents()
    events.feed(page_text(data))
    events.close()
    with tempfile.TemporaryDirectory(prefix="links") as temp:
        with_targets = run_zemu(zemu, ["/U1"], data, temp)
        without = run_zemu(zemu, [], data, temp)
    targets = with_targets.count(b"<") - without.count(b"<")
    same, at = 0, 0
    for target in events.written:
        shown = b"<" + target.encode("cp932", "replace") + b">"
        found = with_targets.find(shown, at)
        if found >= 0:
            same += 1
            at = found + len(shown)
    return path, events.hrefs, targets, len(events.written), same


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("--zemu", default=os.path.join(ROOT, "build", "zemu"))
    ap.add_argument("--jobs", type=int, default=4)
    ap.add_argument("--all", action="store_true", help="print every page")
    ap.add_argument("pages", nargs="*")
    a = ap.parse_args()
    zemu = os.path.abspath(a.zemu)
    pages = a.pages or default_pages()
    if not pages:
        print("no pages")
        return 77
    with concurrent.futures.ThreadPoolExecutor(a.jobs) as pool:
        rows = list(pool.map(lambda p: count_page(zemu, p), pages))

    width = max(len(p) for p in pages)
    print("%-*s %7s %7s %7s %7s" % (width, "page", "hrefs", "targets", "closed", "same"))
    faults = 0
    for path, hrefs, targets, closed, same in rows:
        if targets != closed or same != closed:
            faults += 1
            mark = "  <- targets differ from the closed links"
        elif hrefs != targets:
            mark = "  (%d A tags with href do not close)" % (hrefs - closed)
        else:
            mark = ""
        if a.all or mark:
            print("%-*s %7d %7d %7d %7d%s" % (width, path, hrefs, targets, closed, same, mark))
    total = [sum(r[i] for r in rows) for i in (1, 2, 3, 4)]
    differ = sum(1 for r in rows if r[1] != r[2])
    print("%-*s %7d %7d %7d %7d" % (width, "all %d pages" % len(rows), *total))
    print("pages where hrefs and targets differ: %d; of them where A tags do not close: %d; "
          "where targets differ from the closed links: %d" % (differ, differ - faults, faults))
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
