#!/usr/bin/env python3
"""The include check's record, on a project of one source: whatever the source
parses alone from (a flag, a header outside the checkout, a generated header)
changes, and the source is parsed again; a clone in another folder with the
committed record parses nothing."""
import json
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

SCRIPT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts", "check-includes.py")


class MiniProject:
    """A checkout holding the script, one source, a generated header in its build
    folder and a header outside it, with the build's compile_commands.json."""

    def __init__(self, root, name, outside):
        self.top = os.path.join(root, name)
        self.cache = os.path.join(root, name + "-cache")
        self.outside = outside
        self.build = os.path.join(self.top, "build")
        self.defines = ["-DNEEDED=1"]
        os.makedirs(os.path.join(self.top, "scripts"), exist_ok=True)
        os.makedirs(os.path.join(self.top, ".ci"), exist_ok=True)
        shutil.copy(SCRIPT, os.path.join(self.top, "scripts", "check-includes.py"))

    def write(self, relative, text):
        path = os.path.join(self.top, relative)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w") as f:
            f.write(text)

    def write_commands(self):
        source = os.path.join(self.top, "src", "a.cpp")
        command = ["c++", "-std=c++20", *self.defines, "-I" + os.path.join(self.top, "src"),
                   "-I" + os.path.join(self.build, "generated"), "-isystem", self.outside,
                   "-o", "a.o", "-c", source]
        os.makedirs(self.build, exist_ok=True)
        with open(os.path.join(self.build, "compile_commands.json"), "w") as f:
            json.dump([{"directory": self.build, "command": " ".join(command), "file": source}], f)

    def check(self):
        env = dict(os.environ, XDG_CACHE_HOME=self.cache)
        r = subprocess.run([sys.executable, os.path.join(self.top, "scripts", "check-includes.py"),
                            self.build, "1", "--record"], capture_output=True, text=True, env=env)
        # "parsing N of 1 sources alone: <why>"
        said = [line for line in r.stdout.splitlines() if line.startswith("parsing ")] or [r.stderr]
        return r.returncode, said[0].split(":")[0]


class IncludeCheckRecordTest(unittest.TestCase):
    def setUp(self):
        self.root = tempfile.mkdtemp()

    def tearDown(self):
        shutil.rmtree(self.root)

    def make_project(self, name):
        """A project whose one source needs a -D, a header outside the checkout
        that includes <cstddef> for it, and a name of the generated header."""
        folder = os.path.join(self.root, name)
        outside = os.path.join(folder, "outside")
        os.makedirs(outside)
        with open(os.path.join(outside, "outside.h"), "w") as f:
            f.write("#include <cstddef>\n")
        p = MiniProject(folder, "checkout", outside)
        p.write("src/a.cpp", '#include <outside.h>\n#include "foundation/string_ids.h"\n'
                             "std::size_t n = NEEDED + strid::Name;\n")
        p.write("build/generated/foundation/string_ids.h", "namespace strid { constexpr int Name = 1; }\n")
        p.write_commands()
        return p

    def assertRecordedThenUnchanged(self, project):
        self.assertEqual(project.check()[0], 0)
        self.assertEqual(project.check(), (0, self._parsing(0)))

    @staticmethod
    def _parsing(n):
        return f"parsing {n} of 1 sources alone"

    def test_what_the_source_parses_alone_from_changes_and_it_is_parsed_again(self):
        def outside_without_cstddef(p):
            with open(os.path.join(p.outside, "outside.h"), "w") as f:
                f.write("// no longer includes <cstddef>\n")

        cases = [
            ("a -D the source needs is dropped", lambda p: setattr(p, "defines", [])),
            ("a header outside the checkout no longer includes what the source uses", outside_without_cstddef),
            ("the generated header no longer holds the name the source uses",
             lambda p: p.write("build/generated/foundation/string_ids.h", "namespace strid {}\n")),
        ]
        for i, (what, change) in enumerate(cases):
            with self.subTest(what):
                p = self.make_project(f"case{i}")
                self.assertRecordedThenUnchanged(p)
                change(p)
                p.write_commands()
                self.assertEqual(p.check(), (1, self._parsing(1)))

    def test_a_clone_in_another_folder_keeps_the_committed_record(self):
        p = self.make_project("first")
        self.assertRecordedThenUnchanged(p)
        # A folder whose name sorts after the header outside it, where the first sorted before.
        clone = MiniProject(self.root, "z-clone", p.outside)
        shutil.copytree(os.path.join(p.top, "src"), os.path.join(clone.top, "src"))
        shutil.copy(os.path.join(p.top, ".ci", "sources-compiled-alone"), os.path.join(clone.top, ".ci"))
        clone.write("build/generated/foundation/string_ids.h", "namespace strid { constexpr int Name = 1; }\n")
        clone.write_commands()
        self.assertEqual(clone.check(), (0, self._parsing(0)))
        # The same clone with a flag changed is not covered by the record.
        clone.defines = ["-DNEEDED=2"]
        clone.write_commands()
        self.assertEqual(clone.check(), (0, self._parsing(1)))


if __name__ == "__main__":
    unittest.main()
