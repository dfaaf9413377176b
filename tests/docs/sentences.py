#!/usr/bin/env python3
"""Fails where a sentence of a document runs past the limit of words.

Usage: sentences.py LIMIT PATH...
  Each PATH is a Markdown file, or a folder whose *.md files are read.

A sentence ends at ".", "!" or "?" before a space or the end of its text,
and where its text ends: at a blank line, a heading, a list item, a table's
cell. Code blocks are not prose and are left out; an inline code span is one
word, and a link counts its text alone. A word is a run without spaces that
holds a letter or a digit.
"""

import os
import re
import sys

CODE = re.compile(r"`[^`]*`")
LINK = re.compile(r"\[([^\]]*)\]\([^)]*\)")
ITEM = re.compile(r"^\s*(?:[-*+]|\d+\.)\s+")
END = re.compile(r"(?<=[.!?])\s+")


def units(path):
    """The document's texts, each as (first line, text): a paragraph, a list
    item, a heading or a table's cell."""
    text, first = [], 0
    fenced = False
    for number, line in enumerate(open(path, encoding="utf-8"), 1):
        stripped = line.strip()
        if stripped.startswith("```"):
            fenced = not fenced
            if text:
                yield first, " ".join(text)
            text = []
            continue
        if fenced:
            continue
        starts = not stripped or stripped.startswith(("#", "|")) or ITEM.match(line)
        if starts and text:
            yield first, " ".join(text)
            text = []
        if stripped.startswith("|"):
            for cell in stripped.strip("|").split("|"):
                if cell.strip() and not set(cell.strip()) <= set("-: "):
                    yield number, cell
            continue
        if stripped:
            if not text:
                first = number
            text.append(ITEM.sub("", stripped.lstrip("#")))
    if text:
        yield first, " ".join(text)


def sentences(text):
    """The sentences of one text, each as its words."""
    text = LINK.sub(r"\1", CODE.sub("code", text))
    for sentence in END.split(text):
        words = [word for word in sentence.split() if re.search(r"\w", word)]
        if words:
            yield words


def main():
    limit = int(sys.argv[1])
    paths = []
    for path in sys.argv[2:]:
        if os.path.isdir(path):
            names = sorted(name for name in os.listdir(path) if name.endswith(".md"))
            paths += [os.path.join(path, name) for name in names]
        else:
            paths.append(path)
    long = []
    for path in paths:
        for line, text in units(path):
            for words in sentences(text):
                if len(words) > limit:
                    long.append(f"{path}:{line}: {len(words)} words: {' '.join(words[:8])} ...")
    for entry in long:
        print(entry)
    if long:
        print(f"FAIL: {len(long)} sentence(s) of more than {limit} words")
        sys.exit(1)
    print(f"every sentence of {len(paths)} document(s) has {limit} words or fewer")


if __name__ == "__main__":
    main()
