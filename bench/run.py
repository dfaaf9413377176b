#!/usr/bin/env python3
"""Measures greet against the physical limit and the programs users would run
instead, and prints a Markdown table of the figures.

Every figure comes from a well-known tool: hyperfine for wall and processor
time, perf (or the tracing probe, where perf cannot count) for page faults,
the probe for peak resident memory, strace for system calls and callgrind
for user-mode instructions.

Wall time on a shared machine drifts by more than the difference between the
programs, so it is taken in many short rounds that each time every program,
in an order that rotates from round to round, and each program's ratio to the
limit is the median of its per-round ratios. Everything runs on one processor,
so that no run pays for moving to another.
"""

import argparse
import datetime
import json
import os
import platform
import re
import shlex
import shutil
import statistics
import subprocess
import sys
import tempfile

# The platforms' records, read by name; the reader leaves no compiled copy.
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "platforms"))
import records  # noqa: E402

# Runs per round and program, warm-up runs before them, and the runs that
# page faults and memory are counted over.
FULL = {"rounds": 40, "runs": 50, "warmup": 20, "counted_runs": 200}
QUICK = {"rounds": 2, "runs": 10, "warmup": 3, "counted_runs": 5}


def parse_arguments():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--quick", action="store_true", help="few runs: proves the benchmark works")
    parser.add_argument("--json", required=True, help="where to write the raw figures")
    parser.add_argument("--probe", required=True, help="the page-fault and memory probe")
    parser.add_argument("--platform", action="append", default=[],
                        help="NAME=PATH of each platform's greet, to count the instructions it "
                             "executes under its record's qemu and model")
    parser.add_argument("programs", nargs="+", help="NAME=PATH of each program built for the benchmark")
    return parser.parse_args()


def programs_to_measure(built):
    """The built programs, then what the machine itself offers."""
    programs = []
    for item in built:
        name, path = item.split("=", 1)
        programs.append({"name": name, "command": [path], "file": path})
    echo = shutil.which("echo", path="/bin:/usr/bin")
    if echo:
        programs.append({"name": "/bin/echo", "command": [echo, "Hello, World!"], "file": echo})
    busybox = shutil.which("busybox")
    if busybox:
        programs.append({"name": "busybox echo", "command": [busybox, "echo", "Hello, World!"], "file": busybox})
    return programs


def wall_times(programs, settings):
    """Runs hyperfine once per round over every program, rotating the order."""
    for program in programs:
        program["rounds"] = []
    count = len(programs)
    for round_index in range(settings["rounds"]):
        order = [programs[(round_index + k) % count] for k in range(count)]
        with tempfile.NamedTemporaryFile(suffix=".json") as export:
            subprocess.run(
                ["hyperfine", "-N", "--style", "none", "--output", "null",
                 "--warmup", str(settings["warmup"]), "--runs", str(settings["runs"]),
                 "--export-json", export.name]
                + [shlex.join(p["command"]) for p in order],
                check=True, stdout=subprocess.DEVNULL)
            results = json.load(open(export.name))["results"]
        for program, result in zip(order, results):
            program["rounds"].append({
                "median": result["median"],
                "user": result["user"],
                "system": result["system"],
                "times": result["times"],
            })


def perf_page_faults(command):
    """Page faults of one run as perf counts them, from execve to exit, or None."""
    result = subprocess.run(["perf", "stat", "-x,", "-e", "page-faults", "--"] + command,
                            stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
    for line in result.stderr.splitlines():
        fields = line.split(",")
        if len(fields) > 2 and fields[2] == "page-faults" and fields[0].isdigit():
            return int(fields[0])
    return None


def page_faults(program, settings, probe):
    """Minor page faults per run, the median of many: the count varies by one
    or so from run to run, with where the kernel happens to place the stack."""
    if shutil.which("perf") and perf_page_faults(program["command"]) is not None:
        samples = [perf_page_faults(program["command"]) for _ in range(settings["counted_runs"])]
        return statistics.median(samples), statistics.mean(samples), "perf"
    samples = [s[0] for s in probe_samples(program, settings, probe)]
    return statistics.median(samples), statistics.mean(samples), "probe"


def probe_samples(program, settings, probe):
    output = subprocess.run([probe, str(settings["counted_runs"])] + program["command"],
                            check=True, capture_output=True, text=True).stdout
    return [tuple(int(x) for x in line.split()) for line in output.splitlines()]


def system_calls(program):
    """System calls made, execve included, as strace logs them."""
    if not shutil.which("strace"):
        return None
    with tempfile.NamedTemporaryFile(mode="r") as log:
        subprocess.run(["strace", "-f", "-qq", "-o", log.name] + program["command"],
                       check=True, stdout=subprocess.DEVNULL)
        lines = log.read().splitlines()
    return sum(1 for line in lines if not re.match(r"(\d+ +)?(\+\+\+|---)", line))


def user_instructions(program):
    """Instructions executed in user mode, counted by callgrind: exactly repeatable."""
    if not shutil.which("valgrind"):
        return None
    result = subprocess.run(
        ["valgrind", "--tool=callgrind", "--callgrind-out-file=/dev/null"] + program["command"],
        stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
    found = re.search(r"Collected : (\d+)", result.stderr)
    return int(found.group(1)) if found else None


def emulated_instructions(qemu, cpu, path):
    """Instructions executed from the first to the last, counted under qemu:
    with -singlestep every translation block is one instruction, and
    -d exec,nochain logs one line each time a block runs."""
    with tempfile.NamedTemporaryFile(mode="r") as log:
        subprocess.run([qemu, "-cpu", cpu, "-singlestep", "-d", "exec,nochain", "-D", log.name, path],
                       check=True, stdout=subprocess.DEVNULL)
        return sum(1 for line in log if line.startswith("Trace "))


def platforms_measured(descriptions):
    by_name = {record["name"]: record for record in records.platforms()}
    platforms = []
    for description in descriptions:
        name, path = description.split("=", 1)
        record = by_name[name]
        cpu = record.get("cpu", "")
        found = shutil.which(record["emulator"]) if "emulator" in record else None
        platforms.append({
            "name": name, "oci": record["oci"], "cpu": cpu.split(",")[0] or "-",
            "size_bytes": os.stat(path).st_size,
            "instructions": emulated_instructions(found, cpu, path) if found else None,
        })
    return platforms


def platform_table(platforms):
    rows = [
        "| platform | OCI platform | tested on (qemu -cpu) | size (bytes) | instructions executed |",
        "| --- | --- | --- | ---: | ---: |",
    ]
    for p in platforms:
        rows.append(f"| {p['name']} | {p['oci']} | {p['cpu']} | {p['size_bytes']:,} | {optional(p['instructions'])} |")
    return "\n".join(rows)


def cpu_model():
    try:
        with open("/proc/cpuinfo") as info:
            for line in info:
                if line.startswith("model name"):
                    return line.split(":", 1)[1].strip()
    except OSError:
        pass
    return platform.processor() or "unknown"


def summarise(program, limit):
    all_times = [t for r in program["rounds"] for t in r["times"]]
    ratios = [r["median"] / l["median"] for r, l in zip(program["rounds"], limit["rounds"])]
    return {
        "wall_median_ms": statistics.median(all_times) * 1e3,
        "wall_min_ms": min(all_times) * 1e3,
        "wall_max_ms": max(all_times) * 1e3,
        "wall_ratio_to_limit": statistics.median(ratios),
        "round_ratios": ratios,
        "cpu_us_per_run": statistics.mean(r["user"] + r["system"] for r in program["rounds"]) * 1e6,
    }


def optional(value, form="{}"):
    return "n/a" if value is None else form.format(value)


def table(programs):
    rows = [
        "| program | wall median (ms) | min | max | ratio to limit | CPU per run (µs) "
        "| page faults | peak resident (KiB) | system calls | user instructions | size (bytes) |",
        "| --- | ---: | ---: | ---: | ---: | ---: | ---: | ---: | ---: | ---: | ---: |",
    ]
    for p in programs:
        s = p["summary"]
        rows.append(
            f"| {p['name']} | {s['wall_median_ms']:.3f} | {s['wall_min_ms']:.3f} | {s['wall_max_ms']:.3f} "
            f"| {s['wall_ratio_to_limit']:.3f} | {s['cpu_us_per_run']:.0f} "
            f"| {p['page_faults']:g} | {p['peak_resident_kib']:g} "
            f"| {optional(p['system_calls'])} | {optional(p['user_instructions'], '{:,}')} "
            f"| {p['size_bytes']:,} |")
    return "\n".join(rows)


def main():
    arguments = parse_arguments()
    if not shutil.which("hyperfine"):
        sys.exit("run.py: hyperfine is not installed (apt-get install hyperfine)")
    settings = QUICK if arguments.quick else FULL
    processor = sorted(os.sched_getaffinity(0))[-1]
    os.sched_setaffinity(0, {processor})
    programs = programs_to_measure(arguments.programs)
    limit = next(p for p in programs if p["name"] == "limit")

    wall_times(programs, settings)
    for program in programs:
        (program["page_faults"], program["page_faults_mean"],
         program["page_faults_by"]) = page_faults(program, settings, arguments.probe)
        program["peak_resident_kib"] = statistics.median(
            s[1] for s in probe_samples(program, settings, arguments.probe))
        program["system_calls"] = system_calls(program)
        program["user_instructions"] = user_instructions(program)
        program["size_bytes"] = os.stat(program["file"]).st_size
    for program in programs:
        program["summary"] = summarise(program, limit)

    machine = {
        "date": datetime.date.today().isoformat(),
        "cpu": cpu_model(),
        "kernel": platform.release(),
        "cores": os.cpu_count(),
        "mode": "quick" if arguments.quick else "full",
        "pinned_to_processor": processor,
        "settings": settings,
    }
    platforms = platforms_measured(arguments.platform)
    with open(arguments.json, "w") as out:
        json.dump({"machine": machine, "programs": programs, "platforms": platforms}, out, indent=1)

    print(f"{machine['date']}, {machine['cpu']}, Linux {machine['kernel']}, "
          f"{settings['rounds']} rounds of {settings['runs']} runs per program ({machine['mode']})\n")
    print(table(programs))
    if platforms:
        print("\nEvery platform's greet, on the normal path under qemu-user:\n")
        print(platform_table(platforms))
    print(f"\nRaw figures: {arguments.json}")


if __name__ == "__main__":
    main()
