"""The tool as a screen reader meets it: read and driven through AT-SPI alone.

Run inside tests/support/accessibility_session.sh (its own X server, session bus and
accessibility bus) as: screen_reader_test.py TOOL DEVICE_SIM. The simulated device counts, so
what the console must hold is known independently of the tool: record n is the lines "y0: <n>"
and "y1: <n>" ended by a tab, which the console shows as those lines and an empty line.
"""

import os
import re
import subprocess
import sys

# The shared helpers, read without leaving compiled files in the source tree.
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "support"))
from atspi_tree import Atspi, application, find, press, pump, text_of, wait_for, walk  # noqa: E402

TOOL, DEVICE_SIM = sys.argv[1], sys.argv[2]
failures = []


def check(condition, what):
    print(("ok      " if condition else "FAILED  ") + what, flush=True)
    if not condition:
        failures.append(what)
    return condition


events = []


def record(event):
    events.append(
        {
            "type": event.type,
            "source": event.source,
            "detail1": event.detail1,
            "detail2": event.detail2,
            "data": event.any_data if isinstance(event.any_data, str) else None,
        }
    )


listener = Atspi.EventListener.new(record)
for kind in (
    "object:text-changed:insert",
    "object:text-caret-moved",
    "object:text-selection-changed",
    "object:state-changed:showing",
    "object:state-changed:focused",
    "object:property-change:accessible-name",
    "object:property-change:accessible-description",
):
    listener.register(kind)


def of(kind, source):
    return [e for e in events if e["type"] == kind and e["source"] == source]


def expected_records(count):
    return "".join(f"y0: {n}\ny1: {n}\n\n" for n in range(count))


device = subprocess.Popen(
    [DEVICE_SIM, "--series", "2", "--values", "count", "--tab", "--rate", "10", "--wait-for-open"],
    stdout=subprocess.PIPE,
    stderr=subprocess.DEVNULL,
    text=True,
)
port = device.stdout.readline().strip()
tool = subprocess.Popen(
    [TOOL, "--port", port, "--run", "--plot"], stdout=subprocess.DEVNULL, stderr=subprocess.PIPE
)
try:
    app = wait_for(lambda: application(tool.pid))
    if not check(app is not None, "the tool is on the accessibility bus"):
        sys.exit(1)
    # Names and texts are asked anew each time, not taken from a cache of the last answer.
    app.set_cache_mask(Atspi.Cache.NONE)
    window = wait_for(lambda: find(app, "frame", "Vantrel Serial Tool"))
    check(window is not None, "the main window is a frame named by its title")

    # Controls named as a user sees them.
    for label, value in (("Port:", port), ("Baudrate:", "9600")):
        combo = None
        for node in walk(window):
            if node.get_role_name() != "combo box":
                continue
            for relation in node.get_relation_set():
                if relation.get_relation_type() == Atspi.RelationType.LABELLED_BY:
                    if relation.get_target(0).get_name() == label:
                        combo = node
        if check(combo is not None, f"a combo box is labelled by {label!r}"):
            check(combo.get_name() == value, f"{label} combo box holds its value {value!r}")
            field = find(combo, "text")
            check(
                field is not None and field.get_name() == label.rstrip(":"),
                f"{label} text field is named {label.rstrip(':')!r}",
            )
            check(field is not None and text_of(field) == value, f"{label} field's text is the value")
    for name in ("Refresh", "Pause", "Options", "Open Plot", "Previous", "Next", "Close"):
        check(find(window, "push button", name) is not None, f"a button named {name!r}")
    send = find(window, "text", "Send")
    check(send is not None and any(
        r.get_relation_type() == Atspi.RelationType.LABELLED_BY and r.get_target(0).get_name() == "Send:"
        for r in send.get_relation_set()), "the send field is 'Send', labelled by 'Send:'")
    run_button = find(window, "push button", "Pause")

    # The console's text is what the device sent, and each insertion is told where it is.
    console = find(window, "terminal", "Console")
    if not check(console is not None, "the console is a terminal named 'Console'"):
        sys.exit(1)
    check(wait_for(lambda: text_of(console).count("\n\n") >= 10), "ten records arrive")
    shown = text_of(console)
    whole = shown[: shown.rfind("\n\n") + 2]
    check(whole == expected_records(whole.count("\n\n")), "the console holds the records received")
    inserts = wait_for(lambda: len(of("object:text-changed:insert", console)) >= 2 and
                       of("object:text-changed:insert", console))
    if check(bool(inserts), "records are told as inserted text"):
        text = text_of(console)
        for insert in inserts:
            piece = text[insert["detail1"] : insert["detail1"] + insert["detail2"]]
            if not check(insert["data"] == piece, f"inserted text {insert['data']!r} is where it says"):
                break
        carets = [e["detail1"] for e in of("object:text-caret-moved", console)]
        ends = [e["detail1"] + e["detail2"] for e in inserts]
        check(any(end in carets for end in ends), "the caret follows an insertion to its end")
        # A flood is told in bounded pieces, a few a second.
        seconds = 10 / 10 + 1
        check(len(inserts) <= seconds * 2 + 2, f"{len(inserts)} insertions, a few a second")
        check(all(len(e["data"] or "") <= 160 for e in inserts), "each insertion is short")
    check(
        wait_for(lambda: Atspi.Text.get_caret_offset(console) >= text_of(console).rfind("y")),
        "the caret is at the end while autoscrolled",
    )

    # A selection set through AT-SPI is told and reads back.
    events.clear()
    Atspi.Text.set_selection(console, 0, 0, 5)
    check(
        wait_for(lambda: of("object:text-selection-changed", console)),
        "a selection set over AT-SPI is told",
    )
    selection = Atspi.Text.get_selection(console, 0)
    check((selection.start_offset, selection.end_offset) == (0, 5), "the selection reads back")

    # During the run the plot's panels offer the newest sample of each series, as counted.
    plot = wait_for(lambda: find(app, "frame", "Vantrel Plotter"))
    if check(plot is not None, "the plot window is a frame named by its title"):
        sent = text_of(console).count("\n\n")
        for label in ("y0", "y1"):
            panel = wait_for(lambda: find(plot, "label", label))
            if not check(panel is not None, f"a panel label named {label!r}"):
                continue
            description = wait_for(lambda: re.fullmatch(r"latest (\d+)\.0", panel.get_description()))
            check(
                description is not None and int(description.group(1)) <= sent,
                f"{label}'s description tells a value sent",
            )
        # Told no faster than a listener follows: about once a second, counted over a fixed time.
        events.clear()
        pump(3)
        changes = [e for e in events if e["type"] == "object:property-change:accessible-description"]
        check(0 < len(changes) <= 2 * 4, f"{len(changes)} description changes in 3 s for 2 series")

    # Pause, and its name follows its text.
    events.clear()
    press(run_button)
    check(wait_for(lambda: run_button.get_name() == "Run"), "pressed, the button is named 'Run'")
    check(
        wait_for(lambda: of("object:property-change:accessible-name", run_button)),
        "its name change is told",
    )
    text_after_pause = text_of(console)

    # Find: Control+F puts the focus into the field, "no match" is a notification that shows,
    # a match is the console's new selection.
    subprocess.run(["xdotool", "search", "--sync", "--pid", str(tool.pid), "--name",
                    "^Vantrel Serial Tool$", "windowfocus", "--sync"], check=False)
    events.clear()
    subprocess.run(["xdotool", "key", "--clearmodifiers", "ctrl+f"], check=False)
    field = wait_for(lambda: find(window, "text", "Find"))
    check(
        field is not None and wait_for(
            lambda: field.get_state_set().contains(Atspi.StateType.FOCUSED)),
        "Control+F puts the focus into the find field",
    )
    check(
        wait_for(lambda: [e for e in of("object:state-changed:focused", field) if e["detail1"]]),
        "the focus in the find field is told",
    )
    subprocess.run(["xdotool", "type", "--delay", "20", "zq"], check=False)

    def shown_notice():
        for e in events:
            if e["type"] == "object:state-changed:showing" and e["detail1"] == 1:
                if e["source"].get_role_name() == "notification":
                    return e["source"]
        return None

    notice = wait_for(shown_notice)
    check(
        notice is not None and notice.get_name() == "no match",
        "'no match' shows as a notification named 'no match'",
    )
    events.clear()
    subprocess.run(["xdotool", "key", "--clearmodifiers", "ctrl+a", "BackSpace"], check=False)
    subprocess.run(["xdotool", "type", "--delay", "20", "y1: 7"], check=False)

    def found():
        selection = Atspi.Text.get_selection(console, 0)
        return text_of(console)[selection.start_offset : selection.end_offset] == "y1: 7"


    check(wait_for(found), "the match found is the console's selection")
    check(bool(of("object:text-selection-changed", console)), "the match's selection is told")
    check(
        Atspi.Text.get_caret_offset(console) == text_after_pause.find("y1: 7") + len("y1: 7"),
        "the caret is at the match",
    )
    subprocess.run(["xdotool", "key", "Escape"], check=False)

    # A run that ends in an error box: the button's name still is the text it shows.
    press(run_button)
    check(wait_for(lambda: run_button.get_name() == "Pause"), "pressed again, it is 'Pause'")
    press(run_button)
    check(wait_for(lambda: run_button.get_name() == "Run"), "and 'Run' again")
    port_field = find(window, "text", "Port")
    Atspi.EditableText.set_text_contents(port_field, "/nonexistent/port")
    press(run_button)
    box = wait_for(lambda: find(app, "alert") or find(app, "dialog"))
    if check(box is not None, "a failed Run shows its error box"):
        ok = find(box, "push button", "OK")
        check(ok is not None, "the box has an OK button")
        if ok is not None:
            press(ok)
        check(wait_for(lambda: find(app, "alert") is None and find(app, "dialog") is None),
              "the box closes")
    check(run_button.get_name() == "Pause", "after the box the button is named 'Pause', as shown")

    # The device goes away during a run: the status line is heard as a notification.
    press(run_button)
    check(wait_for(lambda: run_button.get_name() == "Run"), "pressed, it is 'Run' once more")
    Atspi.EditableText.set_text_contents(port_field, port)
    press(run_button)
    check(wait_for(lambda: run_button.get_name() == "Pause"), "a new run on the device")
    events.clear()
    device.terminate()
    device.wait(10)
    notice = wait_for(shown_notice)
    check(
        notice is not None and notice.get_name() == f"Device gone: {port}",
        "the device gone is a notification that names it",
    )
finally:
    tool.terminate()
    try:
        tool.wait(10)
    except subprocess.TimeoutExpired:
        tool.kill()
        tool.wait()
    device.terminate()
    device.wait(10)

passed = "passed" if not failures else "FAILED"
print(f"screen reader test {passed}: {len(failures)} failed", flush=True)
sys.exit(1 if failures else 0)
