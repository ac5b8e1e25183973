#!/usr/bin/env python3
"""Tables laid out as a grid, checked against their HTML: for each page,
the text under /R1 /K8 and the verdicts of build/zemu_tables; for every
table laid out as a grid, the cells of each row are read from the HTML
and found in the row's line of the text, and every column's cells must
start at the same display column (a character of two bytes in Shift_JIS
is two columns) in every row.

Usage: grid_check.py [--zemu build/zemu] [--tables build/zemu_tables]
                     [--pages FILE] [page.html ...]
With no pages, the Japanese documentation pages of the installed packages
(find_pages). Prints one line per fault and a summary;
exits 1 when a grid is out of line.
"""

import argparse
import html
import html.parser
import os
import re
import subprocess
import sys
import unicodedata

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def find_pages():
    """Every HTML page under /usr/share/doc whose path has "ja" in it,
    links followed (debian-reference's pages are reached that way), each
    once."""
    found = subprocess.run(["find", "-L", "/usr/share/doc", "-name", "*.html", "-type", "f", "-path", "*ja*"],
                           capture_output=True, text=True).stdout.split()
    seen, pages = set(), []
    for p in sorted(found):
        real = os.path.realpath(p)
        if real not in seen:
            seen.add(real)
            pages.append(real)
    return pages


def width(text):
    """Display columns as zemu counts them under /K8: bytes in Shift_JIS;
    a character Shift_JIS lacks (kept as it is) its columns on a terminal,
    none for a combining mark, two for a wide one."""
    n = 0
    for ch in text:
        try:
            n += len(ch.encode("cp932"))
        except UnicodeEncodeError:
            if unicodedata.combining(ch) or unicodedata.category(ch) in ("Mn", "Me", "Cf"):
                continue
            n += 2 if unicodedata.east_asian_width(ch) in ("W", "F") else 1
    return n


def is_wide(ch):
    return width(ch) == 2


class Tables(html.parser.HTMLParser):
    """The outermost tables of a page: each a list of rows, each a list of
    cell texts (white space as zemu writes it, "\\xa0" for a blank of a
    reference). A table with a table inside is marked nested. A no-break
    space written as a character is white space (Shift_JIS has none: it
    reaches the scanner as a blank); one of a reference is text."""

    SKIP = {"script", "style", "title", "applet"}

    def __init__(self):
        super().__init__(convert_charrefs=False)
        self.tables = []
        self.depth = 0
        self.skip = None
        self.rows = None
        self.cell = None
        self.nested = False

    def handle_starttag(self, tag, attrs):
        if self.skip:
            return
        if tag in self.SKIP:
            self.skip = tag
            return
        if tag == "table":
            self.depth += 1
            if self.depth == 1:
                self.rows, self.cell, self.nested = [], None, False
            else:
                self.nested = True
            return
        if self.depth != 1:
            return
        if tag == "tr":
            self.rows.append([])
            self.cell = None
        elif tag in ("td", "th"):
            if not self.rows:
                self.rows.append([])
            row = self.rows[-1]
            if self.cell is None and not row:
                # Text before the row's first cell tag belongs to it.
                row.append("")
            elif self.cell is not None:
                row.append("")
            self.cell = True

    def handle_endtag(self, tag):
        if self.skip:
            if tag == self.skip:
                self.skip = None
            return
        if tag == "table" and self.depth > 0:
            self.depth -= 1
            if self.depth == 0:
                self.tables.append((self.rows, self.nested))

    def handle_data(self, data):
        self.add(data.replace("\xa0", " "))

    def handle_entityref(self, name):
        self.add(html.unescape("&%s;" % name))

    def handle_charref(self, name):
        self.add(html.unescape("&#%s;" % name))

    def add(self, text):
        if self.skip or self.depth != 1 or not self.rows:
            return
        row = self.rows[-1]
        if not row:
            row.append("")
        row[-1] += text


def cell_text(raw):
    """White space of the source collapsed as /R1 writes it: a run is one
    blank, none between two characters of two columns across a line end,
    none at the cell's ends; a blank of a reference stays."""
    out = []
    i = 0
    while i < len(raw):
        ch = raw[i]
        if ch in " \t\r\n":
            j = i
            while j < len(raw) and raw[j] in " \t\r\n":
                j += 1
            run = raw[i:j]
            before = out[-1] if out else ""
            after = raw[j] if j < len(raw) else ""
            if ("\n" in run or "\r" in run) and before and after and is_wide(before) and is_wide(after):
                pass
            else:
                out.append(" ")
            i = j
            continue
        out.append(ch)
        i += 1
    return "".join(out).strip(" ")


def check_page(page, zemu, tables_tool):
    faults = []
    rep = subprocess.run([tables_tool, "/R1", "/K8", page], capture_output=True, text=True).stdout
    records = []
    for line in rep.splitlines():
        m = re.match(r"table \d+ (\S+) line (\d+) text (-?\d+)", line)
        if m:
            records.append((m.group(1), int(m.group(2)), int(m.group(3))))
    with open(page, "rb") as f:
        data = f.read()
    text = subprocess.run([zemu, "/R1", "/K8"], input=data, capture_output=True).stdout
    out_lines = text.decode("utf-8", errors="replace").split("\r\n")
    parser = Tables()
    parser.feed(data.decode("utf-8", errors="replace"))
    tables = [([[cell_text(c) for c in row] for row in rows], nested) for rows, nested in parser.tables]
    grids = 0
    next_table = 0
    for verdict, at, text_lines in records:
        # The record's table: the next of the HTML with text in its rows
        # whose first row with text begins as the record's first line with
        # text does (a table that keeps its rows may break that row); a
        # grid that wrote no line with text, the next whose rows have
        # blanks of references alone. Tables between them kept no row
        # line of their own (a list in each cell takes each back).
        i = at
        while i < len(out_lines) and out_lines[i].strip() == "":
            i += 1
        first = " ".join(out_lines[i].split()) if i < len(out_lines) else ""
        found = None
        for k in range(next_table, len(tables)):
            rows = tables[k][0]
            text_rows = [r for r in rows if any(c.replace("\xa0", "") for c in r)]
            if text_lines == 0:
                if any(any(c) for c in rows) and not text_rows:
                    found = k
                    break
                continue
            words = " ".join(" ".join(text_rows[0]).replace("\xa0", " ").split()) if text_rows else ""
            if first and words.startswith(first):
                found = k
                break
        if found is None:
            if verdict == "grid":
                faults.append("%s: grid at line %d: no table of the HTML matches %r" % (page, at, first))
            continue
        next_table = found + 1
        rows = tables[found][0]
        if text_lines == 0:
            continue
        if verdict != "grid":
            continue
        grids += 1
        starts = {}
        for row in rows:
            if not any(row):
                continue  # no cell text: no line
            if not any(c.replace("\xa0", "") for c in row):
                i += 1  # an empty line
                continue
            line = out_lines[i] if i < len(out_lines) else ""
            i += 1
            col = 0  # index into the line, in characters
            for n, cell in enumerate(row):
                shown = cell.replace("\xa0", " ").rstrip(" ")
                if not shown.strip(" "):
                    continue
                j = line.find(shown, col)
                if j < 0:
                    faults.append("%s: grid at line %d: cell %r not in line %r" % (page, at, cell, line))
                    break
                start = width(line[:j])
                starts.setdefault(n, set()).add(start)
                col = j + len(shown)
        for n, st in sorted(starts.items()):
            if len(st) > 1:
                faults.append("%s: grid at line %d: column %d starts at %s" % (page, at, n + 1, sorted(st)))
    return grids, faults


def page_arguments():
    """The arguments both tools take: the two programs and the pages."""
    ap = argparse.ArgumentParser()
    ap.add_argument("--zemu", default=os.path.join(ROOT, "build", "zemu"))
    ap.add_argument("--tables", default=os.path.join(ROOT, "build", "zemu_tables"))
    ap.add_argument("--pages", help="a file naming the pages, one a line")
    ap.add_argument("page", nargs="*")
    a = ap.parse_args()
    pages = list(a.page)
    if a.pages:
        with open(a.pages) as f:
            pages += [l.strip() for l in f if l.strip()]
    return a, pages or find_pages()


def main():
    a, pages = page_arguments()
    total, faults = 0, []
    for p in pages:
        g, f = check_page(p, a.zemu, a.tables)
        total += g
        faults += f
    for f in faults:
        print(f)
    print("grid_check: %d pages, %d grids checked, %d faults" % (len(pages), total, len(faults)))
    sys.exit(1 if faults else 0)


if __name__ == "__main__":
    main()
