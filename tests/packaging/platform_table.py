#!/usr/bin/env python3
"""Checks that docs/platforms.md's table, written for people, says what
the platforms' records (platforms/) say: the same platforms in the same
order, each with its OCI platform, the Debian packages that bring its
compiler and the processor model it is tested on; and, for the toolchain the table's sizes were measured
with, each configured platform's size. docs/kernels.md's table of real
kernels lists the same platforms in the same order too, and says "none"
exactly for those whose record has no kernel.

Usage: platform_table.py SOURCE_DIR SIZES_TOOLCHAIN [NAME=BINARY...]
  SIZES_TOOLCHAIN is "pinned" when this build's compilers are those the
  table's sizes are of, and anything else otherwise; each NAME=BINARY is a
  configured platform's executable.
"""

import os
import re
import sys

# The records' reader is read, and leaves no compiled copy in the tree.
sys.dont_write_bytecode = True


def fail(message):
    sys.exit(f"FAIL: {message}")


def table_rows(source_dir):
    """The platforms' records as (name, oci, packages, cpu, kernel), in their
    order; "" for a field a record leaves out."""
    sys.path.insert(0, os.path.join(source_dir, "platforms"))
    import records
    return [(record["name"], record["oci"], record.get("packages", ""), record.get("cpu", ""),
             record.get("kernel", "")) for record in records.platforms()]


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
    table = table_rows(source_dir)
    readme = readme_rows(os.path.join(source_dir, "docs", "platforms.md"))
    if [row[0] for row in readme] != [row[0] for row in table]:
        fail(f"docs/platforms.md lists {[row[0] for row in readme]}; the records have {[row[0] for row in table]}")
    for (name, oci, packages, cpu, _kernel), cells in zip(table, readme):
        _, readme_oci, readme_compiler, readme_cpu, readme_size = cells[:5]
        if readme_oci != oci:
            fail(f"{name}: docs/platforms.md says OCI platform {readme_oci}, its record {oci}")
        if packages and words(readme_compiler)[: len(packages.split())] != packages.split():
            fail(f"{name}: docs/platforms.md names {readme_compiler!r}; its record's packages are {packages!r}")
        model = cpu.split(",")[0] or "-"  # the table's "-": no model, as x32 has none
        if re.split(r"[ ,(]", readme_cpu)[0] != model:
            fail(f"{name}: docs/platforms.md says it is tested on {readme_cpu!r}; its record's model is {model}")
        if sizes_toolchain == "pinned" and name in binaries:
            size = os.stat(binaries[name]).st_size
            if readme_size.replace(",", "") != str(size):
                fail(f"{name}: docs/platforms.md says {readme_size} bytes; the build is {size:,}")
    kernels = readme_rows(os.path.join(source_dir, "docs", "kernels.md"), "| platform | kernel |")
    if [row[0] for row in kernels] != [row[0] for row in table]:
        fail(f"docs/kernels.md lists {[row[0] for row in kernels]}; the records have {[row[0] for row in table]}")
    for (name, _oci, _packages, _cpu, kernel), cells in zip(table, kernels):
        if (not kernel) != cells[1].startswith("none"):
            fail(f"{name}: docs/kernels.md says its kernel is {cells[1]!r}; its record's kernel is {kernel or 'none'}")
    checked = "with sizes" if sizes_toolchain == "pinned" else "without sizes (another toolchain)"
    print(f"docs/platforms.md, docs/kernels.md and the platforms' records agree on {len(table)} platforms, {checked}")


if __name__ == "__main__":
    main()
