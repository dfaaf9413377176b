#!/usr/bin/env python3
"""Checks that every conditional branch of an SH executable tests a T bit that
was set for it.

Usage: t_bit.py COMPILER EXECUTABLE...

COMPILER is the platform's compiler, which names its own objdump
(-print-prog-name). Exits 0 when every bt, bf, bt/s and bf/s of every
EXECUTABLE follows an instruction that sets T, 1 naming each one that does
not, and 77 when no objdump for SH is installed (1 under
GREET_REQUIRE_TOOLS=1, where nothing may skip).

Why: Debian 12's sh4-linux-gnu-gcc 12.2.0-13 removes, in its
sh_treg_combine2 pass, the test before a conditional branch, which then
branches on whatever T earlier code left. The executable is read as objdump
disassembles it, in address order, and T is followed along the straight
line (whether it was set, not its value):

- T is unknown at the start of a section, at every label, after data, after
  a call (T is the callee's to change: the GNU tools' calling convention for
  SH, GNUPro Embedded Development, "Calling conventions for Hitachi SH"),
  after trapa (what comes back is the kernel's to choose) and after any
  instruction not known to keep T; a conditional branch reached while T is
  unknown fails. A label is a branch target, or an address that some 32-bit
  word of the file holds, read at every even offset in the file's byte
  order: the entry point in the ELF header, a function's address in a
  literal pool, which jsr or jmp reaches through a register, an entry of a
  table. What flows into a label from elsewhere is not followed: at a label
  reached from two places the check asks for a T-setting instruction after
  the label, in the label's own block.
- A delayed branch's slot runs after the branch has read T and before what
  follows. So a T set in the slot of bt/s or bf/s reaches the next
  instruction (on the path where the branch is not taken), and one set in
  the slot of a call (jsr, bsr, bsrf) or of an unconditional jump (bra,
  braf, jmp, rts, rte) reaches nothing the straight line sees: the callee
  runs between, or the line ends there. A branch in a slot fails: the
  processor refuses it (a slot illegal instruction), even in the slot of a
  bt/s or bf/s not taken.
- Code and data share .text: the compiler's literal pools sit after the
  code that loads them, and objdump shows them as instructions, some as bt
  or bf. The symbols are stripped, and a walk from the entry point would
  have to know which calls return (a call that does not return is followed
  by a pool). So the pool is taken to be exactly what the PC-relative loads
  read (mov.l and mov.w @(disp,PC), 4 and 2 bytes): their displacement
  reaches forward only, so one pass in address order marks each entry as
  data before reaching it, and every other halfword is checked as code,
  reachable or not (padding too), which can only be stricter. Data that no
  such load reads would be taken for code, and might hide code behind a
  load it seems to make; so mova, which points at a table, fails the check,
  as do braf and bsrf, whose targets the straight line cannot see, and a
  branch into data.

Which instructions set T and which keep it are the T Bit column of the
instruction tables of the SH-4 Software Manual (Renesas, REJ09B0318): a
result (comparison, test, carry, borrow, overflow, underflow, the bit
shifted out, the division step, 0 or 1) sets it, "—" keeps it. An
instruction in neither set (SH-4A additions, an undefined word that objdump
prints as .word) leaves T unknown.
"""

import os
import re
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from disassembled import check_files, unavailable  # noqa: E402

# T Bit column: a result.
SETS_T = {
    "cmp/eq", "cmp/hs", "cmp/ge", "cmp/hi", "cmp/gt", "cmp/pz", "cmp/pl", "cmp/str",
    "tst", "tst.b", "tas.b",
    "shll", "shlr", "shal", "shar", "rotl", "rotr", "rotcl", "rotcr",
    "addc", "addv", "subc", "subv", "negc",
    "div0s", "div0u", "div1", "dt",
    "clrt", "sett",
    "fcmp/eq", "fcmp/gt",
}  # and ldc or ldc.l to SR (T is bit 0 of the word loaded): see sets_t()

# T Bit column: "—". The branches read T, or end the straight line
# (CALLS, JUMPS).
KEEPS_T = {
    "mov", "mov.b", "mov.w", "mov.l", "movt", "movca.l", "swap.b", "swap.w", "xtrct",
    "add", "sub", "neg", "exts.b", "exts.w", "extu.b", "extu.w",
    "dmuls.l", "dmulu.l", "mac.l", "mac.w", "mul.l", "muls.w", "mulu.w",
    "and", "and.b", "not", "or", "or.b", "xor", "xor.b",
    "shad", "shld", "shll2", "shlr2", "shll8", "shlr8", "shll16", "shlr16",
    "clrmac", "clrs", "sets", "nop", "ldc", "ldc.l", "lds", "lds.l", "stc", "stc.l",
    "sts", "sts.l", "ocbi", "ocbp", "ocbwb", "pref", "sleep", "ldtlb",
    "fabs", "fadd", "fcnvds", "fcnvsd", "fdiv", "fipr", "fldi0", "fldi1", "flds",
    "float", "fmac", "fmov", "fmul", "fneg", "frchg", "fschg", "fsqrt",
    "fsts", "fsub", "ftrc", "ftrv",
    "bt", "bf", "bt.s", "bf.s", "bt/s", "bf/s",
}

# objdump prints bt/s and bf/s as bt.s and bf.s; both spellings are taken.
CONDITIONAL = {"bt", "bf", "bt.s", "bf.s", "bt/s", "bf/s"}
DELAYED = {"bt.s", "bf.s", "bt/s", "bf/s", "bra", "braf", "bsr", "bsrf", "jmp", "jsr", "rts", "rte"}
DIRECT = {"bt", "bf", "bt.s", "bf.s", "bt/s", "bf/s", "bra", "bsr"}
CALLS = {"jsr", "bsr", "bsrf"}
JUMPS = {"bra", "braf", "jmp", "rts", "rte"}
# trapa keeps T by the manual, but what comes back is the kernel's.
SYSTEM_CALLS = {"trapa"}
# An address made from the program counter, of data or code the straight
# line cannot bound or see.
REFUSED = {"mova", "braf", "bsrf"}

LINE = re.compile(r"^\s*([0-9a-f]+):\t([0-9a-f ]+?)\s*\t(\S+)\s*(.*)$")
# A PC-relative load as objdump prints it, with the address it reads (and the
# symbol there, where the file has symbols).
POOL_LOAD = re.compile(r"^(?:0x)?([0-9a-f]+)(?: <[^>]*>)?,r[0-9]+$")
SIZES = {"mov.l": 4, "mov.w": 2}


def read_elf(path):
    """The values the file holds as 32-bit words: its entry point, and its
    loaded segments read at every even offset."""
    try:
        with open(path, "rb") as file:
            data = file.read()
    except OSError as error:
        sys.exit(f"FAIL: {path}: {error.strerror}")
    if data[:4] != b"\x7fELF" or data[4] != 1 or data[5] not in (1, 2):
        sys.exit(f"FAIL: {path}: not a 32-bit ELF file")
    order = "little" if data[5] == 1 else "big"

    def number(offset, size):
        return int.from_bytes(data[offset:offset + size], order)

    if number(18, 2) != 42:
        sys.exit(f"FAIL: {path}: not an SH executable (e_machine is not EM_SH, 42)")
    held = {number(24, 4)}
    for index in range(number(44, 2)):
        header = number(28, 4) + index * number(42, 2)
        if number(header, 4) == 1:  # PT_LOAD
            start = number(header + 4, 4)
            held |= {number(o, 4) for o in range(start, start + number(header + 16, 4) - 3, 2)}
    return held


def disassemble(objdump, path):
    """Each section's instructions, in address order, as (address, size,
    mnemonic, operands)."""
    header = subprocess.run([objdump, "-f", path], capture_output=True, text=True, check=False)
    if header.returncode != 0 or not re.search(r"^architecture: sh", header.stdout, re.M):
        unavailable(f"{objdump} cannot read SH code ({path}: {header.stdout.strip() or header.stderr.strip()})")
    listing = subprocess.run([objdump, "-d", "-z", path], capture_output=True, text=True, check=True)
    sections = []
    for line in listing.stdout.splitlines():
        if line.startswith("Disassembly of section "):
            sections.append([])
        elif match := LINE.match(line):
            address, raw, mnemonic, operands = match.groups()
            sections[-1].append((int(address, 16), len(raw.split()), mnemonic,
                                 operands.split("!")[0].strip()))
    return sections


def sets_t(mnemonic, operands):
    return mnemonic in SETS_T or (mnemonic in ("ldc", "ldc.l") and operands.endswith(",sr"))


def text(instruction):
    return f"{instruction[2]} {instruction[3]}".strip()


def check(path, objdump):
    """The faults of one executable, one line each, and its count of
    conditional branches."""
    held = read_elf(path)
    sections = disassemble(objdump, path)
    entries = held & {i[0] for section in sections for i in section}
    faults = []
    branches = 0
    for section in sections:
        # The pool entries, each marked by the load that reads it, which
        # comes before it.
        pool = set()
        code = []
        targets = set()
        for instruction in section:
            address, _, mnemonic, operands = instruction
            if address in pool:
                continue
            code.append(instruction)
            if mnemonic in SIZES and (match := POOL_LOAD.match(operands)):
                start = int(match.group(1), 16)
                pool.update(range(start, start + SIZES[mnemonic], 2))
            if mnemonic in DIRECT:
                targets.add(int(operands.split()[0], 16))
        labels = entries | targets
        faults += [f"{target:#x}: a branch target, which the code loads as data" for target in sorted(targets & pool)]

        # Along the straight line: whether T is known, and if not, since
        # where, with the instructions since then.
        known, since, line = False, "the start of the section", []
        end = None
        slot_of = None
        ends_after_slot = None
        for instruction in code:
            address, size, mnemonic, operands = instruction
            if end is not None and address != end:
                known, since, line = False, f"the data before {address:#x}", []
            end = address + size
            if address in labels:
                known, since, line = False, f"the label at {address:#x}", []
            if mnemonic in REFUSED:
                faults.append(f"{address:#x}: {text(instruction)}: an address made from the program "
                              "counter, whose data or target this check cannot bound")
            if slot_of is not None and mnemonic in CONDITIONAL | CALLS | JUMPS:
                faults.append(f"{address:#x}: {text(instruction)}: a branch in the delay slot of "
                              f"{text(slot_of)}, which the processor refuses")
            if mnemonic in CONDITIONAL:
                branches += 1
                if not known:
                    between = "; ".join(text(i) for i in line) or "nothing"
                    faults.append(f"{address:#x}: {text(instruction)} branches on a T that nothing "
                                  f"has set since {since} (between them: {between})")
            if sets_t(mnemonic, operands):
                known = True
            elif mnemonic in SYSTEM_CALLS:
                known, since, line = False, f"the system call at {address:#x} ({text(instruction)})", []
            elif mnemonic in KEEPS_T | CALLS | JUMPS:
                line.append(instruction)
            else:
                known, since, line = False, f"{address:#x}: {text(instruction)}, not known to keep T", []
            if ends_after_slot is not None:
                known, since, line = False, ends_after_slot, []
                ends_after_slot = None
            slot_of = instruction if mnemonic in DELAYED else None
            if mnemonic in CALLS:
                ends_after_slot = f"the call at {address:#x} ({text(instruction)})"
            elif mnemonic in JUMPS:
                ends_after_slot = f"the jump at {address:#x} ({text(instruction)})"
    return faults, branches


def main():
    check_files(__doc__.split("\n\n")[1], check,
                lambda count: f"each of its {count} conditional branches tests a T set before it")


if __name__ == "__main__":
    main()
