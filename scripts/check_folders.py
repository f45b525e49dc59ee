#!/usr/bin/env python3
"""The folder rule: each folder of the application includes only what its row of the
table in src/app/README.md lists, and each ground floor of the core only what its row
below lists. An include that breaks the rule fails the check, unless it is one of the
few accepted exceptions below, each with its reason. Also prints the knot: the largest
set of folders that all reach one another through their includes (leaving aside the
headers a row names, such as the window's model that the pages read)."""

import os
import re
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
APP = os.path.join(ROOT, "src", "app")
# The test tooling's folders keep their "app/..." names in a library of their own.
TOOLING = os.path.join(ROOT, "src", "tooling", "app")
CORE = os.path.join(ROOT, "src", "core")
README = os.path.join(APP, "README.md")
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')
MODULES = ("core", "platform", "ui")

# The core's ground floors: what each may include of the core besides its own files and
# the core's root files (errors, the Luhn check).
CORE_FLOORS = {
    "concurrency": set(),
    "log": {"concurrency", "brand"},
    "store": {"concurrency", "log", "brand", "text"},
}

# Accepted exceptions: (folder, included path or folder prefix) -> why it stays for now.
EXCEPTIONS = {
    # The core.
    ("core/log", "core/brand/"): "the log's file lives in the user's folder and is named by the QA suite",
    ("core/store", "core/pipeline/"): "a record keeps the voice statistics and the kept audio the pipeline makes",
    ("core/store", "core/providers/"): "a record keeps the transcript an engine returns",
    # The application.
    ("pill", "app/surfaces/"): "the pill and the surfaces it floats on still reach each other",
    ("surfaces", "app/pill/"): "the pill and the surfaces it floats on still reach each other",
    ("notices", "app/pipeline/sounds.h"): "the notices play the pipeline's sounds",
    ("onboarding", "app/practice/first_run.h"): "the last step opens the first-run card that the practice lessons own",
    ("share", "app/reveal/fingerprint.h"): "the share sheet names its poster by the reveal's fingerprint",
    ("settings", "app/main_window/main_view.h"): "the settings panel draws over the main view",
    ("dictionary_page", "app/library_pages/"): "the library's shared texts, loads and import sit beside the pages that gather them",
    ("snippets_page", "app/library_pages/"): "the library's shared texts, loads and import sit beside the pages that gather them",
    ("cabinet", "app/library_pages/latest_load.h"): "the library's shared texts, loads and import sit beside the pages that gather them",
}

def read_table():
    """The rows of the README's folder table, top to bottom: (folders, allowed, headers)."""
    rows = []
    in_table = False
    for line in open(README, encoding="utf-8"):
        if line.startswith("## "):
            in_table = line.strip() == "## What each folder may include"
            continue
        if not in_table or not line.startswith("|") or line.startswith("|---") or line.startswith("| folder"):
            continue
        cells = [c.strip() for c in line.strip().strip("|").split("|")]
        if len(cells) < 2:
            continue
        folders = re.findall(r"`([a-z_]+)/`", cells[0])
        allowed = set(re.findall(r"`([a-z_]+)/`", cells[1]))
        headers = set(re.findall(r"`([a-z_]+/[a-z_]+\.h)`", cells[1]))
        rows.append((folders, allowed, headers, "the rows above" in cells[1], "anything" in cells[1]))
    return rows


def includes(folder_path):
    for dirpath, _, files in os.walk(folder_path):
        for name in sorted(files):
            if not name.endswith((".h", ".cpp")):
                continue
            path = os.path.join(dirpath, name)
            with open(path, encoding="utf-8", errors="replace") as f:
                for number, line in enumerate(f, 1):
                    m = INCLUDE.match(line)
                    if m:
                        yield os.path.relpath(path, ROOT), number, m.group(1).replace("//", "/")


def excepted(folder, target):
    return any(folder == f and target.startswith(prefix) for (f, prefix) in EXCEPTIONS)


def knot(edges):
    """The largest strongly connected set of folders (Tarjan)."""
    index, low, stack, on, best = {}, {}, [], set(), []
    counter = [0]

    def visit(v):
        index[v] = low[v] = counter[0]
        counter[0] += 1
        stack.append(v)
        on.add(v)
        for w in edges.get(v, ()):
            if w not in index:
                visit(w)
                low[v] = min(low[v], low[w])
            elif w in on:
                low[v] = min(low[v], index[w])
        if low[v] == index[v]:
            part = []
            while True:
                w = stack.pop()
                on.discard(w)
                part.append(w)
                if w == v:
                    break
            if len(part) > len(best):
                best[:] = part

    sys.setrecursionlimit(10000)
    for v in sorted(edges):
        if v not in index:
            visit(v)
    return sorted(best)


def main():
    failures = []
    rows = read_table()
    listed = [f for row in rows for f in row[0]]
    places = {}
    for base in (APP, TOOLING):
        if os.path.isdir(base):
            for d in os.listdir(base):
                if os.path.isdir(os.path.join(base, d)):
                    places[d] = os.path.join(base, d)
    folders = sorted(places)
    for missing in sorted(set(folders) - set(listed)):
        failures.append(f"src/app/{missing}/: no row in the table of src/app/README.md")
    for gone in sorted(set(listed) - set(folders)):
        failures.append(f"src/app/README.md: the table lists {gone}/, which does not exist")

    allowed = {}
    above = set()
    for names, tokens, headers, rows_above, anything in rows:
        for name in names:
            allowed[name] = (tokens | (above if rows_above else set()), headers, anything)
        above |= set(names) | {t for t in tokens if t in MODULES}

    edges = {}
    for folder in folders:
        tokens, headers, anything = allowed.get(folder, (set(), set(), False))
        for path, number, target in includes(places[folder]):
            parts = target.split("/")
            if parts[0] == "app" and len(parts) > 2:
                other = parts[1]
                if other == folder:
                    continue
                by_header = "/".join(parts[1:]) in headers
                # The headers a row names (the window's model) are read upwards by design:
                # they do not count towards the knot.
                if not by_header:
                    edges.setdefault(folder, set()).add(other)
                ok = anything or other in tokens or by_header
            elif parts[0] in MODULES:
                ok = anything or parts[0] in tokens
            else:
                continue
            if not ok and not excepted(folder, target):
                failures.append(f"{path}:{number}: {folder}/ may not include {target}")

    core_edges = {}
    for floor, may in CORE_FLOORS.items():
        for path, number, target in includes(os.path.join(CORE, floor)):
            parts = target.split("/")
            if parts[0] in ("platform", "ui", "app"):
                failures.append(f"{path}:{number}: core/{floor}/ may not include {target}")
            elif parts[0] == "core" and len(parts) > 2 and parts[1] != floor:
                core_edges.setdefault(floor, set()).add(parts[1])
                if parts[1] not in may and not excepted("core/" + floor, target):
                    failures.append(f"{path}:{number}: core/{floor}/ may not include {target}")

    tangle = knot(edges)
    print(f"folder check: {len(folders)} folders; the largest knot has {len(tangle)}: {' '.join(tangle)}")
    for failure in failures:
        print(failure, file=sys.stderr)
    if failures:
        print(f"folder check: {len(failures)} includes break the folder rule", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
