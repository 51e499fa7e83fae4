#!/usr/bin/env python3
"""Checks the layering of the sources; part of the test command.

Errors (exit status 1):
  - a source of an area includes a header of a higher area (order below), or a
    core file includes a header of a windows/ folder (a windows/ folder may
    include its own area's core and windows and the lower areas' core and windows);
  - a core library (src/<area>/ outside a windows/ folder; src/app excepted)
    includes a Qt Widgets or Qt Print Support header;
  - a string number written as a bare literal where the string table is used,
    or named by a constant of its own instead of the generated foundation/string_ids.h
    (only a warning in the files of STRING_NUMBERS_STILL_WARN).
  - a test that waits for the window system (tests/**/windows/) by the clock: a
    fixed QTest::qWait, or a QTest::qWaitFor... whose bound is not the shared
    kPeerWaitMs (a bound of its own, or Qt's default of five seconds), which a
    busy machine or a window manager overruns.
Warnings:
  - an entry of the string table without a name.

Tests follow the area order of the area they test (tests/<area>/...); they may
use widget headers (a test program links what it needs).
"""
import glob
import os
import re
import sys

AREAS = ["platform", "foundation", "geodesy", "calibration", "gps/files", "route", "gps", "output", "ui", "app"]
RANK = {a: i for i, a in enumerate(AREAS)}
SOURCE_EXT = (".cpp", ".h")

INCLUDE = re.compile(r'^\s*#\s*include\s*[<"]([^>"]+)[>"]')


def area_of(rel):
    """(area, in_windows) of a path relative to src/ or tests/, or None."""
    for area in sorted(AREAS, key=len, reverse=True):
        if rel.startswith(area + "/"):
            rest = rel[len(area) + 1:]
            return area, rest.startswith("windows/")
    return None


def widget_headers():
    """Class headers of Qt Widgets and Qt Print Support, from the installed Qt."""
    names = set()
    for module in ("QtWidgets", "QtPrintSupport"):
        for folder in glob.glob(f"/usr/include/*/qt6/{module}") + glob.glob(f"/usr/include/qt6/{module}"):
            names.update(n for n in os.listdir(folder) if n.startswith("Q") and "." not in n)
    # The modules' own umbrella names, and the few most common class headers in case
    # Qt's headers are not where we look.
    names.update({"QtWidgets", "QtPrintSupport", "QWidget", "QApplication", "QDialog", "QMainWindow",
                  "QMessageBox", "QFileDialog", "QPrinter", "QPrintDialog", "QPrinterInfo"})
    return names


def walk(top):
    for root, dirs, files in os.walk(top):
        dirs.sort()
        for f in sorted(files):
            if f.endswith(SOURCE_EXT):
                yield os.path.join(root, f)


def check_includes(repo, errors):
    widgets = widget_headers()
    for kind in ("src", "tests"):
        base = os.path.join(repo, kind)
        for path in walk(base):
            rel = os.path.relpath(path, base)
            own = area_of(rel)
            if own is None:
                continue
            area, windows = own
            core_library = kind == "src" and not windows and area != "app"
            with open(path, encoding="utf-8", errors="replace") as f:
                for number, line in enumerate(f, 1):
                    m = INCLUDE.match(line)
                    if not m:
                        continue
                    header = m.group(1)
                    where = f"{kind}/{rel}:{number}"
                    first = header.split("/")[0]
                    if core_library and (first in ("QtWidgets", "QtPrintSupport") or header in widgets):
                        errors.append(f"{where}: core library includes the widget header <{header}>")
                        continue
                    target = area_of(header)
                    if target is None:
                        continue
                    t_area, t_windows = target
                    if RANK[t_area] > RANK[area]:
                        errors.append(f"{where}: {area} includes \"{header}\" of the higher area {t_area}")
                    elif t_windows and not windows and area != "app":
                        errors.append(f"{where}: core file of {area} includes the window header \"{header}\"")


# Files whose bare string numbers are still warnings, not errors, until they are
# named too; empty this list once they are.
STRING_NUMBERS_STILL_WARN = set()

STRING_LINE = re.compile(r"^(\d+)(?: +([A-Za-z_]\w*))?\t")
STRING_CALL = re.compile(r"\b(LoadStr|GetLangString|SetComponentTag)\s*\(([^()]*,\s*)?(\d+)\s*[,)]")
NAMED_CONSTANT = re.compile(r"\bconstexpr\s+(?:int|unsigned)\s+(\w+)\s*=\s*(\d+)\s*;")
TAG_PAIR = re.compile(r'"[A-Za-z_]\w*"\s*,\s*(\d+)\b')


def string_table(repo, warnings):
    path = os.path.join(repo, "src/foundation/strings.txt")
    numbers = set()
    with open(path, encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            m = STRING_LINE.match(line)
            if not m:
                continue
            numbers.add(int(m.group(1)))
            if not m.group(2):
                warnings.append(f"src/foundation/strings.txt:{number}: entry {m.group(1)} has no name")
    return numbers


def check_string_numbers(repo, errors, warnings):
    numbers = string_table(repo, warnings)
    base = os.path.join(repo, "src")
    for path in walk(base):
        rel = "src/" + os.path.relpath(path, base)
        found_in_file = warnings if rel in STRING_NUMBERS_STILL_WARN else errors
        with open(path, encoding="utf-8", errors="replace") as f:
            for number, line in enumerate(f, 1):
                code = line.split("//")[0]
                found = [int(m.group(3)) for m in STRING_CALL.finditer(code)]
                found += [int(m.group(1)) for m in TAG_PAIR.finditer(code)]
                for n in found:
                    if n in numbers:
                        found_in_file.append(f"{rel}:{number}: bare string number {n}; use its name in foundation/string_ids.h")
                # A constant that holds a text's number by name; a time-out or a count that
                # happens to equal a string number is not one.
                for m in NAMED_CONSTANT.finditer(code):
                    if int(m.group(2)) in numbers and re.match(r"(Str|Msg)[A-Z]|k\w*(Str|Msg|Text|Caption|Message|Label)", m.group(1)):
                        found_in_file.append(f"{rel}:{number}: {m.group(1)} names string number {m.group(2)} again; "
                                        "use its name in foundation/string_ids.h")


TEST_WAIT = re.compile(r"\bQTest::(qWait|qWaitFor|qWaitForWindowActive|qWaitForWindowExposed)\s*\(")


def call_arguments(text, start):
    """The text between the parenthesis opened at text[start - 1] and the one that closes it."""
    depth = 1
    i = start
    while i < len(text) and depth:
        depth += {"(": 1, ")": -1}.get(text[i], 0)
        i += 1
    return text[start:i - 1]


def check_test_waits(repo, errors):
    base = os.path.join(repo, "tests")
    for path in walk(base):
        rel = "tests/" + os.path.relpath(path, base)
        if "/windows/" not in "/" + rel:
            continue
        with open(path, encoding="utf-8", errors="replace") as f:
            text = "\n".join(line.split("//")[0] for line in f.read().split("\n"))
        for m in TEST_WAIT.finditer(text):
            line = text.count("\n", 0, m.start()) + 1
            if m.group(1) == "qWait":
                errors.append(f"{rel}:{line}: a fixed wait (QTest::qWait); wait for what it waits for "
                              "(testing_support::EventsUntil)")
            elif "kPeerWaitMs" not in call_arguments(text, m.end()):
                errors.append(f"{rel}:{line}: QTest::{m.group(1)} bounded by a time of its own; "
                              "give it testing_support::kPeerWaitMs (window_wait.h)")


def main():
    repo = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), ".."))
    errors, warnings = [], []
    check_includes(repo, errors)
    check_string_numbers(repo, errors, warnings)
    check_test_waits(repo, errors)
    for w in warnings:
        print(f"warning: {w}")
    for e in errors:
        print(f"error: {e}")
    print(f"source scan: {len(errors)} error(s), {len(warnings)} warning(s)")
    return 1 if errors else 0


if __name__ == "__main__":
    sys.exit(main())
