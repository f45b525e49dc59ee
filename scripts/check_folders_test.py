#!/usr/bin/env python3
"""The folder check on a scratch copy of the sources: the copy as it is passes, and each kind
of break, planted alone as one include in a new file, fails with its own line."""

import os
import shutil
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
CHECK = os.path.join(HERE, "check_folders.py")

# (folder the include is planted in, the include, what the failure says)
BREAKS = [
    ("src/core/text", "app/pill/pill_model.h", "the core may not include app/pill/pill_model.h"),
    ("src/core/log", "ui/view/view.h", "the core may not include ui/view/view.h"),
    ("src/core/concurrency", "platform/keys/key_event.h", "the core may not include platform/keys/key_event.h"),
    ("src/core/store", "app/render/render_window.h", "the core may not include app/render/render_window.h (the tooling)"),
    ("src/ui/view", "app/design/calm.h", "the ui may not include app/design/calm.h"),
    ("src/ui/layout", "platform/keys/key_event.h", "the ui may not include platform/keys/key_event.h"),
    ("src/platform/keys", "ui/view/view.h", "the platform may not include ui/view/view.h"),
    ("src/platform/audio", "app/pipeline/sounds.h", "the platform may not include app/pipeline/sounds.h"),
    ("tools", "ui/view/view.h", "the tools may not include ui/view/view.h"),
    ("src/app/notices", "fakes/fake_http_server.h", "the app may not include fakes/fake_http_server.h (the tests)"),
    # The fakes are for tests alone, from the application and from the platform's own services.
    ("src/app/pipeline", "platform/fake/fake_audio_input.h", "only tests include the fakes"),
    ("src/platform/linux", "platform/fake/fake_keyboard.h", "only tests include the fakes"),
    # A floor of the core reaching up, or across to a folder its row does not list.
    ("src/core/text", "core/providers/transcript.h", "core/text/ may not include core/providers/transcript.h"),
    ("src/core/concurrency", "core/log/log.h", "core/concurrency/ may not include core/log/log.h"),
    ("src/core/net", "core/settings/setting_keys.h", "core/net/ may not include core/settings/setting_keys.h"),
    ("src/core", "core/text/text_rules.h", "the core's root files may not include core/text/text_rules.h"),
    # The application's table, and the tooling's rows in it.
    ("src/app/design", "app/components/confirm_modal.h", "design/ may not include app/components/confirm_modal.h"),
    ("src/app/pill", "app/render/render_window.h", "pill/ may not include app/render/render_window.h"),
    ("src/tooling/app/qa", "app/shell/app_delegate.h", "qa/ may not include app/shell/app_delegate.h"),
]

# Includes the rule allows: the check must not fail everything planted.
ALLOWED = [
    ("src/app/pill", "core/text/text_rules.h"),
    ("src/core/pipeline", "core/store/dictation_record.h"),
    ("src/platform/fake", "platform/fake/fake_keyboard.h"),
    ("src/tooling/app/render", "app/shell/app_delegate.h"),
    ("src/app/shell", "app/render/render_window.h"),
    ("tools", "core/error.h"),
]


def sources_only(folder, names):
    keep = lambda n: os.path.isdir(os.path.join(folder, n)) or n.endswith((".h", ".cpp")) or n == "README.md"
    return [n for n in names if not keep(n)]


class FolderCheck(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.scratch = tempfile.mkdtemp(prefix="tovik-folders.")
        for part in ("src", "tools"):
            shutil.copytree(os.path.join(ROOT, part), os.path.join(cls.scratch, part), ignore=sources_only)

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.scratch)

    def run_check(self):
        done = subprocess.run([sys.executable, CHECK, "--root", self.scratch], capture_output=True, text=True)
        return done.returncode, done.stdout, done.stderr

    def planted(self, folder, target):
        path = os.path.join(self.scratch, folder, "planted_include.h")
        with open(path, "w", encoding="utf-8") as f:
            f.write(f'#pragma once\n\n#include "{target}"\n')
        self.addCleanup(os.remove, path)
        return os.path.relpath(path, self.scratch)

    def test_the_copy_as_it_is_passes(self):
        status, out, err = self.run_check()
        self.assertEqual(status, 0, err)
        self.assertIn("knot", out)

    def test_each_break_fails_with_its_line(self):
        for folder, target, says in BREAKS:
            with self.subTest(folder=folder, include=target):
                path = self.planted(folder, target)
                status, _, err = self.run_check()
                self.assertEqual(status, 1, f"{path} including {target} passed")
                self.assertIn(f"{path}:3: {says}", err)
                self.doCleanups()

    def test_allowed_includes_pass(self):
        for folder, target in ALLOWED:
            with self.subTest(folder=folder, include=target):
                self.planted(folder, target)
                status, _, err = self.run_check()
                self.assertEqual(status, 0, err)
                self.doCleanups()

    def test_a_core_folder_without_a_row_fails(self):
        folder = os.path.join(self.scratch, "src", "core", "planted")
        os.mkdir(folder)
        self.addCleanup(shutil.rmtree, folder)
        with open(os.path.join(folder, "planted.h"), "w", encoding="utf-8") as f:
            f.write("#pragma once\n")
        status, _, err = self.run_check()
        self.assertEqual(status, 1)
        self.assertIn("src/core/planted/: no row in the core's table", err)

    def test_every_knot_is_printed(self):
        # Two new knots at once, one in each table, beside the ones there are.
        self.planted("src/app/design", "app/components/confirm_modal.h")
        self.planted("src/core/concurrency", "core/log/log.h")
        _, out, _ = self.run_check()
        knots = [line for line in out.splitlines() if "a knot of" in line]
        self.assertTrue(any("in the core: brand concurrency log" in line for line in knots), out)
        self.assertTrue(any("in the application:" in line and " design" in line and "components" in line
                            for line in knots), out)
        self.assertGreater(len(knots), 2, out)


if __name__ == "__main__":
    unittest.main()
