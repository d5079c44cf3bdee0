"""What the benchmarks share."""
import os
import subprocess
import sys
from dataclasses import dataclass

RUNS = 5


@dataclass
class Cost:
    seconds: float  # of processor time, which a busy machine disturbs less than the clock
    megabytes: float  # peak resident memory


def cost(*command):
    """The least that the command needs in several runs. Ends the benchmark, with its messages, when it fails."""
    usages = []
    for _ in range(RUNS):
        process = subprocess.Popen([str(word) for word in command], stdout=subprocess.DEVNULL,
                                   stderr=subprocess.PIPE)
        with process.stderr:
            messages = process.stderr.read().decode(errors="replace")
        _, status, usage = os.wait4(process.pid, 0)
        process.returncode = os.waitstatus_to_exitcode(status)
        if process.returncode != 0:
            sys.exit(f"{messages}{command[0]} ended with status {process.returncode}")
        usages.append(usage)
    return Cost(min(u.ru_utime + u.ru_stime for u in usages), min(u.ru_maxrss for u in usages) / 1024)


def program():
    """The path of `mapweave`, which is every benchmark's one argument."""
    if len(sys.argv) != 2:
        sys.exit(f"usage: {sys.argv[0]} MAPWEAVE")
    return sys.argv[1]
