#!/usr/bin/env python3
"""Checks that the readers of the platforms' records, cmake/records.cmake for
the build and platforms/records.sh for setup.sh and the packages' builds,
give what Python's tomllib gives, field by field, for every record; and for
record_fixture.toml beside this file, read after amd64's record, which has
the kernel the fixture lacks: a reader that undoes the escapes in the wrong
order, keeps a field of the record before or mends no continued line gets
the fixture wrong. The
comparison is proven on such a careless reader, which it must reject.

Usage: platform_records.py SOURCE_DIR CMAKE
"""

import os
import subprocess
import sys
import tempfile
import tomllib

FIELDS = ("position oci debian arch compiler packages emulator cpu class order machine osabi limit "
          "compile link newer stack kernel rpm").split()


def cmake_reader(source_dir, cmake, files):
    """{file: {field: value}} as cmake/records.cmake reads them; a field it
    gives as empty is left out, as the record leaves it out."""
    script = [f'include("{source_dir}/cmake/records.cmake")']
    for file in files:
        script += [f'greet_read_record("{file}" R {" ".join(FIELDS)})']
        for field in FIELDS:
            script += [f'string(HEX "${{R_{field.upper()}}}" hex)',
                       f'message(STATUS "{file} {field} ${{hex}}")']
    with tempfile.NamedTemporaryFile("w", suffix=".cmake") as f:
        f.write("cmake_minimum_required(VERSION 3.25)\n" + "\n".join(script) + "\n")
        f.flush()
        out = subprocess.run([cmake, "-P", f.name], check=True, capture_output=True,
                             text=True).stdout
    read = {file: {} for file in files}
    for line in out.splitlines():
        file, field, *hex_value = line.removeprefix("-- ").split(" ")
        if hex_value and hex_value[0]:
            read[file][field] = bytes.fromhex(hex_value[0]).decode()
    return read


def bash_reader(source_dir, files):
    """{file: {field: value}} as platforms/records.sh reads them."""
    script = ('source "$1/platforms/records.sh"; shift; for file; do read_record "$file"; '
              'for key in "${!record[@]}"; do '
              'printf "%s\\0%s\\0%s\\0" "$file" "$key" "${record[$key]}"; done; done')
    out = subprocess.run(["bash", "-c", script, "-", source_dir, *files], check=True,
                         capture_output=True).stdout.decode()
    read = {file: {} for file in files}
    items = out.split("\0")[:-1]
    for file, key, value in zip(items[0::3], items[1::3], items[2::3]):
        read[file][key] = value
    return read


def careless_reader(files):
    """The mistakes the fixture is there for: \\n undone before \\\\, a
    continued line kept as it stands, and the record before's fields kept."""
    read, fields = {}, {}
    for file in files:
        value = None
        for line in open(file, encoding="utf-8"):
            line = line.rstrip("\n")
            if value is not None:
                value += line
                if line.endswith('"""'):
                    fields[key] = value[:-3]
                    value = None
            elif line and not line.startswith("#"):
                key, text = line.split(" = ", 1)
                if text.startswith('"""'):
                    value = text[3:]
                else:
                    text = text[1:-1].replace("\\n", "\n").replace('\\"', '"')
                    fields[key] = text.replace("\\\\", "\\")
        read[file] = dict(fields)
    return read


def mismatches(reference, read, reader):
    found = []
    for file, fields in reference.items():
        for field in sorted(set(fields) | set(read[file])):
            if fields.get(field) != read[file].get(field):
                found.append(f"{os.path.basename(file)}: {field} is {fields.get(field)!r}; "
                             f"{reader} gives {read[file].get(field)!r}")
    return found


def main():
    source_dir, cmake = sys.argv[1:]
    folder = os.path.join(source_dir, "platforms")
    files = sorted(os.path.join(folder, name) for name in os.listdir(folder)
                   if name.endswith(".toml"))
    fixture = os.path.join(os.path.dirname(os.path.abspath(__file__)), "record_fixture.toml")
    with open(os.path.join(folder, "amd64.toml"), "rb") as f:
        if "kernel" not in tomllib.load(f):
            sys.exit("FAIL: amd64.toml, read before the fixture, has no kernel for it to keep")
    files += [os.path.join(folder, "amd64.toml"), fixture]
    reference = {}
    for file in files:
        with open(file, "rb") as f:
            reference[file] = {key: value for key, value in tomllib.load(f).items() if value != ""}
    wrong = mismatches(reference, cmake_reader(source_dir, cmake, files), "cmake/records.cmake")
    wrong += mismatches(reference, bash_reader(source_dir, files), "platforms/records.sh")
    if wrong:
        sys.exit("FAIL: " + "\nFAIL: ".join(wrong))
    careless = mismatches(reference, careless_reader(files), "a careless reader")
    caught = [line for line in careless if line.startswith("record_fixture.toml")]
    if not caught:
        sys.exit("FAIL: the fixture does not catch a careless reader")
    print(f"cmake/records.cmake and platforms/records.sh read {len(files) - 2} records and the "
          f"fixture as tomllib does; a careless reader is caught: {'; '.join(caught)}")


if __name__ == "__main__":
    main()
