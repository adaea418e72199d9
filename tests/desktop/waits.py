"""Bounded waiting: every poll and every child process has a deadline."""

import subprocess
import time

COMMAND_TIMEOUT = 10


def wait_until(probe, what, timeout=10.0, interval=0.05):
    """Polls probe() until it gives something true, and returns that."""
    deadline = time.monotonic() + timeout
    while True:
        value = probe()
        if value:
            return value
        if time.monotonic() >= deadline:
            raise AssertionError(f"waited {timeout:g} s for {what}")
        time.sleep(interval)


def run(command, env=None, timeout=COMMAND_TIMEOUT, check=True):
    return subprocess.run(command, env=env, capture_output=True, timeout=timeout, check=check)


def stop_process(process, grace=3.0):
    if process.poll() is None:
        process.terminate()
        try:
            process.wait(grace)
        except subprocess.TimeoutExpired:
            process.kill()
            process.wait(COMMAND_TIMEOUT)
