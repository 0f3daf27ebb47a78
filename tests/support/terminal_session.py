#!/usr/bin/env python3
"""terminal_session: a program's session as a terminal shows it when its input
is typed one line at a time, each line when the program waits for input.

    python3 tests/support/terminal_session.py PROGRAM < input > session

Runs PROGRAM on a pseudo-terminal (standard input, output and error all on it)
and watches it: each time the program blocks reading standard input, every
byte it wrote so far is taken from the terminal, then the next line of the
input (with its line end) is typed. Once the lines are used up, each further
wait gets an end of file. Writes the session to standard output: the
program's output with each typed line where it was typed.

The terminal is in line mode without echo and without output processing, so
the program reads one line per read as it would from a keyboard, and what it
writes arrives byte for byte (no "\\r" added); the typed lines are put into the
session here rather than echoed. Lines longer than the terminal's line buffer
(4095 bytes) cannot be typed this way. Linux only: a wait for input is seen in
/proc/<pid>/syscall (a read of file descriptor 0), or in /proc/<pid>/wchan,
and the read's return in the count of reads of /proc/<pid>/io.
"""

import os
import platform
import pty
import re
import select
import subprocess
import sys
import termios
import time

# System call numbers of read and readv, by machine.
READS = {"x86_64": {0, 19}, "aarch64": {63, 65}, "i686": {3, 145}, "i386": {3, 145}, "armv7l": {3, 145}}
QUIET = 0.03  # seconds without output after which everything written before a wait has arrived
TIMEOUT = 60.0


def waiting_for_input(pid):
    """Whether the process is blocked reading its standard input."""
    try:
        with open(f"/proc/{pid}/syscall") as f:
            fields = f.read().split()
        if not fields or fields[0] == "running" or len(fields) < 2:
            return False
        return int(fields[0]) in READS.get(platform.machine(), {0}) and int(fields[1], 16) == 0
    except PermissionError:
        with open(f"/proc/{pid}/stat") as f:
            state = f.read().rsplit(")", 1)[1].split()[0]
        with open(f"/proc/{pid}/wchan") as f:
            return state == "S" and "tty_read" in f.read() or False
    except (FileNotFoundError, ProcessLookupError, ValueError):
        return False


def reads_done(pid):
    """How many reads the process has completed (they count once they return)."""
    try:
        with open(f"/proc/{pid}/io") as f:
            return int(re.search(r"^syscr: (\d+)", f.read(), re.M).group(1))
    except (OSError, AttributeError):
        return None


def take(master, timeout):
    """The bytes the program wrote, read until `timeout` seconds pass without any.
    A read of the terminal first moves whatever is still on its way through the
    kernel's buffers, so each look reads before it waits."""
    got = bytearray()
    while True:
        try:
            chunk = os.read(master, 65536)
        except BlockingIOError:
            if not select.select([master], [], [], timeout)[0]:
                break
            continue
        except OSError:  # the program has ended and closed the terminal
            break
        if not chunk:
            break
        got += chunk
    return bytes(got)


def session(program, data):
    lines = re.findall(rb"[^\n]*\n|[^\n]+$", data)
    master, slave = pty.openpty()
    attrs = termios.tcgetattr(slave)
    attrs[0] &= ~(termios.ICRNL | termios.INLCR | termios.IGNCR | termios.IXON | termios.IXOFF | termios.ISTRIP)
    attrs[1] &= ~termios.OPOST
    attrs[3] &= ~(termios.ECHO | termios.ECHONL | termios.ISIG | termios.IEXTEN)
    attrs[3] |= termios.ICANON
    termios.tcsetattr(slave, termios.TCSANOW, attrs)
    eof = attrs[6][termios.VEOF]
    proc = subprocess.Popen([program], stdin=slave, stdout=slave, stderr=slave, start_new_session=True)
    os.close(slave)
    os.set_blocking(master, False)
    out = bytearray()
    deadline = time.monotonic() + TIMEOUT
    try:
        while proc.poll() is None:
            if time.monotonic() > deadline:
                proc.kill()
                sys.exit(f"terminal_session: {program} did not end within {TIMEOUT:.0f} s")
            out += take(master, 0.001)
            if not waiting_for_input(proc.pid):
                continue
            out += take(master, QUIET)
            if proc.poll() is not None or not waiting_for_input(proc.pid):
                continue
            before = reads_done(proc.pid)
            if lines:
                line = lines.pop(0)
                out += line
                os.write(master, line if line.endswith(b"\n") else line + eof)
            else:
                os.write(master, eof)
            # The next look at the process comes once the waiting read has returned.
            while proc.poll() is None and time.monotonic() < deadline:
                done = reads_done(proc.pid)
                if done is None:
                    time.sleep(QUIET)
                    break
                if done > before:
                    break
                time.sleep(0.0005)
        out += take(master, QUIET)
    finally:
        os.close(master)
    return bytes(out)


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    sys.stdout.buffer.write(session(sys.argv[1], sys.stdin.buffer.read()))


if __name__ == "__main__":
    main()
