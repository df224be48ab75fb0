#!/usr/bin/env python3
"""The format check of the test suite (ctest test `format`).

Checks the C++ lines changed since a base commit, not the whole tree: much of
the tree predates .clang-format and reformatting it all at once would bury the
history of every file. What it checks:
  - clang-format (the style of .clang-format) on the changed lines
    (git clang-format), and on whole source files that git does not track yet;
  - no changed line longer than the ColumnLimit of .clang-format, counted in
    characters (clang-format leaves long string literals and comments alone).

The base is, by default, the commit before the one that brought this check in:
every line written since then is held to the style, and the rest of the tree
catches up as it is edited. Give another base (e.g. `main` on a branch) as the
first argument. Without git history (an unpacked archive, a shallow clone)
the check is skipped.

Fix what it finds with:  git clang-format --extensions cpp,h BASE

usage: scripts/check-format.py [BASE]     exit 0: clean, 1: findings, 77: skipped
"""
import os
import re
import shutil
import subprocess
import sys

SKIP = 77
TOP_FOLDERS = ("src", "server", "tools", "tests", "bench", "fuzz")
EXTENSIONS = ("cpp", "h")


def git(*args, check=True):
    result = subprocess.run(("git",) + args, capture_output=True, text=True)
    if check and result.returncode != 0:
        raise RuntimeError(f"git {' '.join(args)}: {result.stderr.strip()}")
    return result.stdout


def default_base():
    added = git("log", "--diff-filter=A", "--format=%H", "--", "scripts/check-format.py").split()
    if not added:
        return "HEAD"  # not committed yet: the changes in the working tree
    first = added[-1]
    parent = git("rev-parse", "--verify", "--quiet", first + "^", check=False).strip()
    return parent or first


def column_limit():
    with open(".clang-format", encoding="utf-8") as f:
        m = re.search(r"^ColumnLimit:\s*(\d+)", f.read(), re.MULTILINE)
    return int(m.group(1)) if m else 80


def changed_line_findings(base, limit):
    """Changed lines over the width, from the diff of the working tree against base."""
    diff = git("diff", "-U0", "--no-color", "--no-ext-diff", base, "--",
               *[f"{top}/*.{ext}" for top in TOP_FOLDERS for ext in EXTENSIONS]
               + [f"{top}/**/*.{ext}" for top in TOP_FOLDERS for ext in EXTENSIONS])
    findings = []
    path = None
    line_no = 0
    for line in diff.splitlines():
        if line.startswith("+++ "):
            path = line[6:] if line.startswith("+++ b/") else None
        elif line.startswith("@@"):
            m = re.match(r"@@ -\S+ \+(\d+)", line)
            line_no = int(m.group(1)) if m else 0
        elif line.startswith("+") and path:
            text = line[1:]
            if len(text) > limit:
                findings.append(f"{path}:{line_no}: {len(text)} characters (limit {limit})")
            line_no += 1
    return findings


def untracked_sources():
    out = git("ls-files", "--others", "--exclude-standard", "--", *TOP_FOLDERS)
    return [p for p in out.splitlines() if p.rsplit(".", 1)[-1] in EXTENSIONS]


def main():
    root = os.path.abspath(os.path.join(os.path.dirname(__file__), ".."))
    os.chdir(root)
    missing = [p for p in ("git", "clang-format", "git-clang-format") if shutil.which(p) is None]
    if missing:
        print(f"format: {', '.join(missing)} not found (scripts/setup.sh installs git and clang-format)")
        return 1
    if subprocess.run(("git", "rev-parse", "--git-dir"), capture_output=True).returncode != 0:
        print("format: not a git checkout, skipped")
        return SKIP
    base = sys.argv[1] if len(sys.argv) > 1 else default_base()
    if subprocess.run(("git", "rev-parse", "--verify", "--quiet", base + "^{commit}"),
                      capture_output=True).returncode != 0:
        print(f"format: base {base} is not in this history, skipped")
        return SKIP
    limit = column_limit()
    failed = False

    style = subprocess.run(("git", "clang-format", "--diff", "--extensions", ",".join(EXTENSIONS), base, "--",
                            *TOP_FOLDERS), capture_output=True, text=True)
    if style.returncode not in (0, 1) or style.stderr.strip():
        print(style.stderr.strip() or f"git clang-format failed ({style.returncode})")
        return 1
    if style.stdout.startswith("diff "):
        print(f"clang-format would change lines written since {base[:12]}:")
        print(style.stdout)
        failed = True

    for path in untracked_sources():
        check = subprocess.run(("clang-format", "--dry-run", "-Werror", path), capture_output=True, text=True)
        if check.returncode != 0:
            print(f"{path}: not in the style of .clang-format (clang-format -i {path})")
            failed = True
        with open(path, encoding="utf-8", errors="replace") as f:
            for n, text in enumerate(f, 1):
                if len(text.rstrip("\n")) > limit:
                    print(f"{path}:{n}: {len(text.rstrip())} characters (limit {limit})")
                    failed = True

    for finding in changed_line_findings(base, limit):
        print(finding)
        failed = True

    if failed:
        print(f"fix with: git clang-format --extensions {','.join(EXTENSIONS)} {base[:12]}"
              " (long strings and comments: split them by hand)")
        return 1
    print(f"format: the lines changed since {base[:12]} follow .clang-format")
    return 0


if __name__ == "__main__":
    sys.exit(main())
