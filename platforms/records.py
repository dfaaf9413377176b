"""The platforms' records, platforms/NAME.toml beside this file, for the
tests, the release, the image and the benchmark: each a dict of its fields
by name, as tomllib reads it, with "name", the file's name, added. A field
the record leaves out is missing from its dict (README.md says what each
field holds)."""

import os
import tomllib

FOLDER = os.path.dirname(os.path.abspath(__file__))


def read(path):
    """One record's fields."""
    with open(path, "rb") as f:
        return tomllib.load(f)


def platforms(folder=FOLDER):
    """Every platform's record, in the order of their position fields."""
    found = []
    for file_name in os.listdir(folder):
        if file_name.endswith(".toml"):
            record = read(os.path.join(folder, file_name))
            record["name"] = file_name[: -len(".toml")]
            found.append(record)
    return sorted(found, key=lambda record: int(record["position"]))


def names(folder=FOLDER):
    return [record["name"] for record in platforms(folder)]


def words(record, field):
    """A list field's words, none where the record leaves it out."""
    return record.get(field, "").split()
