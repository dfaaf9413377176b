#!/usr/bin/env python3
"""Checks that docs/release.md's checksum table holds only what the dist
target prints, against the table this build's dist target printed (and left
in build/release/checksums.md):

- the table is what a build of every platform prints, with the rows of
  other toolchains' builds added at the table's end: first one row for each
  platform of platforms/, in the records' order, then only rows of those
  platforms with a toolchain that has none yet; and one image index line,
  of every platform in the records' order, the only one a build of every
  platform prints;
- where this build is of every platform, the lines it printed are the
  table's, line for line, once the rows of toolchains it did not use are
  left out; otherwise each row it printed is the table's row of that
  platform and toolchain, where the table has one.

The check is proven on copies of the table that it must reject: one with an
index line of fewer platforms beside the real one, as a table left from an
older release has, and, where this build printed a row the table has, one
with another sha256 in that row.

Usage: checksum_table.py SOURCE_DIR PRINTED
"""

import os
import sys

# The records' reader is read, and leaves no compiled copy in the tree.
sys.dont_write_bytecode = True

HEADER = "| platform | compiler | linker | sha256 of its executable |"
SEPARATOR = "| --- | --- | --- | --- |"
INDEX = "Image index of "


class Mismatch(Exception):
    pass


def table_platforms(source_dir):
    """Every platform's name, in the order of their records."""
    sys.path.insert(0, os.path.join(source_dir, "platforms"))
    import records
    return records.names()


def published_lines(path):
    """docs/release.md's checksum table: its lines from the header to the
    next heading, blank ones left out."""
    lines = open(path, encoding="utf-8").read().splitlines()
    if HEADER not in lines:
        raise SystemExit(f"FAIL: {path} has no line {HEADER!r}")
    start = lines.index(HEADER)
    end = next((i for i in range(start, len(lines)) if lines[i].startswith("#")), len(lines))
    return [line for line in lines[start:end] if line.strip()]


def row_key(line):
    """A row's platform, compiler and linker."""
    cells = [cell.strip().strip("`") for cell in line.strip().strip("|").split("|")]
    return tuple(cells[:3])


def rows_and_indexes(lines, where):
    """{(platform, compiler, linker): line} in order, and the index lines."""
    rows, indexes = {}, []
    for line in lines[2:]:
        if line.startswith(INDEX):
            indexes.append(line)
        elif line.startswith("| "):
            key = row_key(line)
            if key in rows:
                raise Mismatch(f"{where} has two rows for {key[0]} built by {key[1]} with {key[2]}")
            rows[key] = line
        else:
            raise Mismatch(f"{where} holds a line that the dist target prints none like: {line!r}")
    if lines[:2] != [HEADER, SEPARATOR]:
        raise Mismatch(f"{where} does not start as the dist target's table does: {lines[:2]}")
    return rows, indexes


def check(published, printed, platforms):
    """Raises Mismatch where the published table is not what the dist target
    prints; returns what was compared."""
    rows, indexes = rows_and_indexes(published, "docs/release.md's table")
    names = [key[0] for key in rows]
    if names[: len(platforms)] != platforms:
        raise Mismatch(f"docs/release.md's first rows are of {names[: len(platforms)]}; a build of every platform "
                       f"prints {platforms}")
    first = set(list(rows)[: len(platforms)])
    for key in list(rows)[len(platforms):]:
        if key[0] not in platforms:
            raise Mismatch(f"docs/release.md has a row of {key[0]}, which has no record in platforms/")
    every = INDEX + ", ".join(platforms) + ": "
    if len(indexes) != 1 or not indexes[0].startswith(every):
        stale = [line.split(":")[0] for line in indexes if not line.startswith(every)]
        raise Mismatch(f"docs/release.md has {len(indexes)} image index line(s), where a build of every platform "
                       f"prints one, of all of them: no build prints {stale or 'it twice'}")

    printed_rows, printed_indexes = rows_and_indexes(printed, "the table the build printed")
    if [key[0] for key in printed_rows] == platforms:
        if not first & set(printed_rows):
            return "no row of this build's toolchains is in docs/release.md: the lines are not compared"
        kept = published[:2] + [line for line in published[2:]
                                if line.startswith(INDEX) or row_key(line) in printed_rows]
        for number, (want, have) in enumerate(zip(kept, printed), 1):
            if want != have:
                raise Mismatch(f"line {number} of the table the build printed is {have!r}; docs/release.md has "
                               f"{want!r}")
        if len(kept) != len(printed):
            raise Mismatch(f"the build printed {len(printed)} lines of the table; docs/release.md has {len(kept)} "
                           "of its toolchains")
        return "the table the build printed for every platform is docs/release.md's, line for line"
    compared = 0
    for key, line in printed_rows.items():
        if key in rows:
            if rows[key] != line:
                raise Mismatch(f"the build printed {line!r}; docs/release.md has {rows[key]!r}")
            compared += 1
    return f"{compared} of the {len(printed_rows)} row(s) the build printed are docs/release.md's as printed"


def main():
    source_dir, printed_path = sys.argv[1:]
    platforms = table_platforms(source_dir)
    published = published_lines(os.path.join(source_dir, "docs", "release.md"))
    printed = [line for line in open(printed_path, encoding="utf-8").read().splitlines() if line.strip()]
    try:
        said = check(published, printed, platforms)
    except Mismatch as mismatch:
        sys.exit(f"FAIL: {mismatch}")
    print(f"docs/release.md's table: one row for each platform of platforms/ and one image index, of all of "
          f"them; {said}")

    # The check, on tables that it must reject.
    index = next(i for i, line in enumerate(published) if line.startswith(INDEX))
    older = published[index].replace(", " + platforms[-1] + ":", ":").replace("sha256:", "sha256:0", 1)
    wrong = [("an older release's index line beside the real one", published[:index + 1] + [older])]
    rows, _ = rows_and_indexes(published, "docs/release.md's table")
    printed_rows, _ = rows_and_indexes(printed, "the table the build printed")
    shared = [key for key in printed_rows if key in rows]
    if shared:
        row = rows[shared[0]]
        sha = row.rstrip(" |`").rsplit("`", 1)[1]
        changed = row.replace(sha, format(int(sha, 16) ^ 1, "064x"))
        wrong.append((f"another sha256 for {shared[0][0]}", [changed if line == row else line for line in published]))
    for what, table in wrong:
        try:
            check(table, printed, platforms)
        except Mismatch as mismatch:
            print(f"with {what}, the check fails: {mismatch}")
            continue
        sys.exit(f"FAIL: the check accepts docs/release.md's table with {what}")


if __name__ == "__main__":
    main()
