"""What the checks of an executable's disassembly share (superh/t_bit.py and
calls/call_sites.py): finding the compiler's own objdump, skipping where a
tool is missing, and checking each file named on the command line."""

import os
import shutil
import subprocess
import sys


def unavailable(message):
    """Skips the check (exit 77, the suite's convention), or fails it under
    GREET_REQUIRE_TOOLS=1."""
    if os.environ.get("GREET_REQUIRE_TOOLS") == "1":
        sys.exit(f"FAIL: {message} (GREET_REQUIRE_TOOLS=1: nothing may skip)")
    print(f"SKIPPED: {message}")
    sys.exit(77)


def objdump_for(compiler):
    """The compiler's own objdump: llvm-objdump for clang, or, where clang's
    is not installed, the objdump it names (which must then read the file);
    objdump for GCC."""
    if shutil.which(compiler) is None:
        unavailable(f"{compiler} is not installed")
    version = subprocess.run([compiler, "--version"], capture_output=True, text=True,
                             check=False).stdout
    tools = ("llvm-objdump", "objdump") if "clang" in version else ("objdump",)
    names = []
    for tool in tools:
        name = subprocess.run([compiler, f"-print-prog-name={tool}"], capture_output=True,
                              text=True, check=False).stdout.strip()
        path = shutil.which(name) if name else None
        if path is not None:
            return path
        names.append(name or "nothing")
    unavailable(f"{compiler} names no {' or '.join(tools)} ({', '.join(names)})")


def check_files(usage, check, passed):
    """Runs check(path, objdump), which gives its faults and a count, on each
    file after the compiler on the command line; prints each fault, or
    passed(count) for a file that has none, and fails if any file had one."""
    if len(sys.argv) < 3:
        sys.exit(usage)
    objdump = objdump_for(sys.argv[1])
    failed = False
    for path in sys.argv[2:]:
        faults, count = check(path, objdump)
        for fault in faults:
            print(f"FAIL: {path}: {fault}")
        if faults:
            failed = True
        else:
            print(f"{path}: {passed(count)}")
    sys.exit(1 if failed else 0)
