#!/usr/bin/env python3
"""Runs clang-tidy over the given sources, reusing what an earlier run found for a file that has not changed.

Usage: tidy_cached.py BUILD_DIR FILES_LIST OUT_DIR

A file's findings are kept under a key made of everything that decides them: the file as clang's preprocessor
sees it (with every header it reads), its compile command, the .clang-tidy configuration and clang-tidy's
version. A file whose key is in the cache costs one preprocessor run; every other file is checked, so a cold
cache checks all. Paths inside the clone are written relative to it in the key and in the kept findings, so
that another clone of the same sources finds them too.

Each file's findings go to OUT_DIR/<file with / as _>.log; a file clang-tidy failed on is named in
OUT_DIR/failed. The cache lives in $LUNVAR_TIDY_CACHE (default ~/.cache/lunvar-tidy); a run that fails is
never kept.
"""
import concurrent.futures
import hashlib
import json
import os
import shlex
import subprocess
import sys

ROOT = os.getcwd()
ROOT_MARK = "@LUNVAR_ROOT@"
# The pinned version (scripts/install-deps.sh): the tool and the preprocessor whose view of a file it checks.
CLANG_TIDY = "clang-tidy-14"
CLANG = "clang++-14"
# The flags that point a compile at the build's precompiled header: clang-tidy reads the headers themselves
# (the header a flag names is GCC's, which clang cannot read).
PCH_FLAG_PAIRS = {"-include"}
PCH_FLAGS = {"-Winvalid-pch", "-fpch-preprocess"}


def without_pch(args):
    out = []
    skip = 0
    for i, a in enumerate(args):
        if skip:
            skip -= 1
            continue
        if a in PCH_FLAGS:
            continue
        if a in PCH_FLAG_PAIRS and i + 1 < len(args) and "cmake_pch" in args[i + 1]:
            skip = 1
            continue
        # clang's form: -Xclang -include-pch -Xclang <file>, -Xclang -include -Xclang <file>
        if a == "-Xclang" and args[i + 1:i + 2] in (["-include-pch"], ["-include"]) and \
                args[i + 2:i + 3] == ["-Xclang"] and "cmake_pch" in "".join(args[i + 3:i + 4]):
            skip = 3
            continue
        out.append(a)
    return out


def portable(text):
    return text.replace(ROOT, ROOT_MARK)


def preprocessed(entry, args):
    """The file as clang's preprocessor sees it, or None when it cannot be preprocessed."""
    # Drop the output and the compile step; keep every setting that shapes the text.
    cleaned, skip = [CLANG], False
    for a in args[1:]:
        if skip:
            skip = False
            continue
        if a == "-o":
            skip = True
            continue
        if a == "-c":
            continue
        cleaned.append(a)
    r = subprocess.run(cleaned + ["-E", "-Wno-everything"], cwd=entry["directory"], capture_output=True)
    return r.stdout if r.returncode == 0 else None


def main():
    build, files_list, out = sys.argv[1], sys.argv[2], sys.argv[3]
    cache = os.environ.get("LUNVAR_TIDY_CACHE", os.path.expanduser("~/.cache/lunvar-tidy"))
    os.makedirs(cache, exist_ok=True)
    entries = {}
    for e in json.load(open(os.path.join(build, "compile_commands.json"))):
        args = e["arguments"] if "arguments" in e else shlex.split(e["command"])
        entries[e["file"]] = (e, without_pch(args))
    # The compile database clang-tidy reads: the build's, without the precompiled header.
    db = os.path.join(out, "db")
    os.makedirs(db, exist_ok=True)
    with open(os.path.join(db, "compile_commands.json"), "w") as f:
        json.dump([{"directory": e["directory"], "file": name, "arguments": args}
                   for name, (e, args) in entries.items()], f)

    version = subprocess.run([CLANG_TIDY, "--version"], capture_output=True, text=True).stdout
    config = open(os.path.join(ROOT, ".clang-tidy"), "rb").read()
    common = hashlib.sha256(version.encode() + b"\0" + config).hexdigest()

    def check(name):
        e, args = entries[name]
        log = os.path.join(out, name.replace("/", "_") + ".log")
        text = preprocessed(e, args)
        key = None
        if text is not None:
            h = hashlib.sha256(common.encode())
            h.update(portable(" ".join(a for a in args if not a.endswith(".o"))).encode() + b"\0")
            h.update(portable(name).encode() + b"\0")
            h.update(portable(text.decode("utf-8", "surrogateescape")).encode("utf-8", "surrogateescape"))
            key = h.hexdigest()
            kept = os.path.join(cache, key)
            if os.path.exists(kept):
                with open(kept) as k, open(log, "w") as f:
                    f.write(k.read().replace(ROOT_MARK, ROOT))
                return "kept"
        r = subprocess.run([CLANG_TIDY, "-p", db, "--quiet", "--use-color=false", name],
                           capture_output=True, text=True)
        found = r.stdout + r.stderr
        with open(log, "w") as f:
            f.write(found)
        if r.returncode != 0:
            with open(os.path.join(out, "failed"), "a") as f:
                f.write(name + "\n")
            return "failed"
        if key is not None:
            tmp = os.path.join(cache, key + ".%d" % os.getpid())
            with open(tmp, "w") as f:
                f.write(portable(found))
            os.replace(tmp, os.path.join(cache, key))
        return "checked"

    names = [n for n in open(files_list).read().splitlines() if n]
    with concurrent.futures.ThreadPoolExecutor(max_workers=os.cpu_count() or 1) as pool:
        results = list(pool.map(check, names))
    print("tidy: %d checked, %d unchanged since an earlier check, %d failed" %
          (results.count("checked"), results.count("kept"), results.count("failed")))


if __name__ == "__main__":
    main()
