#!/usr/bin/env python3
"""Compiles sources alone, syntax only, with their target's flags and without
the precompiled header.

A unity batch compiles a dozen sources as one, and a precompiled header hands
every source the standard library, Qt and GoogleTest headers it holds: either
hides a source (or a header it includes) that forgot a header, which then stops
a build one source at a time or one with -DTERVOLEN_PCH=OFF. This pass parses
each source by itself, with its target's flags less the precompiled header, so
that every source and every header it includes includes what it uses.

What a source parses alone is decided by its command (every flag, the folder
it runs in), the compiler, and every file the compiler reads for it: its text,
the project's headers, the generated ones (foundation/string_ids.h) and the
system's (the standard library's, Qt's). The compiler itself lists those files
(its dependency pass, -M, a preprocessing without the parse), and a source whose
command, compiler and files are what they were when it last parsed alone cannot
have broken. So each source that parses is recorded with a digest of all that,
absolute paths of the checkout written relative to it (a clone elsewhere keeps
its records), and a source is parsed again only when its digest has no record:
exactly the sources a change could break, however many commits the change spans,
a dropped flag or an upgraded Qt among them. The records are:
  - .ci/sources-compiled-alone, committed: `--record` rewrites it with every
    source of the build that has a record, so that a fresh clone (a CI machine)
    parses only what changed since; the test command passes --record under CI,
    so a finished piece of work commits its record with it;
  - the records of this machine (~/.cache/tervolen/compiled-alone), written as
    each source passes, whatever the branch.

usage: check-includes.py <build folder> [jobs] [--all] [--record] [--since <git revision>]
  --all          every source, recorded or not
  --record       once the sources parsed passed: rewrites .ci/sources-compiled-alone
  --since REV    the sources changed since REV and their includers, recorded or not
"""
import hashlib
import json
import os
import re
import shlex
import subprocess
import sys
import time
from concurrent.futures import ThreadPoolExecutor

BATCH_INCLUDE = re.compile(r'^#include "(.+\.(?:cpp|cc|cxx|c))"\s*$', re.M)
PROJECT_INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"', re.M)
SOURCE_SUFFIXES = (".cpp", ".cc", ".cxx", ".c")
HEADER_SUFFIXES = (".h", ".hpp", ".hxx")
# The records of this machine keep at most this many lines, the newest.
LOCAL_RECORDS_KEPT = 20000


def local_record_path():
    """Where this machine keeps the sources that parsed alone, whatever the checkout."""
    cache = os.environ.get("XDG_CACHE_HOME") or os.path.join(os.path.expanduser("~"), ".cache")
    return os.path.join(cache, "tervolen", "compiled-alone")


def shared_record_path(top):
    return os.path.join(top, ".ci", "sources-compiled-alone")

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


def included_files(top, files):
    """What each file includes of the project: a quoted include is resolved beside the
    file, then under src/ and tests/; one that resolves to no file is taken as every
    header of that name (an include folder of a test program), which may count a
    header too many, never one too few. A name that is no file at all (a generated
    header) stays a name."""
    headers = [f for f in files if f.endswith(HEADER_SUFFIXES)]
    by_name = {}
    for h in headers:
        by_name.setdefault(os.path.basename(h), []).append(h)
    known = set(files)
    forward = {}
    for f in files:
        try:
            with open(f, errors="replace") as text:
                included = PROJECT_INCLUDE.findall(text.read())
        except OSError:
            continue
        targets = []
        for inc in included:
            found = []
            for root in (os.path.dirname(f), os.path.join(top, "src"), os.path.join(top, "tests")):
                candidate = os.path.normpath(os.path.join(root, inc))
                if candidate in known:
                    found = [candidate]
                    break
            if not found:
                found = [h for h in by_name.get(os.path.basename(inc), []) if h.endswith("/" + inc)]
            targets += found or ["<" + inc + ">"]
        forward[f] = targets
    return forward


def affected(top, changed):
    """The changed files and every file that includes a changed header, at any depth."""
    reverse = {}
    for f, targets in included_files(top, project_files(top)).items():
        for t in targets:
            reverse.setdefault(t, set()).add(f)
    seen = set(changed)
    todo = [c for c in changed if c.endswith(HEADER_SUFFIXES)]
    while todo:
        for f in reverse.get(todo.pop(), ()):
            if f not in seen:
                seen.add(f)
                if f.endswith(HEADER_SUFFIXES):
                    todo.append(f)
    return seen


def compiler_identity(command):
    """The compiler's own account of its version: another compiler, or another
    standard library, may include other headers through the same names."""
    r = subprocess.run([command[0], "--version"], capture_output=True, text=True)
    return (r.stdout.splitlines() or [command[0]])[0]


MAKE_WORD = re.compile(r"(?:\\.|[^\s\\])+")


def dependency_command(command):
    """The source's own command less the parse: the compiler preprocesses it and
    names every file it reads (the source, the project's, the generated and the
    system's headers alike); a header that is missing is named, not an error."""
    return [a for a in command if a != "-fsyntax-only"] + ["-M", "-MG", "-MT", "t"]


def dependencies(item):
    """(source, [every file the compiler reads to parse it alone], or None when the
    preprocessor itself fails)."""
    source, command, directory = item
    r = subprocess.run(dependency_command(command), cwd=directory, capture_output=True, text=True)
    if r.returncode != 0:
        return source, None
    words = MAKE_WORD.findall(r.stdout.replace("\\\n", " "))
    files = [re.sub(r"\\(.)", r"\1", w) for w in words[1:]]  # the first word is the target "t:"
    return source, [os.path.normpath(os.path.join(directory, f)) for f in files]


class Normaliser:
    """Names and texts as they are wherever the checkout stands: a fresh clone sits in
    another folder, and its absolute paths (in the flags, in the generated files)
    must not make its sources look changed."""

    def __init__(self, top):
        self.top = os.path.abspath(top)

    def text(self, s):
        return s.replace(self.top + "/", "<checkout>/").replace(self.top, "<checkout>")

    def data(self, b):
        return b.replace(self.top.encode(), b"<checkout>")


def digests(top, sources, identity, jobs):
    """{source: digest of what it parses alone}, a source whose files the compiler
    cannot even list left out: the compiler's identity, the source's command
    (every flag, the folder it runs in), and the name and content of every file the
    compiler reads for it, whoever made that file."""
    norm = Normaliser(top)
    contents = {}

    def content(f):
        if f not in contents:
            try:
                with open(f, "rb") as data:
                    contents[f] = hashlib.sha1(norm.data(data.read())).digest()
            except OSError:
                contents[f] = b"<missing>"
        return contents[f]

    commands = {s: (c, d) for s, c, d in sources}
    out = {}
    with ThreadPoolExecutor(max_workers=jobs) as pool:
        for source, files in pool.map(dependencies, sources):
            if files is None:
                continue
            command, directory = commands[source]
            h = hashlib.sha1(identity.encode())
            h.update(b"\0" + norm.text(directory).encode())
            for a in command:
                h.update(b"\0" + norm.text(a).encode())
            # In the order of their names as written, wherever the checkout stands.
            for name, f in sorted({(norm.text(f), f) for f in files}):
                h.update(b"\0" + name.encode() + b"\0" + content(f))
            out[source] = h.hexdigest()
    return out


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


def read_records(path):
    """[(digest, source relative to the checkout)] of a record file, oldest first."""
    records = []
    try:
        with open(path) as f:
            for line in f:
                fields = line.split(maxsplit=1)
                if len(fields) == 2 and not line.startswith("#") and re.fullmatch(r"[0-9a-f]{40}", fields[0]):
                    records.append((fields[0], fields[1].rstrip("\n")))
    except OSError:
        pass
    return records


def add_local_records(new):
    path = local_record_path()
    records = read_records(path) + new
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path + ".new", "w") as f:
        for digest, name in records[-LOCAL_RECORDS_KEPT:]:
            f.write(f"{digest} {name}\n")
    os.replace(path + ".new", path)


def write_shared_record(top, records):
    """The committed record: one line a source, sorted, so that its diff shows what changed."""
    path = shared_record_path(top)
    with open(path + ".new", "w") as f:
        f.write("# Each source that compiled alone without the precompiled header, with the digest of\n"
                "# what it parsed: its command, the compiler and every file the compiler read for it\n"
                "# (scripts/check-includes.py; the test command rewrites this file under CI).\n")
        for name in sorted(records):
            f.write(f"{records[name]} {name}\n")
    os.replace(path + ".new", path)


def main():
    args = sys.argv[1:]
    every = "--all" in args
    record = "--record" in args
    since = None
    if "--since" in args:
        i = args.index("--since")
        if i + 1 >= len(args):
            print("--since needs a revision", file=sys.stderr)
            return 2
        since = args[i + 1]
        del args[i:i + 2]
    args = [a for a in args if a not in ("--all", "--record")]
    if not args or any(a.startswith("--") for a in args):
        print(next(l for l in __doc__.splitlines() if l.startswith("usage")), file=sys.stderr)
        return 2
    build = args[0]
    jobs = int(args[1]) if len(args) > 1 else os.cpu_count()
    top = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))

    sources = sources_of(build)
    names = {w[0]: os.path.relpath(w[0], top) for w in sources}
    identity = compiler_identity(sources[0][1]) if sources else ""
    started = time.monotonic()
    digest = digests(top, sources, identity, jobs)
    print(f"digests of {len(digest)} of {len(sources)} sources from the compiler's lists of the files they read, "
          f"in {time.monotonic() - started:.0f} s", flush=True)
    shared = read_records(shared_record_path(top))
    known = set(shared) | set(read_records(local_record_path()))
    if every:
        why = "every source (--all)"
        work = sources
    elif since is not None:
        if not is_commit(top, since):
            print(f"not a commit: {since}", file=sys.stderr)
            return 2
        why = f"the sources changed since {since} and their includers at any depth"
        scope = affected(top, changed_files(top, since))
        work = [w for w in sources if w[0] in scope]
    else:
        why = "the sources whose command, compiler or files read have no record of parsing alone"
        work = [w for w in sources if (digest.get(w[0]), names[w[0]]) not in known]
    print(f"parsing {len(work)} of {len(sources)} sources alone: {why}", flush=True)

    def run(item):
        source, command, directory = item
        r = subprocess.run(command, cwd=directory, capture_output=True, text=True)
        return source, r.returncode, r.stderr

    failed = 0
    passed = []
    with ThreadPoolExecutor(max_workers=jobs) as pool:
        for source, rc, err in pool.map(run, work):
            if rc != 0:
                failed += 1
                print(f"-- {source} does not compile alone:\n{err}", end="")
            else:
                if source in digest:
                    passed.append((digest[source], names[source]))
    if passed:
        add_local_records(passed)
    usage = os.times()
    print(f"{len(work)} of {len(sources)} sources compiled alone without the precompiled header, "
          f"{failed} failed ({usage.children_user + usage.children_system:.0f} s of compiler time)")
    if record:
        # Every source of the build that parsed, now or in a record; a source
        # that is no longer in this build keeps its line while it exists.
        known |= set(passed)
        records = {n: d for d, n in shared if n not in names.values() and os.path.exists(os.path.join(top, n))}
        records.update({names[w[0]]: digest[w[0]] for w in sources if (digest.get(w[0]), names[w[0]]) in known})
        write_shared_record(top, records)
        print(f"recorded {len(records)} sources in {os.path.relpath(shared_record_path(top), top)}")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
