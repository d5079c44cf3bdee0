"""What the benchmarks share."""
import os
import re
import statistics
import subprocess
import sys
import tempfile
from dataclasses import dataclass

RUNS = 5


@dataclass
class Cost:
    seconds: float  # of processor time, which a busy machine disturbs less than the clock
    megabytes: float  # peak resident memory
    status: int = 0  # the status the command ended with


def measured(command, ending=(0,)):
    """One run. GNU time starts the command, since a child of this process would start with its peak memory; the
    processor time, theirs together, comes finer from here. Ends the benchmark unless the command ends with one of
    the statuses in `ending`."""
    with tempfile.NamedTemporaryFile("r") as peak:
        process = subprocess.Popen(["/usr/bin/time", "-q", "-f", "%M", "-o", peak.name, *map(str, command)],
                                   stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
        with process.stderr:
            messages = process.stderr.read().decode(errors="replace")
        _, status, usage = os.wait4(process.pid, 0)
        process.returncode = os.waitstatus_to_exitcode(status)
        if process.returncode not in ending:
            sys.exit(f"{messages}{command[0]} ended with status {process.returncode}")
        return Cost(usage.ru_utime + usage.ru_stime, int(peak.read()) / 1024, process.returncode)


def cost(*command, ending=(0,)):
    """The median of what the command needs in several runs, and the status of the last. Ends the benchmark, with
    its messages, when it ends with a status not in `ending`."""
    runs = [measured(command, ending) for _ in range(RUNS)]
    return Cost(statistics.median(run.seconds for run in runs), statistics.median(run.megabytes for run in runs),
                runs[-1].status)


def instructions(*command):
    """The instructions that the command runs, counted by callgrind."""
    run = subprocess.run(["valgrind", "--tool=callgrind", "--callgrind-out-file=/dev/null", *map(str, command)],
                         stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
    counted = re.search(r"Collected : (\d+)", run.stderr)
    if not counted:
        sys.exit(f"callgrind counted nothing for {command[0]}: {run.stderr[-500:]}")
    return int(counted.group(1))


@dataclass
class Aim:
    """The most that a job may need, as multiples of what it is compared with; None where it has no aim."""
    time: float | None = None
    memory: float | None = None


def shown_as_nothing(seconds):
    """A time that prints as 0.00 s, of which a multiple would tell nothing."""
    return f"{seconds:.2f}" == "0.00"


def aimed(figure, aim, met, label="aim"):
    """A figure with its aim beside it and whether that is met; the figure alone where there is no aim."""
    return f"{figure} ({label} {aim}: {'met' if met else 'not met'})" if aim is not None else figure


def multiple(value, base, most=None, what=""):
    """`value` as a multiple of `base`, of `what`, beside its aim, the most that it may be; none of a time shown as
    0.00 s."""
    if shown_as_nothing(base):
        return f"no ratio{' of' if what else ''}{what} to 0.00 s"
    ratio = value / base
    return aimed(f"{ratio:.2f} x{what}", None if most is None else f"{most:g} x", most is not None and ratio <= most)


def compared(ours, theirs, aim=Aim()):
    """Our time and memory, and each as a multiple of the other program's in the same run, beside its aim."""
    return (f"{ours.seconds:.2f} s and {ours.megabytes:.0f} MB: "
            f"{multiple(ours.seconds, theirs.seconds, aim.time, ' the time')} and "
            f"{multiple(ours.megabytes, theirs.megabytes, aim.memory, ' the memory')} of {theirs.seconds:.2f} s and "
            f"{theirs.megabytes:.0f} MB")


def program():
    """The path of `mapweave`, which is every benchmark's one argument."""
    if len(sys.argv) != 2:
        sys.exit(f"usage: {sys.argv[0]} MAPWEAVE")
    return sys.argv[1]
