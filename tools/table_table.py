#!/usr/bin/env python3
"""How the tables of the Japanese documentation pages come out under
/R1 /K8: how many were laid out as a grid, how many kept their rows and
why (build/zemu_tables), and whether every grid's columns line up with
the cells of its HTML (tools/grid_check.py).

Usage: table_table.py [--zemu build/zemu] [--tables build/zemu_tables]
                      [--pages FILE] [page.html ...]
With no pages, those grid_check.find_pages finds.
"""

import os
import subprocess
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(ROOT, "tools"))

import grid_check  # noqa: E402

CAUSES = [
    ("width", "the grid is wider than the line width"),
    ("line-in-cell", "a tag (or a line end of the text) began a line in a cell"),
    ("nested", "a table opened inside the table"),
    ("cell-before-row", "a cell tag came before the first TR"),
    ("document-end", "the document ended inside the table"),
    ("columns", "more than 255 columns"),
    ("wrap", "the wrap of /Q broke a row"),
]


def main():
    a, pages = grid_check.page_arguments()
    grids, kept, causes, with_tables = 0, 0, {}, 0
    rowless, rowless_causes = 0, {}
    for p in pages:
        out = subprocess.run([a.tables, "/R1", "/K8", p], capture_output=True, text=True).stdout
        for line in out.splitlines():
            w = line.split()
            if w[:1] != ["file"]:
                continue
            g, k = int(w[3]), int(w[5])
            at = w.index("rowless")
            r = int(w[at + 1])
            grids += g
            kept += k
            rowless += r
            if g or k or r:
                with_tables += 1
            for c in w[6:at]:
                name, n = c.split("=")
                causes[name] = causes.get(name, 0) + int(n)
            for c in w[at + 2:]:
                name, n = c.split("=")
                rowless_causes[name] = rowless_causes.get(name, 0) + int(n)
    checked, faults = 0, []
    for p in pages:
        g, f = grid_check.check_page(p, a.zemu, a.tables)
        checked += g
        faults += f
    print("Tables under /R1 /K8 on %d pages (%d with tables)" % (len(pages), with_tables))
    print("  %-58s %6d" % ("laid out as a grid", grids))
    print("  %-58s %6d" % ("kept their rows", kept))
    for name, text in CAUSES:
        print("    %-56s %6d" % (text, causes.get(name, 0)))
    for name in sorted(set(causes) - {n for n, _ in CAUSES}):
        print("    %-56s %6d" % (name, causes[name]))
    print("  %-58s %6d" % ("rows without a line of their own", rowless))
    for name, text in [("empty", "nothing in the rows")] + CAUSES:
        if rowless_causes.get(name):
            print("    %-56s %6d" % (text, rowless_causes[name]))
    print("  %-58s %6d" % ("grids whose columns do not line up (grid_check)", len(faults)))
    for f in faults[:20]:
        print("    " + f)


if __name__ == "__main__":
    main()
