#!/usr/bin/env python3
"""Every C++ source of the tree is named in a CMakeLists.txt.

The libraries, programs and tests list their files by name instead of globbing
(see cmake/NcrOptions.cmake), so a file added without its line would silently
not be built or, for a header with Q_OBJECT, not be moc'ed. This finds every
.cpp and .h under src/ server/ tools/ tests/ bench/ fuzz/ that the
CMakeLists.txt of its folder or of a folder above it does not name (by its path
relative to that folder), and any glob of sources that came back.

usage: scripts/check-build-lists.py [SOURCE_DIR]
"""
import os
import re
import sys

TOP_FOLDERS = ("src", "server", "tools", "tests", "bench", "fuzz")
SOURCE_SUFFIXES = (".cpp", ".h")
# Names written with a CMake variable, e.g. fuzz_${name}.cpp, are checked
# through the call that fills it in: ncr_fuzz_target(form_body ...) names
# fuzz/fuzz_form_body.cpp, ncr_bench(bench_auth ...) names bench/bench_auth.cpp.
CALL_PATTERNS = {
    "fuzz": (re.compile(r"ncr_fuzz_target\(\s*([A-Za-z0-9_]+)"), "fuzz_{}.cpp"),
    "bench": (re.compile(r"ncr_bench\(\s*([A-Za-z0-9_]+)"), "{}.cpp"),
}
SOURCE_GLOB = re.compile(r"file\s*\(\s*GLOB[^)]*\*\.(cpp|h)\b", re.IGNORECASE | re.DOTALL)


def tokens(cmake_text):
    text = re.sub(r"#[^\n]*", " ", cmake_text)
    for raw in re.split(r"[\s()]+", text):
        word = raw.strip('"')
        word = word.replace("${CMAKE_CURRENT_SOURCE_DIR}/", "")
        if word:
            yield word


def main():
    root = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), ".."))
    named = {}  # folder (relative to root) -> set of names in its CMakeLists.txt
    problems = []
    for top in TOP_FOLDERS:
        for folder, dirs, files in os.walk(os.path.join(root, top)):
            dirs[:] = sorted(d for d in dirs if d not in ("corpus", "regressions"))
            if "CMakeLists.txt" not in files:
                continue
            rel = os.path.relpath(folder, root)
            with open(os.path.join(folder, "CMakeLists.txt"), encoding="utf-8") as f:
                text = f.read()
            if SOURCE_GLOB.search(text):
                problems.append(f"{rel}/CMakeLists.txt: globs sources; list them by name")
            names = set(tokens(text))
            for call, (pattern, form) in CALL_PATTERNS.items():
                if os.path.basename(rel) == call:
                    names.update(form.format(m) for m in pattern.findall(text))
            named[rel] = names

    for top in TOP_FOLDERS:
        for folder, dirs, files in os.walk(os.path.join(root, top)):
            dirs[:] = sorted(d for d in dirs if d not in ("corpus", "regressions"))
            for name in sorted(files):
                if not name.endswith(SOURCE_SUFFIXES):
                    continue
                path = os.path.relpath(os.path.join(folder, name), root)
                owner = os.path.dirname(path)
                listed = False
                while owner:
                    if owner in named and os.path.relpath(path, owner) in named[owner]:
                        listed = True
                        break
                    owner = os.path.dirname(owner)
                if not listed:
                    problems.append(f"{path}: in no CMakeLists.txt list")

    for p in problems:
        print(p)
    if problems:
        print(f"{len(problems)} problem(s): add each file to the list of its library, program or test")
        return 1
    print("every source is listed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
