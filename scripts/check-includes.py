#!/usr/bin/env python3
"""Compiles sources of a unity build alone, syntax only, with their target's flags.

A unity batch compiles a dozen sources as one, so a source that forgot a header
still builds when another source of its batch includes it first; built one at a
time, as a developer builds it, it stops. This pass parses sources of the
batches by themselves (with the precompiled header of their target, which holds
only system headers), so that each includes what it uses.

Parsing every source alone costs about as much as a build one source at a
time, so by default only the sources that the last commit (or merge) and the
uncommitted changes touch are parsed: the changed sources and those that
include a changed header. A fault comes in with a change, and the run of that
change finds it.

usage: check-includes.py <build folder> [jobs] [--all | --since <git revision>]
  --all          every source of the batches
  --since REV    the sources changed since REV (default: HEAD^1, the commit or
                 merge before the last one; every source when there is none)
"""
import json
import os
import re
import shlex
import subprocess
import sys
from concurrent.futures import ThreadPoolExecutor

INCLUDE = re.compile(r'^#include "(.+\.(?:cpp|cc|cxx|c))"\s*$', re.M)
PROJECT_INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"', re.M)


def alone_command(entry, source):
    """The batch's command for one of its sources: syntax only, no object, no depfile."""
    args = shlex.split(entry["command"]) if "command" in entry else list(entry["arguments"])
    if os.path.basename(args[0]) == "ccache":
        args = args[1:]
    out, skip = [], 0
    for a in args:
        if skip:
            skip -= 1
        elif a in ("-o", "-MT", "-MF"):
            skip = 1
        elif a in ("-c", "-MD"):
            pass
        elif a == entry["file"] or os.path.join(entry["directory"], a) == entry["file"]:
            out.append(source)
        else:
            out.append(a)
    return out + ["-fsyntax-only"]


def changed_files(top, since):
    """Absolute paths of the files changed since `since` (working tree included); None for all."""
    def git(*args):
        return subprocess.run(["git", "-C", top, *args], capture_output=True, text=True)
    if since is None:
        since = "HEAD^1"
    if git("rev-parse", "--verify", "-q", since + "^{commit}").returncode != 0:
        return None
    names = git("diff", "--name-only", since).stdout.split()
    names += git("ls-files", "--others", "--exclude-standard").stdout.split()
    return {os.path.join(top, n) for n in names}


def wanted(source, changed):
    if changed is None or source in changed:
        return True
    headers = [c for c in changed if c.endswith((".h", ".hpp"))]
    if not headers:
        return False
    try:
        with open(source, errors="replace") as f:
            included = PROJECT_INCLUDE.findall(f.read())
    except OSError:
        return False
    return any(h.endswith("/" + inc) for h in headers for inc in included)


def main():
    args = sys.argv[1:]
    every = "--all" in args
    since = None
    if "--since" in args:
        since = args[args.index("--since") + 1]
        del args[args.index("--since"):args.index("--since") + 2]
    args = [a for a in args if a != "--all"]
    if not args:
        print(next(l for l in __doc__.splitlines() if l.startswith("usage")), file=sys.stderr)
        return 2
    build = args[0]
    jobs = int(args[1]) if len(args) > 1 else os.cpu_count()
    top = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    changed = None if every else changed_files(top, since)

    with open(os.path.join(build, "compile_commands.json")) as f:
        entries = json.load(f)
    batched = []
    for e in entries:
        if "/Unity/unity_" not in e["file"]:
            continue
        with open(e["file"]) as batch:
            for source in INCLUDE.findall(batch.read()):
                batched.append((source, alone_command(e, source), e["directory"]))
    if not batched:
        print(f"no unity batch in {build}: every source was compiled alone by the build")
        return 0
    work = [w for w in batched if wanted(w[0], changed)]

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
    scope = "every source" if changed is None else "the changed sources and their includers"
    print(f"{len(work)} of {len(batched)} sources compiled alone ({scope}), {failed} failed "
          f"({usage.children_user + usage.children_system:.0f} s of compiler time)")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
