#!/usr/bin/env python3
"""Compiles sources alone, syntax only, with their target's flags and without
the precompiled header.

A unity batch compiles a dozen sources as one, and a precompiled header hands
every source the standard library, Qt and GoogleTest headers it holds: either
hides a source (or a header it includes) that forgot a header, which then stops
a build one source at a time or one with -DTERVOLEN_PCH=OFF. This pass parses
each source by itself, with its target's flags less the precompiled header, so
that every source and every header it includes includes what it uses.

Parsing every source alone costs more than a build one source at a time, so by
default only the sources that changed since a known good commit are parsed,
with every source that includes a changed header at any depth (through other
headers too). The known good commit is, in this order:
  - the commit of the last run of the test command that passed under CI on this
    machine (scripts/test.sh records it), when it is an ancestor of HEAD;
  - the commit named in .ci/sources-compiled-alone, when it is an ancestor of
    HEAD: the last commit at which every source was compiled alone without the
    precompiled header (`--all --record-all` writes it, to be committed; a CI
    machine starts without the record above, and a push that changes a header
    every source includes would otherwise parse them all);
  - the merge base with main, when HEAD is not on main's line;
  - the newest commit of HEAD's first-parent line made more than
    SESSION_HOURS before HEAD (a push holds the work of one session);
  - none: every source.

usage: check-includes.py <build folder> [jobs] [--all [--record-all] | --since <git revision>]
       check-includes.py --record-pass
  --all          every source
  --record-all   with --all, once every source passed: records HEAD in .ci/sources-compiled-alone
  --since REV    the sources changed since REV, and their includers
  --record-pass  records HEAD as the last commit that passed the test command
"""
import json
import os
import re
import shlex
import subprocess
import sys
from concurrent.futures import ThreadPoolExecutor

BATCH_INCLUDE = re.compile(r'^#include "(.+\.(?:cpp|cc|cxx|c))"\s*$', re.M)
PROJECT_INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"', re.M)
SOURCE_SUFFIXES = (".cpp", ".cc", ".cxx", ".c")
HEADER_SUFFIXES = (".h", ".hpp", ".hxx")
# A session lasts at most three hours; its commits are all younger than this.
SESSION_HOURS = 4


def marker_path():
    """Where scripts/test.sh records the commit of its last run that passed under CI."""
    cache = os.environ.get("XDG_CACHE_HOME") or os.path.join(os.path.expanduser("~"), ".cache")
    return os.path.join(cache, "tervolen", "ci-passed")


def strip_pch(args):
    """The arguments less those that hand the compiler the precompiled header (gcc and clang)."""
    out, i = [], 0
    while i < len(args):
        a = args[i]
        nxt = args[i + 1] if i + 1 < len(args) else ""
        if a == "-include" and "cmake_pch" in nxt:
            i += 2
        elif a.startswith("-include") and "cmake_pch" in a:
            i += 1
        elif a == "-Xclang" and nxt in ("-include-pch", "-include") and i + 3 < len(args) \
                and args[i + 2] == "-Xclang" and ("cmake_pch" in args[i + 3] or args[i + 3].endswith(".pch")):
            i += 4
        elif a == "-Xclang" and nxt == "-fno-pch-timestamp":
            i += 2
        elif a in ("-Winvalid-pch", "-fpch-preprocess"):
            i += 1
        else:
            out.append(a)
            i += 1
    return out


def alone_command(entry, source):
    """The entry's command for one source: syntax only, no object, no depfile, no precompiled header."""
    args = shlex.split(entry["command"]) if "command" in entry else list(entry["arguments"])
    if os.path.basename(args[0]) == "ccache":
        args = args[1:]
    out, skip = [], 0
    for a in args:
        if skip:
            skip -= 1
        elif a in ("-o", "-MT", "-MF", "-MQ"):
            skip = 1
        elif a in ("-c", "-MD", "-MMD"):
            pass
        elif a == entry["file"] or os.path.join(entry["directory"], a) == entry["file"]:
            out.append(source)
        else:
            out.append(a)
    return strip_pch(out) + ["-fsyntax-only"]


def git(top, *args):
    return subprocess.run(["git", "-C", top, *args], capture_output=True, text=True)


def is_commit(top, rev):
    return git(top, "rev-parse", "--verify", "-q", rev + "^{commit}").returncode == 0


def known_good(top):
    """(revision, why) of the commit the changes are counted from; (None, why) for every source."""
    head = git(top, "rev-parse", "HEAD").stdout.strip()
    if not head:
        return None, "no commit"
    try:
        with open(marker_path()) as f:
            passed = f.read().strip()
    except OSError:
        passed = ""
    if passed and is_commit(top, passed) and \
            git(top, "merge-base", "--is-ancestor", passed, "HEAD").returncode == 0:
        return passed, "the last commit that passed the test command under CI here"
    checked = recorded_all(top)
    if checked and is_commit(top, checked) and \
            git(top, "merge-base", "--is-ancestor", checked, "HEAD").returncode == 0:
        return checked, "the last commit whose every source compiled alone, .ci/sources-compiled-alone"
    for main in ("main", "origin/main"):
        if is_commit(top, main):
            base = git(top, "merge-base", main, "HEAD").stdout.strip()
            if base and base != head:
                return base, f"the merge base with {main}"
    line = git(top, "log", "--first-parent", "--format=%H %ct", "HEAD").stdout.split("\n")
    newest = None
    for entry in line:
        if not entry:
            continue
        commit, when = entry.split()
        newest = newest or int(when)
        if newest - int(when) > SESSION_HOURS * 3600:
            return commit, f"the newest commit made more than {SESSION_HOURS} hours before HEAD"
    return None, "no commit older than a session"


def changed_files(top, since):
    """Absolute paths of the files changed since `since`, working tree and new files included."""
    names = git(top, "diff", "--name-only", since).stdout.split()
    names += git(top, "ls-files", "--others", "--exclude-standard").stdout.split()
    return {os.path.join(top, n) for n in names}


def project_files(top):
    files = []
    for folder in ("src", "tests", "bench"):
        for root, _, names in os.walk(os.path.join(top, folder)):
            files += [os.path.join(root, n) for n in names if n.endswith(SOURCE_SUFFIXES + HEADER_SUFFIXES)]
    return files


def includers(top, files):
    """Each header's direct includers: a quoted include is resolved beside the file, then
    under src/ and tests/; one that resolves to no file is taken as every header of that
    name (an include folder of a test program), which may parse a few sources too many."""
    headers = [f for f in files if f.endswith(HEADER_SUFFIXES)]
    by_name = {}
    for h in headers:
        by_name.setdefault(os.path.basename(h), []).append(h)
    known = set(files)
    reverse = {}
    for f in files:
        try:
            with open(f, errors="replace") as text:
                included = PROJECT_INCLUDE.findall(text.read())
        except OSError:
            continue
        for inc in included:
            targets = []
            for root in (os.path.dirname(f), os.path.join(top, "src"), os.path.join(top, "tests")):
                candidate = os.path.normpath(os.path.join(root, inc))
                if candidate in known:
                    targets = [candidate]
                    break
            if not targets:
                targets = [h for h in by_name.get(os.path.basename(inc), []) if h.endswith("/" + inc)]
            for t in targets:
                reverse.setdefault(t, set()).add(f)
    return reverse


def affected(top, changed):
    """The changed files and every file that includes a changed header, at any depth."""
    reverse = includers(top, project_files(top))
    seen = set(changed)
    todo = [c for c in changed if c.endswith(HEADER_SUFFIXES)]
    while todo:
        for f in reverse.get(todo.pop(), ()):
            if f not in seen:
                seen.add(f)
                if f.endswith(HEADER_SUFFIXES):
                    todo.append(f)
    return seen


def sources_of(build):
    """(source, command, folder) of every project source of the build, unity batches opened."""
    with open(os.path.join(build, "compile_commands.json")) as f:
        entries = json.load(f)
    found = {}
    for e in entries:
        file = os.path.normpath(os.path.join(e["directory"], e["file"]))
        if "/Unity/unity_" in file:
            with open(file) as batch:
                for source in BATCH_INCLUDE.findall(batch.read()):
                    found.setdefault(source, (source, alone_command(e, source), e["directory"]))
        elif "_autogen/" in file or "cmake_pch" in file or file.endswith("/cmake/pch_holder.cpp"):
            continue
        else:
            found.setdefault(file, (file, alone_command(e, file), e["directory"]))
    return list(found.values())


def all_record_path(top):
    return os.path.join(top, ".ci", "sources-compiled-alone")


def recorded_all(top):
    """The commit of .ci/sources-compiled-alone: its first word that is not a comment."""
    try:
        with open(all_record_path(top)) as f:
            for line in f:
                if line.strip() and not line.startswith("#"):
                    return line.split()[0]
    except OSError:
        pass
    return ""


def record_all(top):
    head = git(top, "rev-parse", "HEAD").stdout.strip()
    with open(all_record_path(top), "w") as f:
        f.write("# The last commit at which every source compiled alone without the precompiled\n"
                "# header (scripts/check-includes.py --all --record-all); the include check of\n"
                "# the test command counts its changes from it when nothing newer passed.\n")
        f.write(head + "\n")


def record_pass(top):
    head = git(top, "rev-parse", "HEAD").stdout.strip()
    if not head:
        return 1
    os.makedirs(os.path.dirname(marker_path()), exist_ok=True)
    with open(marker_path(), "w") as f:
        f.write(head + "\n")
    return 0


def main():
    args = sys.argv[1:]
    if args == ["--record-pass"]:
        return record_pass(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    every = "--all" in args
    record = "--record-all" in args
    if record and not every:
        print("--record-all goes with --all", file=sys.stderr)
        return 2
    since = None
    if "--since" in args:
        since = args[args.index("--since") + 1]
        del args[args.index("--since"):args.index("--since") + 2]
    args = [a for a in args if a not in ("--all", "--record-all")]
    if not args:
        print(next(l for l in __doc__.splitlines() if l.startswith("usage")), file=sys.stderr)
        return 2
    build = args[0]
    jobs = int(args[1]) if len(args) > 1 else os.cpu_count()
    top = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))

    if every:
        why = "--all"
    elif since is not None:
        if not is_commit(top, since):
            print(f"not a commit: {since}", file=sys.stderr)
            return 2
        why = f"--since {since}"
    else:
        since, why = known_good(top)
    scope = None if every or since is None else affected(top, changed_files(top, since))
    print(f"changes counted from: {since or 'nothing (every source)'} ({why})", flush=True)

    sources = sources_of(build)
    work = [w for w in sources if scope is None or w[0] in scope]

    def run(item):
        source, command, directory = item
        r = subprocess.run(command, cwd=directory, capture_output=True, text=True)
        return source, r.returncode, r.stderr

    failed = 0
    with ThreadPoolExecutor(max_workers=jobs) as pool:
        for source, rc, err in pool.map(run, work):
            if rc != 0:
                failed += 1
                print(f"-- {source} does not compile alone:\n{err}", end="")
    usage = os.times()
    what = "every source" if scope is None else "the changed sources and their includers at any depth"
    print(f"{len(work)} of {len(sources)} sources compiled alone without the precompiled header ({what}), "
          f"{failed} failed ({usage.children_user + usage.children_system:.0f} s of compiler time)")
    if failed:
        return 1
    if record:
        record_all(top)
    return 0


if __name__ == "__main__":
    sys.exit(main())
