#!/usr/bin/env python3
"""Checks, in an executable, what follows each of its exit calls, and, on
SPARC, what comes right before each system call's trap.

Usage: call_sites.py COMPILER EXECUTABLE...

COMPILER is the platform's compiler, which names its own objdump
(-print-prog-name: objdump for GCC, llvm-objdump for clang). Exits 0 when
every EXECUTABLE passes, 1 naming each fault, and 77 when the compiler names
no objdump that reads the file (1 under GREET_REQUIRE_TOOLS=1, where nothing
may skip).

The last resort. The program ends by exit_group, then, where a sandbox
refuses it, by exit, and, where that is refused too, by its trap
(platform/process.hpp): an instruction the processor refuses, whose signal
the kernel delivers even when it is blocked or ignored. Were the trap
anything else (a nop, say), the process would run on past the end of
exit_process into whatever code the linker put next, the entry code, and
start the program again. So every exit call (the call whose number is the
ABI's __NR_exit, made by a system-call instruction, or through a function
that makes the call its first argument names) must be followed by the
platform's trap, reached on every path from the call's return (through
the call's own conversion of its result, its forward branches and delay
slots) before any other call, system call, return, backward branch or
jump the check cannot follow, and within a few instructions. The trap is
the one the platform's compiler emits for __builtin_trap, or the one its
platform/arch folder gives (TRAPS below), each an instruction that always
faults. An executable with no exit call fails: the check sees none of what
it is for.

SPARC's replay. A SPARC kernel replays a call that a signal with no handler
interrupted from the instruction before `ta`, with g1 set to
restart_syscall's number (arch/sparc/kernel/signal_32.c, signal_64.c,
signal32.c: do_signal). So each `ta 0x10` and `ta 0x6d` must follow a mov
into g1 of an immediate or of a register the kernel leaves as it was (not
g1, nor g6, where it keeps o0 meanwhile), which puts the number back
(platform/arch/sparc/syscall_arch.hpp).

The executable is read as its objdump disassembles it (-d -z), in address
order. What a register holds is followed along the straight line only:
from the previous control transfer or branch target, through a delay slot,
and through copies between registers; a value set anywhere else is not
known, which can only make the check stricter.
"""

import os
import re
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from disassembled import check_files, unavailable  # noqa: E402

EM_386, EM_SPARC, EM_M68K, EM_MIPS, EM_PARISC = 3, 2, 4, 8, 15
EM_SPARC32PLUS, EM_PPC, EM_PPC64, EM_S390, EM_ARM = 18, 20, 21, 22, 40
EM_SH, EM_SPARCV9, EM_X86_64, EM_XTENSA, EM_AARCH64 = 42, 43, 62, 94, 183
EM_HEXAGON, EM_RISCV, EM_LOONGARCH, EM_ALPHA = 164, 243, 258, 36902
EF_MIPS_ABI2 = 0x20


def canonical(mnemonic, operands):
    """An instruction as the tables below write it: its operands joined by
    ", "."""
    return mnemonic + (" " + ", ".join(operands) if operands else "")


def number(text, base=0):
    text = text.strip().lstrip("#$")
    try:
        return int(text, base)
    except ValueError:
        return None


class Arch:
    """What differs between architectures, as their objdump prints it.
    Registers are compared as printed, after normal()."""

    comment = ()
    # The registers of the call's number and of its first argument as a
    # caller passes it and as the called function finds it.
    number_reg = arg_reg = callee_arg_reg = None
    # Where an instruction's destination register is written.
    destination = "first"
    # Instructions that write no register named first (stores, compares).
    no_destination = re.compile(r"^$")
    # Control transfers with a delay slot.
    delayed = re.compile(r"^$")
    # The base of immediates objdump prints without a prefix.
    base = 0

    def normal(self, register):
        return register.strip()

    def syscall(self, mnemonic, operands):
        raise NotImplementedError

    def trap(self, mnemonic, operands, address, raw):
        raise NotImplementedError

    def immediate(self, mnemonic, operands):
        """(register, value) for a load of an immediate."""
        return None

    def copy(self, mnemonic, operands):
        """(destination, source) for a copy between registers."""
        return None

    def call(self, mnemonic, operands, address):
        """None, or the target of a call (-1 where it is not known)."""
        return None

    def branch(self, mnemonic, operands, address):
        """None, or (conditional, target), target -1 where not known."""
        return None

    def returns(self, mnemonic, operands):
        return False

    def writes(self, mnemonic, operands):
        """The register an instruction writes, where the check must forget
        what it knew of it."""
        if not operands or self.no_destination.match(mnemonic):
            return None
        return self.normal(operands[0] if self.destination == "first" else operands[-1])


class X86(Arch):
    comment = ("#",)
    destination = "last"
    no_destination = re.compile(r"^(cmp|test|push|j|call|ret|nop)")

    def __init__(self, trap_instruction, number_reg, arg_reg):
        self.syscall_instruction = trap_instruction
        self.number_reg, self.arg_reg, self.callee_arg_reg = number_reg, arg_reg, arg_reg

    def normal(self, register):
        register = register.strip().lstrip("%")
        if re.fullmatch(r"[re]?(ax|bx|cx|dx|si|di|bp|sp)|[abcd]l", register):
            return register[-2:] if register[-2:] not in ("al", "bl", "cl", "dl") else register[0] + "x"
        return re.sub(r"^r(\d+)[dwb]?$", r"r\1", register)

    def syscall(self, mnemonic, operands):
        return canonical(mnemonic, operands) == self.syscall_instruction

    def trap(self, mnemonic, operands, address, raw):
        return mnemonic == "ud2"

    def immediate(self, mnemonic, operands):
        if re.fullmatch(r"movl?|movq?|movabs", mnemonic) and len(operands) == 2 and operands[0].startswith("$"):
            return self.normal(operands[1]), number(operands[0])
        if mnemonic in ("xor", "xorl") and len(operands) == 2 and operands[0] == operands[1]:
            return self.normal(operands[1]), 0
        return None

    def copy(self, mnemonic, operands):
        if re.fullmatch(r"movl?|movq?", mnemonic) and len(operands) == 2 and operands[0].startswith("%"):
            return self.normal(operands[1]), self.normal(operands[0])
        return None

    def call(self, mnemonic, operands, address):
        if mnemonic.startswith("call"):
            return number(operands[0], 16) if operands and re.fullmatch(r"(0x)?[0-9a-f]+", operands[0]) else -1
        return None

    def branch(self, mnemonic, operands, address):
        if mnemonic.startswith("j"):
            target = number(operands[0], 16) if operands and re.fullmatch(r"(0x)?[0-9a-f]+", operands[0]) else -1
            return mnemonic not in ("jmp", "jmpq"), target
        return None

    def returns(self, mnemonic, operands):
        return mnemonic.startswith("ret")


class Risc(Arch):
    """The load-store architectures whose objdump names the destination
    first."""

    no_destination = re.compile(r"^(s[bhwd]|sc|st|cmp|c\.s|b|j|tst|teq|nop|fence|ecall|ebreak)")
    imm_pattern = None
    copy_pattern = None
    call_pattern = None
    branch_pattern = None
    unconditional = ()
    return_pattern = None
    trap_text = ()
    syscall_text = ()

    def syscall(self, mnemonic, operands):
        return canonical(mnemonic, operands) in self.syscall_text

    def trap(self, mnemonic, operands, address, raw):
        return canonical(mnemonic, operands) in self.trap_text

    def immediate(self, mnemonic, operands):
        for pattern, register, value in self.imm_pattern:
            if re.fullmatch(pattern, mnemonic) and len(operands) > max(register, value):
                found = number(operands[value], self.base) if value >= 0 else 0
                if value >= 0 and len(operands) == 3 and operands[1] not in ("zero", "$zero", "r0", "%r0", "%g0", "$31"):
                    continue
                if found is not None:
                    return self.normal(operands[register]), found
        return None

    def copy(self, mnemonic, operands):
        for pattern, destination, source in self.copy_pattern:
            if re.fullmatch(pattern, mnemonic) and len(operands) > max(destination, source):
                return self.normal(operands[destination]), self.normal(operands[source])
        return None

    def target(self, text, address):
        match = re.match(r"^(0x)?([0-9a-f]+)\b", text)
        return int(match.group(2), 16) if match else -1

    def call(self, mnemonic, operands, address):
        if self.call_pattern and re.fullmatch(self.call_pattern, mnemonic):
            return self.target(operands[-1], address) if operands else -1
        return None

    def branch(self, mnemonic, operands, address):
        if self.branch_pattern and re.fullmatch(self.branch_pattern, mnemonic):
            return mnemonic not in self.unconditional, self.target(operands[-1], address) if operands else -1
        return None

    def returns(self, mnemonic, operands):
        return bool(self.return_pattern) and bool(re.fullmatch(self.return_pattern, canonical(mnemonic, operands)))


class Arm(Risc):
    comment = ("@",)
    number_reg = "r7"
    arg_reg = callee_arg_reg = "r0"
    syscall_text = ("svc 0x00000000", "svc 0")
    trap_text = ("udf #0",)
    imm_pattern = ((r"movw?", 0, 1),)
    copy_pattern = ((r"mov", 0, 1),)
    call_pattern = r"blx?"
    branch_pattern = r"b(eq|ne|cs|cc|hs|lo|mi|pl|vs|vc|hi|ls|ge|lt|gt|le|al)?|bx"
    unconditional = ("b", "bal")
    return_pattern = r"bx lr|pop \{.*pc\}|ldm.* \{.*pc\}"
    no_destination = re.compile(r"^(str|stm|push|cmp|cmn|tst|teq|b|svc|nop|udf)")

    def branch(self, mnemonic, operands, address):
        if mnemonic == "bx":
            return False, -1
        return super().branch(mnemonic, operands, address)


class AArch64(Risc):
    comment = ("//",)
    number_reg = "8"
    arg_reg = callee_arg_reg = "0"
    syscall_text = ("svc #0x0",)
    trap_text = ("brk #0x3e8",)
    imm_pattern = ((r"movz?", 0, 1),)
    copy_pattern = ((r"mov", 0, 1),)
    call_pattern = r"blr?"
    branch_pattern = r"b(\..+)?|cbn?z|tbn?z|br"
    unconditional = ("b", "br")
    return_pattern = r"ret.*"
    no_destination = re.compile(r"^(str|stp|stur|cmp|cmn|tst|b|cb|tb|svc|nop|brk)")

    def normal(self, register):
        register = register.strip()
        match = re.fullmatch(r"[xw](\d+)", register)
        return match.group(1) if match else register

    def call(self, mnemonic, operands, address):
        if mnemonic == "blr":
            return -1
        return super().call(mnemonic, operands, address)

    def branch(self, mnemonic, operands, address):
        if mnemonic == "br":
            return False, -1
        return super().branch(mnemonic, operands, address)


class RiscV(Risc):
    comment = ("#",)
    number_reg = "a7"
    arg_reg = callee_arg_reg = "a0"
    syscall_text = ("ecall",)
    trap_text = ("ebreak", "c.ebreak", "unimp")
    imm_pattern = ((r"li", 0, 1),)
    copy_pattern = ((r"mv", 0, 1),)
    call_pattern = r"jalr?|call"
    branch_pattern = r"j|b(eq|ne|lt|ge|ltu|geu|eqz|nez|ltz|gez|lez|gtz|gt|le|gtu|leu)|jr"
    unconditional = ("j", "jr")
    return_pattern = r"ret|jr ra"

    def call(self, mnemonic, operands, address):
        if mnemonic == "jalr":
            return -1
        if mnemonic == "jal" and len(operands) == 2 and operands[0] != "ra":
            return None
        return super().call(mnemonic, operands, address)

    def branch(self, mnemonic, operands, address):
        if mnemonic == "jr":
            return False, -1
        if mnemonic == "jal" and len(operands) == 2 and operands[0] == "zero":
            return False, self.target(operands[1], address)
        return super().branch(mnemonic, operands, address)


class LoongArch(Risc):
    comment = ("#",)
    number_reg = "$a7"
    arg_reg = callee_arg_reg = "$a0"
    syscall_text = ("syscall 0",)
    trap_text = ("amswap.w $zero, $ra, $zero",)
    imm_pattern = ((r"ori|addi\.[wd]", 0, 2), (r"li\.[wd]", 0, 1))
    copy_pattern = ((r"move", 0, 1),)
    call_pattern = r"bl"
    branch_pattern = r"b|beq|bne|blt|bge|bltu|bgeu|beqz|bnez|jr"
    unconditional = ("b", "jr")
    return_pattern = r"ret|jirl \$zero, \$ra, 0"
    no_destination = re.compile(r"^(st|b|beq|bne|blt|bge|jr|syscall|break|nop)")

    def target(self, text, address):
        # llvm-objdump prints a branch's offset, then its target as a
        # symbol and an offset.
        offset = number(text.split()[0])
        return address + offset if offset is not None else -1


class PowerPC(Risc):
    comment = ("#",)
    number_reg = "r0"
    arg_reg = callee_arg_reg = "r3"
    syscall_text = ("sc",)
    trap_text = ("trap",)
    imm_pattern = ((r"li", 0, 1),)
    copy_pattern = ((r"mr", 0, 1),)
    call_pattern = r"bl"
    branch_pattern = r"b|b[a-z]+[+-]?"
    unconditional = ("b",)
    return_pattern = r"blr"
    no_destination = re.compile(r"^(st|cmp|b|sc|trap|tw|nop|mt)")

    def call(self, mnemonic, operands, address):
        if mnemonic in ("bctrl", "blrl"):
            return -1
        return super().call(mnemonic, operands, address)

    def branch(self, mnemonic, operands, address):
        if mnemonic in ("bl", "blr", "bctrl", "blrl"):
            return None
        if mnemonic == "bctr":
            return False, -1
        return super().branch(mnemonic, operands, address)


class S390(Risc):
    comment = ("#",)
    number_reg = "%r1"
    arg_reg = callee_arg_reg = "%r2"
    syscall_text = ("svc 0",)
    imm_pattern = ((r"lg?hi|lghi|la", 0, 1),)
    copy_pattern = ((r"lg?r", 0, 1),)
    call_pattern = r"brasl|bras"
    branch_pattern = r"j|j[a-z]+"
    unconditional = ("j",)
    return_pattern = r"br %r14"
    no_destination = re.compile(r"^(st|c|j|b|svc|nop|mvghi|mvhi|ltg?r)")

    def trap(self, mnemonic, operands, address, raw):
        # GCC's trap on s390x: a jump into its own second halfword, 0x0001,
        # which is no instruction.
        return mnemonic == "j" and raw == bytes.fromhex("a7f40001")

    def call(self, mnemonic, operands, address):
        if mnemonic == "basr":
            return -1
        return super().call(mnemonic, operands, address)

    def branch(self, mnemonic, operands, address):
        if re.fullmatch(r"b[a-z]*r", mnemonic) and not mnemonic.startswith("bras"):
            return mnemonic != "br", -1
        return super().branch(mnemonic, operands, address)


class Mips(Risc):
    comment = ("#",)
    number_reg = "v0"
    arg_reg = callee_arg_reg = "a0"
    syscall_text = ("syscall",)
    trap_text = ("teq zero, zero", "teq zero, zero, 0x7", "break", "break 0x7")
    imm_pattern = ((r"li", 0, 1), (r"addiu|daddiu|ori", 0, 2))
    copy_pattern = ((r"move", 0, 1),)
    call_pattern = r"jal|jalr|bal|balc|jialc"
    branch_pattern = r"b|bc|j|jr|jrc|jic|b(eq|ne|lt|ge|le|gt)[a-z]*"
    unconditional = ("b", "bc", "j", "jr", "jrc", "jic")
    return_pattern = r"jrc? ra"
    no_destination = re.compile(r"^(s[bhwd]|sw[lr]|sd[lr]|b|j|teq|tne|syscall|break|nop|sync)")
    # Compact branches (release 6, and jic, jialc) have no delay slot.
    delayed = re.compile(r"^(j|jal|jalr|jr|b|bal|beq|bne|beqz|bnez|bgez|bgtz|blez|bltz|bgezal|bltzal)$")

    def immediate(self, mnemonic, operands):
        if mnemonic == "move" and len(operands) == 2 and operands[1] == "zero":
            return self.normal(operands[0]), 0
        return super().immediate(mnemonic, operands)

    def copy(self, mnemonic, operands):
        if mnemonic == "move" and len(operands) == 2 and operands[1] == "zero":
            return None
        return super().copy(mnemonic, operands)

    def call(self, mnemonic, operands, address):
        if mnemonic in ("jalr", "jialc"):
            return -1
        return super().call(mnemonic, operands, address)

    def branch(self, mnemonic, operands, address):
        if mnemonic in ("jr", "jrc", "jic"):
            return False, -1
        return super().branch(mnemonic, operands, address)


class Sparc(Arch):
    comment = ("!",)
    number_reg = "%g1"
    arg_reg = "%o0"
    callee_arg_reg = "%i0"
    destination = "last"
    no_destination = re.compile(r"^(st|cmp|btst|tst|b|call|ret|jmp|ta|t[a-z]+|nop|save|restore|wr)")
    delayed = re.compile(r"^(b[a-z]*|br[a-z]*|call|jmpl|ret|retl|jmp|fb[a-z]*)(,a)?(,p[tn])?$")

    def __init__(self, trap_numbers):
        self.trap_numbers = trap_numbers

    def syscall(self, mnemonic, operands):
        return mnemonic == "ta" and operands and operands[0] in self.trap_numbers

    def trap(self, mnemonic, operands, address, raw):
        return mnemonic == "ta" and operands == ["5"]

    def immediate(self, mnemonic, operands):
        if mnemonic == "mov" and len(operands) == 2 and not operands[0].startswith("%"):
            return operands[1], number(operands[0])
        if mnemonic == "clr" and len(operands) == 1:
            return operands[0], 0
        return None

    def copy(self, mnemonic, operands):
        if mnemonic == "mov" and len(operands) == 2 and operands[0].startswith("%"):
            return operands[1], operands[0]
        return None

    def call(self, mnemonic, operands, address):
        if mnemonic == "call":
            return number(operands[0], 16) if re.fullmatch(r"0x[0-9a-f]+", operands[0]) else -1
        if mnemonic == "jmpl":
            return -1
        return None

    def branch(self, mnemonic, operands, address):
        base = mnemonic.split(",")[0]
        if base in ("ret", "retl", "jmp"):
            return None
        if re.fullmatch(r"b[a-z]*|br[a-z]*|fb[a-z]*", base):
            target = operands[-1] if operands else ""
            found = number(target, 16) if re.fullmatch(r"0x[0-9a-f]+", target) else -1
            return base not in ("b", "ba"), found
        return None

    def returns(self, mnemonic, operands):
        return mnemonic.split(",")[0] in ("ret", "retl", "jmp")


class Alpha(Arch):
    comment = ("#",)
    number_reg = "v0"
    arg_reg = callee_arg_reg = "a0"
    destination = "last"
    no_destination = re.compile(r"^(st|b|cmp|call|ret|jmp|jsr|unop|nop|bugchk|callsys|trapb)")

    def syscall(self, mnemonic, operands):
        return mnemonic == "callsys"

    def trap(self, mnemonic, operands, address, raw):
        return mnemonic in ("bugchk", "gentrap")

    def immediate(self, mnemonic, operands):
        if mnemonic == "lda" and len(operands) == 2 and "(" not in operands[1]:
            return operands[0], number(operands[1])
        if mnemonic == "mov" and len(operands) == 2 and number(operands[0]) is not None:
            return operands[1], number(operands[0])
        if mnemonic == "clr" and len(operands) == 1:
            return operands[0], 0
        return None

    def copy(self, mnemonic, operands):
        if mnemonic == "mov" and len(operands) == 2 and number(operands[0]) is None:
            return operands[1], operands[0]
        return None

    def writes(self, mnemonic, operands):
        if mnemonic in ("lda", "ldah") and operands:
            return operands[0]
        return super().writes(mnemonic, operands)

    def call(self, mnemonic, operands, address):
        if mnemonic == "bsr":
            return number(operands[-1], 16)
        if mnemonic == "jsr":
            return -1
        return None

    def branch(self, mnemonic, operands, address):
        if re.fullmatch(r"br|b[a-z]+", mnemonic) and mnemonic != "bsr":
            found = number(operands[-1], 16) if operands else None
            return mnemonic != "br", found if found is not None else -1
        if mnemonic == "jmp":
            return False, -1
        return None

    def returns(self, mnemonic, operands):
        return mnemonic == "ret"


class Hppa(Arch):
    number_reg = "r20"
    arg_reg = callee_arg_reg = "r26"
    destination = "last"
    no_destination = re.compile(r"^(st|cmp|b|be|bv|add[a-z]*b|movb|nop|fst|fdc|fic)")
    delayed = re.compile(r"^(b|be|bv|bl|ble|cmpib|cmpb|movb|movib|addib|addb|bb)(,.*)?$")

    def syscall(self, mnemonic, operands):
        return mnemonic == "be,l" and operands[:1] == ["100(sr2,r0)"]

    def trap(self, mnemonic, operands, address, raw):
        # GCC's trap on hppa: an add of 1 to r0 that traps where the sum is
        # not 0, always (a conditional trap).
        return mnemonic == "addi,tc,<>" and operands == ["1", "r0", "r0"]

    def immediate(self, mnemonic, operands):
        if mnemonic == "ldi" and len(operands) == 2:
            return operands[1], number(operands[0], 16)
        return None

    def copy(self, mnemonic, operands):
        if mnemonic == "copy" and len(operands) == 2:
            return operands[1], operands[0]
        return None

    def call(self, mnemonic, operands, address):
        if mnemonic == "b,l" and operands[-1] == "rp":
            return number(operands[0], 16)
        return None

    def branch(self, mnemonic, operands, address):
        if mnemonic.startswith("b,l") and operands[-1] == "r0":
            return False, number(operands[0], 16)
        if mnemonic.split(",")[0] in ("cmpib", "cmpb", "movb", "movib", "addib", "addb", "bb"):
            return True, number(operands[-1], 16)
        if mnemonic.split(",")[0] == "bv":
            return False, -1
        return None

    def returns(self, mnemonic, operands):
        return mnemonic.split(",")[0] == "bv" and operands[-1] == "r0(rp)"


class M68k(Arch):
    number_reg = "%d0"
    arg_reg = callee_arg_reg = None
    destination = "last"
    no_destination = re.compile(r"^(tst|cmp|b|j|trap|rts|nop|pea|link|unlk|movem)")

    def syscall(self, mnemonic, operands):
        return mnemonic == "trap" and operands == ["#0"]

    def trap(self, mnemonic, operands, address, raw):
        return mnemonic == "trap" and operands == ["#7"]

    def immediate(self, mnemonic, operands):
        if mnemonic in ("moveq", "movel", "movew", "moveb") and len(operands) == 2 and operands[0].startswith("#"):
            return operands[1], number(operands[0])
        if mnemonic == "clrl" and len(operands) == 1:
            return operands[0], 0
        return None

    def copy(self, mnemonic, operands):
        if mnemonic == "movel" and len(operands) == 2 and re.fullmatch(r"%[ad]\d", operands[0]):
            return operands[1], operands[0]
        return None

    def call(self, mnemonic, operands, address):
        if mnemonic in ("jsr", "bsrl", "bsrw", "bsrs"):
            return number(operands[0], 16) if re.fullmatch(r"0x[0-9a-f]+", operands[0]) else -1
        return None

    def branch(self, mnemonic, operands, address):
        if mnemonic in ("jmp",):
            return False, number(operands[0], 16) if re.fullmatch(r"0x[0-9a-f]+", operands[0]) else -1
        if re.fullmatch(r"b[a-z]{2}[swl]?|bra[swl]?", mnemonic) and not mnemonic.startswith("bsr"):
            return not mnemonic.startswith("bra"), number(operands[-1], 16)
        return None

    def returns(self, mnemonic, operands):
        return mnemonic in ("rts", "rte")


class Sh(Arch):
    comment = ("!",)
    number_reg = "r3"
    arg_reg = callee_arg_reg = "r4"
    destination = "last"
    no_destination = re.compile(r"^(cmp|tst|b|j|trapa|rts|nop|\.word|sts\.l|mov\.[bwl]$)")
    delayed = re.compile(r"^(bra|braf|bsr|bsrf|jmp|jsr|rts|rte|bt\.s|bf\.s|bt/s|bf/s)$")

    def syscall(self, mnemonic, operands):
        return mnemonic == "trapa"

    def trap(self, mnemonic, operands, address, raw):
        return mnemonic == ".word" and operands == ["0xfffd"]

    def immediate(self, mnemonic, operands):
        if mnemonic == "mov" and len(operands) == 2 and operands[0].startswith("#"):
            return operands[1], number(operands[0])
        return None

    def copy(self, mnemonic, operands):
        if mnemonic == "mov" and len(operands) == 2 and re.fullmatch(r"r\d+", operands[0]):
            return operands[1], operands[0]
        return None

    def writes(self, mnemonic, operands):
        if mnemonic in ("mov.l", "mov.w", "mov.b") and operands and re.fullmatch(r"r\d+", operands[-1]):
            return operands[-1]
        return super().writes(mnemonic, operands)

    def call(self, mnemonic, operands, address):
        if mnemonic in ("jsr", "bsrf"):
            return -1
        if mnemonic == "bsr":
            return number(operands[0], 16)
        return None

    def branch(self, mnemonic, operands, address):
        if mnemonic in ("bra", "bt", "bf", "bt.s", "bf.s", "bt/s", "bf/s"):
            return mnemonic != "bra", number(operands[0], 16)
        if mnemonic in ("jmp", "braf"):
            return False, -1
        return None

    def returns(self, mnemonic, operands):
        return mnemonic in ("rts", "rte")


class Xtensa(Risc):
    comment = ("#",)
    number_reg = "a2"
    arg_reg = callee_arg_reg = "a2"
    syscall_text = ("syscall",)
    trap_text = ("break 1, 15", "ill", "ill.n")
    imm_pattern = ((r"movi(\.n)?", 0, 1),)
    copy_pattern = ((r"mov(\.n)?", 0, 1),)
    call_pattern = r"call0|callx0"
    branch_pattern = r"j|jx|b[a-z]+(\.n)?"
    unconditional = ("j", "jx")
    return_pattern = r"ret(\.n)?"
    no_destination = re.compile(r"^(s8i|s16i|s32i|b|j|call|ret|syscall|break|ill|nop|memw|wsr)")

    def call(self, mnemonic, operands, address):
        if mnemonic == "callx0":
            return -1
        return super().call(mnemonic, operands, address)

    def branch(self, mnemonic, operands, address):
        if mnemonic == "jx":
            return False, -1
        if mnemonic in ("break",):
            return None
        return super().branch(mnemonic, operands, address)


class Hexagon(Arch):
    """Hexagon, a packet at a time: what a packet's instructions write is
    seen by the packets after it."""

    number_reg = "r6"
    arg_reg = callee_arg_reg = "r0"

    def parts(self, text):
        return [part.strip() for part in text.strip().strip("{}").split(";") if part.strip()]

    def syscall(self, mnemonic, operands):
        return "trap0(#0x1)" in self.parts(mnemonic)

    def trap(self, mnemonic, operands, address, raw):
        # clang's trap: an eight-byte load from an address that is not a
        # multiple of eight, and not mapped.
        return any(re.fullmatch(r"r\d+:\d+ = memd\(##0xbadc0fee\)", part) for part in self.parts(mnemonic))

    def assignments(self, mnemonic):
        for part in self.parts(mnemonic):
            match = re.fullmatch(r"(r\d+) = (#-?(?:0x)?[0-9a-f]+|r\d+)", part)
            if match:
                yield match.group(1), match.group(2)
            else:
                match = re.fullmatch(r"(?:if \(.*\) )?(r\d+(?::\d+)?) = .*", part)
                if match:
                    for register in match.group(1).split(":"):
                        yield (register if register.startswith("r") else "r" + register), None

    def call(self, mnemonic, operands, address):
        for part in self.parts(mnemonic):
            match = re.fullmatch(r"(?:if \(.*\) )?call (0x[0-9a-f]+)", part)
            if match:
                return int(match.group(1), 16)
            if re.fullmatch(r"(?:if \(.*\) )?callr r\d+", part):
                return -1
        return None

    def branch(self, mnemonic, operands, address):
        for part in self.parts(mnemonic):
            match = re.fullmatch(r"(if \(.*\) )?jump(?::[a-z]+)? (0x[0-9a-f]+)", part)
            if match:
                return bool(match.group(1)), int(match.group(2), 16)
            if re.fullmatch(r"(?:if \(.*\) )?jumpr r\d+", part):
                return True, -1
        return None

    def returns(self, mnemonic, operands):
        return any("dealloc_return" in part or part == "jumpr r31" for part in self.parts(mnemonic))


# Each ABI: its architecture, as objdump prints it, and its __NR_exit (the
# kernel's asm/unistd.h for the ABI: 60 on x86-64 and x32's with its bit,
# 93 in the generic table of arm64, RISC-V, LoongArch and Hexagon, 4001,
# 5058 and 6058 on MIPS o32, n64 and n32, 118 on xtensa, 1 elsewhere).
def abi(machine, elf_class, flags):
    if machine == EM_X86_64:
        return (X86("syscall", "ax", "di"), 60) if elf_class == 64 else (X86("syscall", "ax", "di"), 0x40000000 | 60)
    table = {
        EM_386: (lambda: X86("int $0x80", "ax", None), 1),
        EM_ARM: (Arm, 1),
        EM_AARCH64: (AArch64, 93),
        EM_RISCV: (RiscV, 93),
        EM_LOONGARCH: (LoongArch, 93),
        EM_HEXAGON: (Hexagon, 93),
        EM_PPC: (PowerPC, 1),
        EM_PPC64: (PowerPC, 1),
        EM_S390: (S390, 1),
        EM_SPARC: (lambda: Sparc(("0x10",)), 1),
        EM_SPARC32PLUS: (lambda: Sparc(("0x10",)), 1),
        EM_SPARCV9: (lambda: Sparc(("0x6d",)), 1),
        EM_ALPHA: (Alpha, 1),
        EM_PARISC: (Hppa, 1),
        EM_M68K: (M68k, 1),
        EM_SH: (Sh, 1),
        EM_XTENSA: (Xtensa, 118),
    }
    if machine == EM_MIPS:
        return Mips(), 5058 if elf_class == 64 else 6058 if flags & EF_MIPS_ABI2 else 4001
    if machine not in table:
        return None, None
    make, exit_number = table[machine]
    return make(), exit_number


def read_header(path):
    try:
        with open(path, "rb") as file:
            data = file.read()
    except OSError as error:
        sys.exit(f"FAIL: {path}: {error.strerror}")
    if data[:4] != b"\x7fELF" or data[4] not in (1, 2) or data[5] not in (1, 2):
        sys.exit(f"FAIL: {path}: not an ELF file")
    order = "little" if data[5] == 1 else "big"
    flags_at = 36 if data[4] == 1 else 48
    return (int.from_bytes(data[18:20], order), 32 if data[4] == 1 else 64,
            int.from_bytes(data[flags_at:flags_at + 4], order))


LINE = re.compile(r"^\s*([0-9a-f]+):(.*)$")


def disassemble(objdump, path, arch):
    """The instructions in address order, as (address, raw bytes, mnemonic,
    operands, text)."""
    listing = subprocess.run([objdump, "-d", "-z", path], capture_output=True, text=True, check=False)
    if listing.returncode != 0 or "file format" not in listing.stdout:
        unavailable(f"{objdump} cannot read {path} ({listing.stderr.strip()})")
    instructions = []
    for line in listing.stdout.splitlines():
        match = LINE.match(line)
        if not match:
            continue
        chunks = match.group(2).split("\t")
        while chunks and not chunks[0].strip():
            chunks.pop(0)
        if not chunks:
            continue
        raw = bytes.fromhex(chunks[0].replace(" ", ""))
        text = " ".join(chunk.strip() for chunk in chunks[1:]).strip()
        if isinstance(arch, Hexagon):
            text = re.sub(r"^[0-9a-f]{8}\s*", "", text)
        address = int(match.group(1), 16)
        if not text:
            # The rest of the bytes of the instruction before.
            if instructions:
                instructions[-1][1] += raw
            continue
        for marker in arch.comment:
            text = text.split(marker)[0]
        text = re.sub(r"\s*<[^>]*>\s*$", "", text)
        text = re.sub(r"\s+", " ", text).strip()
        if isinstance(arch, Hexagon):
            instructions.append([address, raw, text, [], text])
            continue
        mnemonic, _, rest = text.partition(" ")
        operands = split_operands(rest)
        instructions.append([address, raw, mnemonic, operands, text])
    return [tuple(instruction) for instruction in merge_packets(instructions, arch)]


def split_operands(text):
    operands, depth, current = [], 0, ""
    for c in text:
        if c in "([{":
            depth += 1
        elif c in ")]}":
            depth -= 1
        if c == "," and depth == 0:
            operands.append(current.strip())
            current = ""
        else:
            current += c
    if current.strip():
        operands.append(current.strip())
    return operands


def merge_packets(instructions, arch):
    """Hexagon's lines joined into packets, from { to }; anything else as
    it is."""
    if not isinstance(arch, Hexagon):
        return instructions
    packets, current = [], None
    for address, raw, text, _, _ in instructions:
        if current is None:
            current = [address, raw, text, [], text]
        else:
            current[1] += raw
            current[2] += "; " + text
            current[4] = current[2]
        if text.rstrip().endswith("}") or not text.lstrip().startswith("{") and current[2] == text:
            current[2] = current[2].replace("{", "").replace("}", "")
            current[4] = "{ " + current[2].strip() + " }"
            packets.append(current)
            current = None
    if current is not None:
        packets.append(current)
    return packets


class Code:
    def __init__(self, instructions, arch):
        self.arch = arch
        self.list = instructions
        self.at = {instruction[0]: index for index, instruction in enumerate(instructions)}
        self.targets = set()
        for address, _, mnemonic, operands, _ in instructions:
            for found in (arch.call(mnemonic, operands, address), (arch.branch(mnemonic, operands, address) or (0, None))[1]):
                if found is not None and found >= 0:
                    self.targets.add(found)

    def delay(self, index):
        mnemonic = self.list[index][2]
        return 1 if self.arch.delayed.match(mnemonic) else 0

    def control(self, index):
        address, _, mnemonic, operands, _ = self.list[index]
        arch = self.arch
        return (arch.syscall(mnemonic, operands) or arch.call(mnemonic, operands, address) is not None
                or arch.branch(mnemonic, operands, address) is not None or arch.returns(mnemonic, operands))


def apply_writes(arch, known, mnemonic, operands):
    """What an instruction does to the registers the check follows."""
    if isinstance(arch, Hexagon):
        for register, value in list(arch.assignments(mnemonic)):
            if value is None:
                known.pop(register, None)
            elif value.startswith("#"):
                known[register] = number(value)
            else:
                known[register] = known.get(value)
        return
    immediate = arch.immediate(mnemonic, operands)
    if immediate and immediate[1] is not None:
        known[immediate[0]] = immediate[1]
        return
    copy = arch.copy(mnemonic, operands)
    if copy:
        value = known.get(copy[1], ("argument", copy[1]) if copy[1] == arch.callee_arg_reg else None)
        known[copy[0]] = value
        return
    written = arch.writes(mnemonic, operands)
    if written:
        known.pop(written, None)


def wrapper(code, target):
    """Whether the function at `target` makes a system call whose number is
    its first argument, in the straight line from its entry."""
    arch = code.arch
    index = code.at.get(target)
    if index is None or arch.number_reg is None:
        return False
    known = {}
    for step in range(12):
        if index + step >= len(code.list):
            return False
        _, _, mnemonic, operands, _ = code.list[index + step]
        if arch.syscall(mnemonic, operands):
            return known.get(arch.number_reg) in (("argument", arch.callee_arg_reg), ("argument", arch.arg_reg))
        if code.control(index + step):
            return False
        if isinstance(arch, Sparc) and mnemonic == "save":
            continue
        if arch.copy(mnemonic, operands) and arch.copy(mnemonic, operands)[1] in (arch.callee_arg_reg, arch.arg_reg):
            known[arch.copy(mnemonic, operands)[0]] = ("argument", arch.callee_arg_reg)
            continue
        apply_writes(arch, known, mnemonic, operands)
    return False


def exit_calls(code, exit_number):
    """The exit calls: for each, the index of its instruction and of the
    first instruction after it (and its delay slot)."""
    arch = code.arch
    found = []
    known = {}
    index = 0
    while index < len(code.list):
        address, _, mnemonic, operands, _ = code.list[index]
        if address in code.targets:
            known = {}
        delay = code.delay(index)
        after = index + 1 + delay
        if arch.syscall(mnemonic, operands) or arch.call(mnemonic, operands, address) is not None:
            state = dict(known)
            if delay and index + 1 < len(code.list):
                slot = code.list[index + 1]
                apply_writes(arch, state, slot[2], slot[3])
            if arch.syscall(mnemonic, operands):
                is_exit = state.get(arch.number_reg) == exit_number
            else:
                target = arch.call(mnemonic, operands, address)
                is_exit = (arch.arg_reg is not None and state.get(arch.arg_reg) == exit_number
                           and target >= 0 and wrapper(code, target))
            if is_exit:
                found.append((index, after))
            known = {}
            index = after
            continue
        if code.control(index):
            known = {}
            index = after
            continue
        apply_writes(arch, known, mnemonic, operands)
        index += 1
    return found


def follow(code, start, exit_index):
    """Every path from `start`, the return of the exit call at
    `exit_index`, to the trap: None where each reaches it, or what one
    runs into instead."""
    arch = code.arch
    exit_address = code.list[exit_index][0]
    pending = [(start, [])]
    seen = set()
    while pending:
        index, path = pending.pop()
        if index in seen:
            continue
        seen.add(index)
        if index >= len(code.list):
            return "the end of the code", path
        address, raw, mnemonic, operands, text = code.list[index]
        if arch.trap(mnemonic, operands, address, raw):
            continue
        if len(path) >= 12:
            return "no trap within 12 instructions", path
        here = path + [f"{address:#x}: {text}"]
        delay = code.delay(index)
        if arch.syscall(mnemonic, operands):
            return f"a system call, {text} at {address:#x}", path
        if arch.call(mnemonic, operands, address) is not None:
            return f"a call, {text} at {address:#x}", path
        if arch.returns(mnemonic, operands):
            return f"a return, {text} at {address:#x}", path
        jump = arch.branch(mnemonic, operands, address)
        slot = []
        if delay and index + 1 < len(code.list):
            slot_instruction = code.list[index + 1]
            if code.control(index + 1):
                return f"a control transfer in a delay slot, {slot_instruction[4]}", here
            slot = [f"{slot_instruction[0]:#x}: {slot_instruction[4]}"]
        if jump is not None:
            conditional, target = jump
            if target is None or target < 0 or target not in code.at:
                return f"a jump the check cannot follow, {text} at {address:#x}", path
            if target <= exit_address:
                return f"a branch back, {text} at {address:#x}", path
            pending.append((code.at[target], here + slot))
            if conditional:
                pending.append((index + 1 + delay, here + slot))
            continue
        pending.append((index + 1, here))
    return None


def sparc_replays(code):
    """On SPARC, each trap of a system call whose instruction before does
    not set g1 to the number from an immediate or a register the kernel
    keeps."""
    faults = []
    for index, (address, _, mnemonic, operands, text) in enumerate(code.list):
        if not code.arch.syscall(mnemonic, operands):
            continue
        before = code.list[index - 1] if index > 0 else None
        ok = (before is not None and before[2] == "mov" and len(before[3]) == 2 and before[3][1] == "%g1"
              and before[3][0] not in ("%g1", "%g6") and before[0] + 4 == address)
        if not ok:
            what = f"{before[0]:#x}: {before[4]}" if before else "nothing"
            faults.append(f"{address:#x}: {text}: the instruction before it, which the kernel "
                          f"replays, is {what}, not a mov of the call's number into %g1")
    return faults


def check(path, objdump):
    machine, elf_class, flags = read_header(path)
    arch, exit_number = abi(machine, elf_class, flags)
    if arch is None:
        sys.exit(f"FAIL: {path}: machine {machine} is not one this check knows")
    code = Code(disassemble(objdump, path, arch), arch)
    faults = []
    calls = exit_calls(code, exit_number)
    if not calls:
        faults.append(f"no exit call (number {exit_number}) is found, so none can be checked")
    for exit_index, after in calls:
        ran_into = follow(code, after, exit_index)
        if ran_into is not None:
            what, path_taken = ran_into
            between = "; ".join(path_taken) or "nothing"
            address, _, _, _, text = code.list[exit_index]
            faults.append(f"{address:#x}: {text}, an exit call, is not followed by the trap: it runs "
                          f"on into {what} (between them: {between})")
    if isinstance(arch, Sparc):
        faults += sparc_replays(code)
    return faults, len(calls)


def main():
    check_files(__doc__.split("\n\n")[1], check,
                lambda count: f"each of its {count} exit calls is followed by the trap")


if __name__ == "__main__":
    main()
