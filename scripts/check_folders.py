#!/usr/bin/env python3
"""The folder rule, checked on every quoted include of src/ and tools/.

- The layers: each includes only the layers below it. The core knows nothing of ours; the
  platform and the view kit know the core; the application knows all three; the test tooling
  (src/tooling) the application too; the command-line tools in tools/ only the core. Nothing
  in src/ includes the tests' folders, and only the platform's fakes include the fakes.
- Inside the application (and the tooling, whose folders keep their "app/..." names), each
  folder includes only what its row of the table in src/app/README.md lists.
- Inside the core, each folder includes only what its row of CORE below lists; a row lists
  only folders below it, so the table itself is a layering.

An include that breaks a rule fails the check, unless it is one of the few accepted
exceptions below, each with its reason. The check also prints every knot: each set of
folders that all reach one another through their includes (the headers an application row
names, such as the window's model that the pages read, left aside).

    check_folders.py [--root <checkout>]   (the checkout this script is in by default)
"""

import argparse
import os
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')

# What each layer may include, by the first part of an include's name. "app/..." names
# within the application and the tooling are the application table's business.
LAYERS = {
    "core": set(),
    "platform": {"core"},
    "ui": {"core"},
    "app": {"core", "platform", "ui"},
    "tooling": {"core", "platform", "ui", "app"},
    "tools": {"core"},
}
# Where each layer's files live, relative to the checkout.
PLACES = {
    "core": "src/core",
    "platform": "src/platform",
    "ui": "src/ui",
    "app": "src/app",
    "tooling": "src/tooling",
    "tools": "tools",
}
# The test folders that put tests/ on the include path: never reached from the program.
TEST_FOLDERS = ("fakes", "support")
FAKES = "platform/fake/"

# The core's folders from the bottom up, each with what it may include of the core besides
# its own files and the core's root files (errors, the bounded file reader, the Luhn check).
# A row names only folders below it; a new folder needs a row here before it builds.
CORE = [
    ("concurrency", set()),
    ("memory", set()),
    ("audio", set()),
    ("brand", set()),
    ("log", {"concurrency", "brand"}),
    ("net", {"concurrency", "log"}),
    ("keys", {"brand", "log", "net"}),
    ("lock", {"concurrency", "brand", "log"}),
    ("crash", {"brand", "log", "net"}),
    ("qa", {"audio", "brand"}),
    ("settings", {"concurrency", "brand", "log"}),
    ("text", {"concurrency", "settings"}),
    ("timeline", {"settings", "text"}),
    ("whisper", {"concurrency", "memory", "audio", "log"}),
    ("model_hub", {"concurrency", "brand", "log", "net", "settings", "whisper"}),
    ("providers", {"concurrency", "memory", "audio", "brand", "keys", "log", "net", "settings", "text", "whisper", "model_hub"}),
    ("store", {"concurrency", "brand", "log", "text", "providers"}),
    ("account", {"concurrency", "brand", "keys", "log", "net", "settings", "text", "providers", "store"}),
    ("update", {"concurrency", "brand", "log", "net", "account"}),
    ("cleanup", {"concurrency", "keys", "net", "settings", "text", "providers", "account"}),
    ("command", {"concurrency", "settings", "text", "cleanup"}),
    ("pipeline", {"concurrency", "audio", "brand", "keys", "log", "settings", "text", "providers", "store", "cleanup"}),
    ("insights", {"text", "store", "pipeline"}),
    ("seals", {"brand", "log", "settings", "text", "store", "insights"}),
    ("export", {"concurrency", "brand", "log", "qa", "settings", "text", "providers", "store", "account", "pipeline",
                "seals"}),
    ("product_data", {"concurrency", "brand", "keys", "log", "net", "settings", "text", "store", "account", "command",
                      "insights"}),
]
# The core's root files include one another only.
CORE_ROOT = "."

# Accepted exceptions: (folder, included path or folder prefix) -> why it stays for now.
EXCEPTIONS = {
    # The core.
    ("core/brand", "core/log/log.h"): "the support folder's start logs that it narrowed the folder's mode",
    ("core/settings", "core/text/text_settings.h"): "the derived settings read the text rules' switches",
    ("core/settings", "core/text/linux_reading.h"): "a setting's shown value is read the way this desktop names its keys",
    ("core/settings", "core/seals/seal_settings.h"): "a migration moves the old seal settings",
    ("core/whisper", "core/providers/speech_recognizer.h"): "the Whisper recognizer is one of the engines' recognizers",
    ("core/whisper", "core/providers/legacy_speech.h"): "the Whisper recognizer is one of the engines' recognizers",
    ("core/whisper", "core/pipeline/vad.h"): "speech spans are cut where the pipeline's voice detector hears speech",
    ("core/store", "core/pipeline/voice_stats.h"): "a record keeps the voice statistics the pipeline makes",
    ("core/store", "core/pipeline/audio_archive.h"): "a record keeps the audio the pipeline keeps",
    ("core/cleanup", "core/command/command_prompt.h"): "the cleanups also carry Command Mode's prompts",
    ("core/cleanup", "core/command/command_extras.h"): "the cleanups also carry Command Mode's prompts",
    ("core/cleanup", "core/pipeline/vad_pauses.h"): "the prompt marks the pauses the pipeline heard",
    ("core/insights", "core/seals/badges.h"): "a month's recap shows the seals earned in it",
    ("core/insights", "core/seals/seal_row.h"): "a record's digest keeps what the seals count",
    # The application.
    ("pill", "app/surfaces/"): "the pill and the surfaces it floats on still reach each other",
    ("surfaces", "app/pill/"): "the pill and the surfaces it floats on still reach each other",
    ("notices", "app/pipeline/sounds.h"): "the notices play the pipeline's sounds",
    ("onboarding", "app/practice/first_run.h"): "the last step opens the first-run card that the practice lessons own",
    ("share", "app/reveal/fingerprint.h"): "the share sheet names its poster by the reveal's fingerprint",
    ("dictionary_page", "app/library_pages/"): "the library's shared texts, loads and import sit beside the pages that gather them",
    ("snippets_page", "app/library_pages/"): "the library's shared texts, loads and import sit beside the pages that gather them",
    ("cabinet", "app/library_pages/latest_load.h"): "the library's shared texts, loads and import sit beside the pages that gather them",
}


def read_table(readme):
    """The rows of the README's folder table, top to bottom:
    (folders, allowed, headers, the rows above, anything)."""
    rows = []
    in_table = False
    for line in open(readme, encoding="utf-8"):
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


def includes(root, folder_path, deep=True):
    """(file relative to the checkout, line number, included name) of every quoted include."""
    for dirpath, dirs, files in os.walk(folder_path):
        if not deep:
            dirs[:] = []
        dirs.sort()
        for name in sorted(files):
            if not name.endswith((".h", ".cpp")):
                continue
            path = os.path.join(dirpath, name)
            with open(path, encoding="utf-8", errors="replace") as f:
                for number, line in enumerate(f, 1):
                    m = INCLUDE.match(line)
                    if m:
                        yield os.path.relpath(path, root), number, m.group(1).replace("//", "/")


def subfolders(path):
    return sorted(d for d in os.listdir(path) if os.path.isdir(os.path.join(path, d))) if os.path.isdir(path) else []


def excepted(folder, target, used):
    for key in EXCEPTIONS:
        if folder == key[0] and target.startswith(key[1]):
            used.add(key)
            return True
    return False


def knots(edges):
    """Every strongly connected set of two folders or more (Tarjan), largest first."""
    index, low, stack, on, found = {}, {}, [], set(), []
    counter = [0]

    def visit(v):
        index[v] = low[v] = counter[0]
        counter[0] += 1
        stack.append(v)
        on.add(v)
        for w in sorted(edges.get(v, ())):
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
            if len(part) > 1:
                found.append(sorted(part))

    sys.setrecursionlimit(10000)
    for v in sorted(edges):
        if v not in index:
            visit(v)
    return sorted(found, key=lambda part: (-len(part), part))


def app_places(root):
    """Each folder of the application and of the tooling -> (its path, its layer)."""
    places = {}
    for layer, base in (("app", os.path.join(root, "src", "app")), ("tooling", os.path.join(root, "src", "tooling", "app"))):
        for d in subfolders(base):
            places[d] = (os.path.join(base, d), layer)
    return places


def layer_of(target, places):
    """The layer an include's name reaches, or None for a name of no layer of ours."""
    parts = target.split("/")
    if len(parts) < 2:
        return None
    if parts[0] == "app":
        return places[parts[1]][1] if parts[1] in places else "app"
    if parts[0] in LAYERS:
        return parts[0]
    if parts[0] in TEST_FOLDERS:
        return "tests"
    return None


def check_layers(root, places, failures):
    fakes = os.path.join("src", FAKES)
    for layer, place in PLACES.items():
        for path, number, target in includes(root, os.path.join(root, place)):
            # Only the platform's fakes include the fakes: the program ships none.
            if target.startswith(FAKES) and not path.startswith(fakes):
                failures.append(f"{path}:{number}: only tests include the fakes ({target})")
            reached = layer_of(target, places)
            if reached is None or reached == layer:
                continue
            # The application's own names, and its tooling's, are its table's to judge.
            if layer in ("app", "tooling") and reached in ("app", "tooling"):
                continue
            if reached not in LAYERS[layer]:
                failures.append(f"{path}:{number}: the {layer} may not include {target} (the {reached})")


def check_app(root, places, failures, used):
    rows = read_table(os.path.join(root, "src", "app", "README.md"))
    listed = [f for row in rows for f in row[0]]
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
        above |= set(names) | {t for t in tokens if t in LAYERS}

    edges = {}
    for folder in folders:
        tokens, headers, anything = allowed.get(folder, (set(), set(), False))
        for path, number, target in includes(root, places[folder][0]):
            parts = target.split("/")
            if parts[0] == "app" and len(parts) > 2:
                other = parts[1]
                if other == folder:
                    continue
                by_header = "/".join(parts[1:]) in headers
                # The headers a row names (the window's model) are read upwards by design:
                # they do not count towards the knots.
                if not by_header:
                    edges.setdefault(folder, set()).add(other)
                ok = anything or other in tokens or by_header
            elif parts[0] in ("core", "platform", "ui"):
                ok = anything or parts[0] in tokens
            else:
                continue
            if not ok and not excepted(folder, target, used):
                failures.append(f"{path}:{number}: {folder}/ may not include {target}")
    return folders, edges


def check_core(root, failures, used):
    core = os.path.join(root, "src", "core")
    rows = dict(CORE)
    folders = subfolders(core)
    below = set()
    for name, may in CORE:
        for other in sorted(may - below):
            failures.append(f"check_folders.py: the core's row {name}/ names {other}/, which is not below it")
        below.add(name)
    for missing in sorted(set(folders) - set(rows)):
        failures.append(f"src/core/{missing}/: no row in the core's table of scripts/check_folders.py")
    for gone in sorted(set(rows) - set(folders)):
        failures.append(f"scripts/check_folders.py: the core's table lists {gone}/, which does not exist")

    edges = {}
    for folder in folders + [CORE_ROOT]:
        may = rows.get(folder, set())
        walked = includes(root, os.path.join(core, folder), deep=folder != CORE_ROOT)
        for path, number, target in walked:
            parts = target.split("/")
            if parts[0] != "core" or len(parts) < 3 or parts[1] == folder:
                continue
            other = parts[1]
            edges.setdefault(folder, set()).add(other)
            if folder == CORE_ROOT:
                failures.append(f"{path}:{number}: the core's root files may not include {target}")
            elif other not in may and not excepted("core/" + folder, target, used):
                failures.append(f"{path}:{number}: core/{folder}/ may not include {target}")
    return folders, edges


def main(argv=None):
    parser = argparse.ArgumentParser(description="Checks every include against the folder rule.")
    parser.add_argument("--root", default=os.path.dirname(os.path.dirname(os.path.abspath(__file__))),
                        help="the checkout to check")
    root = os.path.abspath(parser.parse_args(argv).root)

    failures = []
    used = set()
    places = app_places(root)
    check_layers(root, places, failures)
    app_folders, app_edges = check_app(root, places, failures, used)
    core_folders, core_edges = check_core(root, failures, used)

    print(f"folder check: {len(app_folders)} folders of the application and its tooling, "
          f"{len(core_folders)} of the core")
    for where, edges in (("application", app_edges), ("core", core_edges)):
        found = knots(edges)
        if not found:
            print(f"folder check: no knot in the {where}")
        for part in found:
            print(f"folder check: a knot of {len(part)} in the {where}: {' '.join(part)}")
    for key in sorted(set(EXCEPTIONS) - used):
        print(f"folder check: no include needs the exception {key[0]} -> {key[1]} any more")
    for failure in failures:
        print(failure, file=sys.stderr)
    if failures:
        print(f"folder check: {len(failures)} includes break the folder rule", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
