#!/usr/bin/env python3
"""Checks that the README's platform table, written for people, says what
platforms.table says: the same platforms in the same order, each with its OCI
platform, the Debian packages that bring its compiler and the processor model
it is tested on; and, for the toolchain the README's sizes were measured
with, each configured platform's size. docs/kernels.md's table of real
kernels lists the same platforms in the same order too, and says "none"
exactly for those whose kernel column is "-".

Usage: platform_table.py SOURCE_DIR SIZES_TOOLCHAIN [NAME=BINARY...]
  SIZES_TOOLCHAIN is "pinned" when this build's compilers are those the
  README's sizes are of, and anything else otherwise; each NAME=BINARY is a
  configured platform's executable.
"""

import os
import re
import sys


def fail(message):
    sys.exit(f"FAIL: {message}")


def table_rows(path):
    """platforms.table's rows as (name, oci, packages, cpu, kernel)."""
    rows = []
    for line in open(path, encoding="utf-8"):
        if not line.strip() or line.startswith("#"):
            continue
        cells = [cell.strip() for cell in line.split("|")]
        name, oci, _debian, _arch, _compiler, packages, _emulator, cpu = cells[:8]
        rows.append((name, oci, "" if packages == "-" else packages, cpu, cells[17]))
    return rows


def readme_rows(path, header="| platform | OCI platform |"):
    """A table written for people: the rows under the line that starts with
    header, as lists of cells."""
    rows = []
    inside = False
    for line in open(path, encoding="utf-8"):
        if line.startswith(header):
            inside = True
            continue
        if inside:
            if not line.startswith("|"):
                break
            cells = [cell.strip() for cell in line.strip().strip("|").split("|")]
            if set(cells[0]) <= set("-: "):
                continue
            rows.append(cells)
    return rows


def words(cell):
    """The package names a README cell gives, in backticks or plain."""
    return re.findall(r"[a-z0-9][a-z0-9.+-]*[a-z0-9]", cell.replace("`", " "))


def main():
    source_dir, sizes_toolchain = sys.argv[1:3]
    binaries = dict(text.split("=", 1) for text in sys.argv[3:])
    table = table_rows(os.path.join(source_dir, "platforms.table"))
    readme = readme_rows(os.path.join(source_dir, "README.md"))
    if [row[0] for row in readme] != [row[0] for row in table]:
        fail(f"the README lists {[row[0] for row in readme]}; platforms.table has {[row[0] for row in table]}")
    for (name, oci, packages, cpu, _kernel), cells in zip(table, readme):
        _, readme_oci, readme_compiler, readme_cpu, readme_size = cells[:5]
        if readme_oci != oci:
            fail(f"{name}: the README says OCI platform {readme_oci}, the table {oci}")
        if packages and words(readme_compiler)[: len(packages.split())] != packages.split():
            fail(f"{name}: the README names {readme_compiler!r}; the table's packages are {packages!r}")
        model = cpu.split(",")[0]
        if re.split(r"[ ,(]", readme_cpu)[0] != model:
            fail(f"{name}: the README says it is tested on {readme_cpu!r}; the table's model is {model}")
        if sizes_toolchain == "pinned" and name in binaries:
            size = os.stat(binaries[name]).st_size
            if readme_size.replace(",", "") != str(size):
                fail(f"{name}: the README says {readme_size} bytes; the build is {size:,}")
    kernels = readme_rows(os.path.join(source_dir, "docs", "kernels.md"), "| platform | kernel |")
    if [row[0] for row in kernels] != [row[0] for row in table]:
        fail(f"docs/kernels.md lists {[row[0] for row in kernels]}; platforms.table has {[row[0] for row in table]}")
    for (name, _oci, _packages, _cpu, kernel), cells in zip(table, kernels):
        if (kernel == "-") != cells[1].startswith("none"):
            fail(f"{name}: docs/kernels.md says its kernel is {cells[1]!r}; platforms.table's kernel column is {kernel}")
    checked = "with sizes" if sizes_toolchain == "pinned" else "without sizes (another toolchain)"
    print(f"README, docs/kernels.md and platforms.table agree on {len(table)} platforms, {checked}")


if __name__ == "__main__":
    main()
