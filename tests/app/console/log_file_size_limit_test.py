"""The tool logging a device's flood with a file size limit (RLIMIT_FSIZE) on its process: the
write past the limit fails as on a full disk, so the tool runs on and says the system's reason.

Run inside tests/support/accessibility_session.sh as: log_file_size_limit_test.py TOOL. The
device is a pseudo-terminal made here; the error box is read through AT-SPI.
"""

import errno
import os
import resource
import shutil
import subprocess
import sys
import tempfile
import threading
import tty

# The shared helpers, read without leaving compiled files in the source tree.
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "support"))
from atspi_tree import Atspi, application, find, press, wait_for, walk  # noqa: E402

TOOL = sys.argv[1]
LIMIT = 200_000
failures = []


def check(condition, what):
    print(("ok      " if condition else "FAILED  ") + what, flush=True)
    if not condition:
        failures.append(what)
    return condition


def limited():
    """In the tool's process before it starts: its files may not grow past LIMIT bytes."""
    hard = resource.getrlimit(resource.RLIMIT_FSIZE)[1]
    resource.setrlimit(resource.RLIMIT_FSIZE, (LIMIT, hard))


def flood(master, stop):
    """A device that sends numbered lines as fast as the tool takes them."""
    n = 0
    while not stop.is_set():
        lines = "".join(f"n: {k}\n" for k in range(n, n + 1000)).encode()
        n += 1000
        try:
            os.write(master, lines)
        except OSError:
            return


def end_of(console):
    """The console's last hundred characters: its whole text may be megabytes."""
    count = Atspi.Text.get_character_count(console)
    return Atspi.Text.get_text(console, max(0, count - 100), count)


def alive(tool):
    return tool.poll() is None


work = tempfile.mkdtemp()
master, slave = os.openpty()
tty.setraw(slave)
port = os.ttyname(slave)
log = os.path.join(work, "board.log")
# The system's words for the failure, in the tool's language.
environment = dict(os.environ, LC_ALL="C.UTF-8")
reason = os.strerror(errno.EFBIG)
tool = subprocess.Popen(
    [TOOL, "--log", log, "--port", port, "--run"],
    stdout=subprocess.DEVNULL,
    stderr=subprocess.DEVNULL,
    env=environment,
    preexec_fn=limited,
)
stop = threading.Event()
device = threading.Thread(target=flood, args=(master, stop), daemon=True)
try:
    app = wait_for(lambda: application(tool.pid) or not alive(tool))
    if not check(alive(tool) and app is not None, "the tool is on the accessibility bus"):
        sys.exit(1)
    device.start()

    def message():
        if not alive(tool):
            return "ended"
        for node in walk(app):
            if node.get_name().startswith("Logging stopped"):
                return node.get_name()
        return None

    said = wait_for(message, timeout=60)
    check(alive(tool), f"the tool runs on past the limit (exit status {tool.poll()})")
    check(
        said == f"Logging stopped: could not write to {log}: {reason}",
        f"the box gives the system's reason: {said!r}",
    )
    check(os.path.getsize(log) == LIMIT, "the log holds what the limit let through")
    stop.set()
    device.join(10)
    if alive(tool):
        box = find(app, "alert") or find(app, "dialog")
        ok = box and find(box, "push button", "OK")
        if check(bool(ok), "the box has an OK button"):
            press(ok)
        # Still reading: a line sent after the box shows in the console.
        os.write(master, b"after the limit\n")
        console = wait_for(lambda: find(app, "terminal", "Console"))
        check(
            console is not None and wait_for(lambda: "after the limit" in end_of(console), 30),
            "the console shows what the device sends after the failure",
        )
finally:
    stop.set()
    tool.terminate()
    try:
        tool.wait(10)
    except subprocess.TimeoutExpired:
        tool.kill()
        tool.wait()
    os.close(master)
    os.close(slave)
    shutil.rmtree(work)

passed = "passed" if not failures else "FAILED"
print(f"log file size limit test {passed}: {len(failures)} failed", flush=True)
sys.exit(1 if failures else 0)
