#!/usr/bin/env python3
"""Runs a command in a pseudo-terminal of 80 x 25 and joins it to this
process's standard input and output: what arrives on stdin is typed into the
terminal, what the program writes comes out on stdout. The web terminal's
server starts one per connection; standard library only, so nothing native
has to be built for the benchmark.

Usage: pty_bridge.py COMMAND [ARGUMENT...]
"""
import fcntl
import os
import pty
import select
import signal
import struct
import sys
import termios

ROWS, COLUMNS = 25, 80
CHUNK = 65536


def write_all(fd, data):
    while data:
        data = data[os.write(fd, data):]


def main():
    pid, master = pty.fork()
    if pid == 0:
        os.execvp(sys.argv[1], sys.argv[1:])
    fcntl.ioctl(master, termios.TIOCSWINSZ, struct.pack("HHHH", ROWS, COLUMNS, 0, 0))
    stdin, stdout = sys.stdin.fileno(), sys.stdout.fileno()
    sources = [master, stdin]
    try:
        while sources:
            ready, _, _ = select.select(sources, [], [])
            if master in ready:
                try:
                    data = os.read(master, CHUNK)
                except OSError:  # the program closed the terminal: it ended
                    data = b""
                if not data:
                    break
                write_all(stdout, data)
            if stdin in ready:
                data = os.read(stdin, CHUNK)
                if data:
                    write_all(master, data)
                else:  # the connection closed: hang the terminal up
                    sources.remove(stdin)
                    os.kill(pid, signal.SIGHUP)
    finally:
        os.close(master)
        _, status = os.waitpid(pid, 0)
    sys.exit(os.waitstatus_to_exitcode(status) if hasattr(os, "waitstatus_to_exitcode") else 0)


if __name__ == "__main__":
    main()
