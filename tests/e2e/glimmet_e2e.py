#!/usr/bin/env python3
"""End-to-end checks of the desktop program `glimmet` on a virtual display.

Each check starts its own Xvfb (a free display number chosen by Xvfb
itself, so checks can run side by side), runs the real program from a copy
in a scratch folder (its placement files then live there and nowhere else),
drives it with xdotool as a user would, and reads back the window title, the
window geometry, a screenshot (ImageMagick) or the clipboard (xclip).

    glimmet_e2e.py --program PATH --version X.Y.Z [--drag-source PATH] [--artifacts DIR] CHECK

CHECK is one of: text, guide, find_copy, placement, placement_fit,
placement_framed, drop, option_word_file, cross_file, command_line, editing,
styled. The drop check drags from
glimmet_drag_source (built beside the tests), a stand-in for a file manager
that xdotool's mouse drives, since xdotool cannot drag by itself. Exit status
0 when the check passes; on failure the reason is printed and the status is 1.
"""

import argparse
import functools
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time

TWIPS_PER_PIXEL = 15
DESIGN_INNER_WIDTH = 11835 // TWIPS_PER_PIXEL    # 789 px
DESIGN_INNER_HEIGHT = 8805 // TWIPS_PER_PIXEL    # 587 px
PAGE_ORIGIN_TWIPS = 475                          # top of page line 0
PAGE_LINE_TWIPS = 240
NAV_LINE_GAP_TWIPS = 400                         # the bar's two dark lines

# "Glimmet v" + major + "." + minor, the start of every main-window title;
# main() sets it from --version.
TITLE_PREFIX = None
FIND_TITLE = "Glimmet v1.0 - Find:"


class CheckFailed(Exception):
    pass


def check(condition, message):
    if not condition:
        raise CheckFailed(message)


def run(args, timeout=10, env=None, check_status=True, input_text=None):
    """Runs a helper tool; returns its standard output as text."""
    try:
        done = subprocess.run(args, env=env, input=input_text, capture_output=True,
                              text=True, timeout=timeout)
    except subprocess.TimeoutExpired:
        raise CheckFailed("%s did not finish within %d s" % (" ".join(args), timeout))
    if check_status and done.returncode != 0:
        raise CheckFailed("%s failed (%d): %s" % (" ".join(args), done.returncode,
                                                    done.stderr.strip()))
    return done.stdout


def wait_until(what, probe, timeout=10.0, interval=0.1):
    """Calls probe() until it returns a true value; returns that value."""
    deadline = time.monotonic() + timeout
    last = None
    while time.monotonic() < deadline:
        last = probe()
        if last:
            return last
        time.sleep(interval)
    raise CheckFailed("timed out waiting for %s (last seen: %r)" % (what, last))


class VirtualDisplay:
    """An Xvfb server on a display number of its own choosing."""

    def __init__(self, width=1024, height=768):
        self.size = "%dx%dx24" % (width, height)
        self.proc = None
        self.env = None

    def __enter__(self):
        read_end, write_end = os.pipe()
        # -noreset: by default the server resets when its last client leaves,
        # and refuses connections while it does; a probe (xdotool) ending
        # just before the program connects then made Qt abort the program
        # at start ("could not connect to display") about once in 80 starts.
        self.proc = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), "-screen", "0", self.size,
             "-nolisten", "tcp", "-noreset"],
            pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write_end)
        number = b""
        deadline = time.monotonic() + 20
        with os.fdopen(read_end, "rb") as pipe:
            while not number.endswith(b"\n") and time.monotonic() < deadline:
                chunk = pipe.read(1)
                if not chunk:
                    break
                number += chunk
        check(number.strip().isdigit(), "Xvfb did not start")
        self.env = dict(os.environ, DISPLAY=":" + number.decode().strip())
        # Qt must draw on this display, not offscreen.
        self.env.pop("QT_QPA_PLATFORM", None)
        self.env.pop("WAYLAND_DISPLAY", None)
        return self

    def __exit__(self, *exc):
        if self.proc:
            self.proc.terminate()
            try:
                self.proc.wait(5)
            except subprocess.TimeoutExpired:
                self.proc.kill()
                self.proc.wait()

    def xdotool(self, *args, timeout=10, check_status=True):
        return run(["xdotool"] + list(args), timeout=timeout, env=self.env,
                   check_status=check_status)

    def screenshot(self, path):
        run(["import", "-window", "root", path], timeout=20, env=self.env)
        return path

    def clipboard(self):
        return run(["xclip", "-o", "-selection", "clipboard"], timeout=5, env=self.env,
                   check_status=False)

    def primary(self):
        return run(["xclip", "-o", "-selection", "primary"], timeout=5, env=self.env,
                   check_status=False)

    def set_primary(self, text):
        """Puts `text` in the primary selection from another program."""
        self._offer("primary", text, self.primary)

    def set_clipboard(self, text):
        """Puts `text` on the clipboard from another program (xclip stays in
        the background as its owner until a program takes the clipboard)."""
        self._offer("clipboard", text, self.clipboard)

    def _offer(self, selection, text, read_back):
        proc = subprocess.Popen(["xclip", "-i", "-selection", selection], env=self.env,
                                stdin=subprocess.PIPE, stdout=subprocess.DEVNULL,
                                stderr=subprocess.DEVNULL)
        proc.communicate(text.encode(), timeout=5)
        wait_until("the %s selection to hold %r" % (selection, text), lambda: read_back() == text,
                   timeout=5)


class Viewer:
    """The program, run from its own copy inside `folder`."""

    def __init__(self, display, program, folder):
        self.display = display
        self.program = os.path.join(folder, "glimmet")
        if not os.path.exists(self.program):
            shutil.copy2(program, self.program)
        self.proc = None
        self.window = None

    def start(self, *args):
        self.log = os.path.join(os.path.dirname(self.program), "glimmet-stderr.log")
        with open(self.log, "ab") as log:
            self.proc = subprocess.Popen([self.program] + list(args), env=self.display.env,
                                         stdout=subprocess.DEVNULL, stderr=log,
                                         cwd=os.path.dirname(self.program))
        self.window = wait_until("the main window", self._find_main_window, timeout=20)
        return self

    def _find_main_window(self):
        check(self.proc.poll() is None,
              "the program ended at startup: %s" % self._stderr())
        out = self.display.xdotool("search", "--onlyvisible", "--name", "^%s " % re.escape(TITLE_PREFIX),
                                   check_status=False)
        ids = out.split()
        return ids[0] if ids else None

    def _stderr(self):
        try:
            with open(self.log, "rb") as log:
                return log.read().decode(errors="replace")[-2000:]
        except OSError:
            return ""

    def stop(self):
        if self.proc and self.proc.poll() is None:
            self.proc.terminate()
            try:
                self.proc.wait(5)
            except subprocess.TimeoutExpired:
                self.proc.kill()
                self.proc.wait()

    def ended(self, timeout=10):
        try:
            self.proc.wait(timeout)
            return True
        except subprocess.TimeoutExpired:
            return False

    def title(self):
        return self.display.xdotool("getwindowname", self.window).rstrip("\n")

    def wait_title(self, wanted, timeout=10):
        wait_until("the title %r" % wanted, lambda: self.title() == wanted, timeout)

    def geometry(self):
        """(x, y, width, height) of the main window in pixels."""
        out = self.display.xdotool("getwindowgeometry", "--shell", self.window)
        values = dict(line.split("=", 1) for line in out.split() if "=" in line)
        return tuple(int(values[k]) for k in ("X", "Y", "WIDTH", "HEIGHT"))

    def focus(self, window=None):
        self.display.xdotool("windowfocus", "--sync", window or self.window)

    def key(self, *keys):
        self.display.xdotool("key", "--delay", "60", *keys)

    def click(self, x, y):
        self.display.xdotool("mousemove", "--sync", str(x), str(y))
        self.display.xdotool("click", "1")


# --- Pictures ---------------------------------------------------------------

def read_pixels(png, x, y, width, height):
    """Grey levels (0..255) of a rectangle of a screenshot, row by row."""
    try:
        done = subprocess.run(["convert", png, "-crop", "%dx%d+%d+%d" % (width, height, x, y),
                               "+repage", "-colorspace", "Gray", "-depth", "8", "gray:-"],
                              capture_output=True, timeout=20)
    except subprocess.TimeoutExpired:
        raise CheckFailed("convert did not finish")
    check(done.returncode == 0, "convert failed: %s" % done.stderr.decode(errors="replace"))
    data = done.stdout
    check(len(data) == width * height, "the screenshot does not hold the window")
    return [data[r * width:(r + 1) * width] for r in range(height)]


def ink_fraction(rows, threshold=100):
    dark = sum(1 for row in rows for v in row if v < threshold)
    total = sum(len(row) for row in rows)
    return dark / total if total else 0.0


def distinct_levels(rows):
    return len({v for row in rows for v in row})


def client_top(viewer, png):
    """Screen y of the top of the window's client area (below the menu bar).

    Found in the screenshot as the dark line along the navigation bar's top
    edge, confirmed by its partner line 400 twips lower. Without it, the
    client area is taken to have the design's inner height.
    """
    x, y, width, height = viewer.geometry()
    left, right = x + 210, x + width - 40  # right of the bar's buttons
    rows = read_pixels(png, left, y, right - left, min(height, 120))
    dark = [sum(1 for v in row if v < 80) >= 0.95 * len(row) for row in rows]
    gap = NAV_LINE_GAP_TWIPS / TWIPS_PER_PIXEL
    for r in range(len(dark)):
        partner = [r + int(gap), r + int(gap) + 1]
        if dark[r] and any(p < len(dark) and dark[p] for p in partner):
            return y + r
    return y + height - DESIGN_INNER_HEIGHT


# --- The checks -------------------------------------------------------------

def check_text(display, program, scratch, artifacts):
    """A text file: the document title and a screenshot that shows the text."""
    doc = os.path.join(scratch, "notes.txt")
    with open(doc, "w") as f:
        for n in range(1, 31):
            f.write("Line %02d of a plain text document shown by the viewer.\n" % n)
    viewer = Viewer(display, program, scratch).start(doc)
    try:
        viewer.wait_title("%s - [%s] - Created by: Tarquel" % (TITLE_PREFIX, doc))
        time.sleep(0.5)  # the first frame
        png = display.screenshot(os.path.join(artifacts, "e2e_text.png"))
        x, y, width, height = viewer.geometry()
        rows = read_pixels(png, x, y, width, height)
        check(distinct_levels(rows) >= 3, "the window is blank in the screenshot")
        check(ink_fraction(rows) > 0.005,
              "the screenshot shows almost no text (%.4f dark)" % ink_fraction(rows))
    finally:
        viewer.stop()


GUIDE = """@DATABASE e2e.guide
@NODE Main "First page"
@{"Second page" LINK Second} leads on.
This is the main page of a small guide.
@ENDNODE
@NODE Second "The second page"
You have followed the link.
@ENDNODE
"""


def check_guide(display, program, scratch, artifacts):
    """A guide: a click on a link button at its place, then Back."""
    guide = os.path.join(scratch, "e2e.guide")
    with open(guide, "w") as f:
        f.write(GUIDE)
    viewer = Viewer(display, program, scratch).start(guide)
    try:
        title = "%s - [%s] - Created by: Tarquel - [ %%s ]" % (TITLE_PREFIX, guide)
        viewer.wait_title(title % "First page")
        time.sleep(0.5)
        png = display.screenshot(os.path.join(artifacts, "e2e_guide.png"))
        x, _, _, _ = viewer.geometry()
        top = client_top(viewer, png)
        # Link 0 stands at the start of page line 0: left 0, top 475 twips,
        # 90 x 11 + 65 twips wide ("Second page"), 240 high.
        label = len("Second page")
        button_width = (90 * label + 65) / TWIPS_PER_PIXEL
        button_top = PAGE_ORIGIN_TWIPS / TWIPS_PER_PIXEL
        viewer.click(x + int(button_width / 2),
                     top + int(button_top + PAGE_LINE_TWIPS / TWIPS_PER_PIXEL / 2))
        viewer.wait_title(title % "The second page")
        # Back: left 990, top 75, 975 x 285 twips in the navigation bar.
        viewer.click(x + int((990 + 975 / 2) / TWIPS_PER_PIXEL),
                     top + int((75 + 285 / 2) / TWIPS_PER_PIXEL))
        viewer.wait_title(title % "First page")
    finally:
        viewer.stop()


STYLED_HOME = (
    "@database home\n"
    "@node Main \"Styled home\"\n"
    "@{\"Into the other guide, please\" link \"other.gde/Deep\"}\n"
    "@{b}Bold words@{ub} after it.\n"
    "@endnode\n"
)
STYLED_OTHER = (
    "@database other\n"
    "@node Main \"Other main\"\nthe other main node\n@endnode\n"
    "@node Deep \"Deep in the other guide\"\nDeep down.\n@endnode\n"
)


def check_styled(display, program, scratch, artifacts):
    """Styled pages on: a click on a link into another guide, then Retrace."""
    home = os.path.join(scratch, "home.guide")
    other = os.path.join(scratch, "other.gde")  # a guide by its content only
    for path, text in ((home, STYLED_HOME), (other, STYLED_OTHER)):
        with open(path, "w") as f:
            f.write(text)
    # The program's folder is the scratch folder: its setting lives there.
    with open(os.path.join(scratch, "styledpages.cfg"), "w") as f:
        f.write("1")
    viewer = Viewer(display, program, scratch).start(home)
    try:
        title = "%s - [%s] - Created by: Tarquel - [ %s ]"
        viewer.wait_title(title % (TITLE_PREFIX, home, "Styled home"))
        time.sleep(0.5)
        display.screenshot(os.path.join(artifacts, "e2e_styled.png"))
        x, y, width, height = viewer.geometry()
        top = y + height - DESIGN_INNER_HEIGHT
        # The link is the first paragraph's start, just below the bar.
        nav = 485 // TWIPS_PER_PIXEL
        viewer.click(x + 60, top + nav + 10)
        viewer.wait_title(title % (TITLE_PREFIX, other, "Deep in the other guide"))
        # Retrace: the fourth button of the bar, at 3 x 990 twips.
        viewer.click(x + int((3 * 990 + 975 / 2) / TWIPS_PER_PIXEL),
                     top + int((75 + 285 / 2) / TWIPS_PER_PIXEL))
        viewer.wait_title(title % (TITLE_PREFIX, home, "Styled home"))
    finally:
        viewer.stop()


def check_find_copy(display, program, scratch, artifacts):
    """Find from the dialog, F3, Copy as text read by another program, Esc."""
    doc = os.path.join(scratch, "find.txt")
    with open(doc, "w") as f:
        f.write("alpha Beta gamma\nbeta delta\nepsilon BETA end\n")
    viewer = Viewer(display, program, scratch).start(doc)
    try:
        viewer.wait_title("%s - [%s] - Created by: Tarquel" % (TITLE_PREFIX, doc))
        viewer.focus()
        viewer.key("ctrl+f")
        found = wait_until("the Find dialog", lambda: display.xdotool(
            "search", "--onlyvisible", "--name", "^Glimmet v1\\.0 - Find:$",
            check_status=False).split())
        dialog = found[0]
        viewer.focus(dialog)
        display.xdotool("type", "--delay", "40", "beta")
        viewer.key("Return")
        wait_until("the Find dialog to close", lambda: not display.xdotool(
            "search", "--onlyvisible", "--name", "^Glimmet v1\\.0 - Find:$",
            check_status=False).split())

        def copied():
            # Another program owns the clipboard first, so a stale copy
            # cannot pass for a new one.
            display.set_clipboard("(nothing copied)")
            viewer.focus()
            viewer.key("ctrl+c")
            return wait_until("Copy as text to fill the clipboard",
                              lambda: display.clipboard() != "(nothing copied)"
                              and display.clipboard(), timeout=5)

        # Find selects the first match, letter case ignored.
        check(copied() == "Beta", "after Find the selection is %r" % display.clipboard())
        # F3 goes on one character after the start of the last match.
        viewer.key("F3")
        check(copied() == "beta", "after one F3 the selection is %r" % display.clipboard())
        viewer.key("F3")
        check(copied() == "BETA", "after two F3 the selection is %r" % display.clipboard())
        # Nothing more: the selection stays, and the next F3 starts at the top.
        viewer.key("F3")
        check(copied() == "BETA", "a failed F3 moved the selection to %r"
              % display.clipboard())
        viewer.key("F3")
        check(copied() == "Beta", "F3 did not wrap to the top: %r" % display.clipboard())
        display.screenshot(os.path.join(artifacts, "e2e_find_copy.png"))
        # Esc in the text box ends the program at once.
        viewer.focus()
        viewer.key("Escape")
        check(viewer.ended(), "Esc in the text box did not end the program")
    finally:
        viewer.stop()


def check_option_word_file(display, program, scratch, artifacts):
    """A file named --help in the working folder is opened, not answered."""
    with open(os.path.join(scratch, "--help"), "w") as f:
        f.write("A document that happens to be named --help.\n")
    viewer = Viewer(display, program, scratch).start("--help")
    try:
        viewer.wait_title(TITLE_PREFIX + " - [--help] - Created by: Tarquel")
    finally:
        viewer.stop()


CROSS_FILE_GUIDE = """@DATABASE main.guide
@NODE Main "Contents"
@{"Colours" LINK "HBBS:Docs/Config/BBSColours.Guide/Main"} names a file on a volume.
@ENDNODE
"""


def check_cross_file(display, program, scratch, artifacts):
    """A click on a link that names its file after an Amiga volume and in
    another letter case: the file two folders above the guide is shown, and
    the title names it as found."""
    volume = os.path.join(scratch, "HBBS")
    found = os.path.join(volume, "Docs", "Config", "bbscolours.guide")
    os.makedirs(os.path.dirname(found))
    with open(found, "w") as f:
        f.write("The colours of the board.\n")
    guide = os.path.join(volume, "Guides", "English", "main.guide")
    os.makedirs(os.path.dirname(guide))
    with open(guide, "w") as f:
        f.write(CROSS_FILE_GUIDE)
    viewer = Viewer(display, program, scratch).start(guide)
    try:
        viewer.wait_title(TITLE_PREFIX + " - [%s] - Created by: Tarquel - [ Contents ]" % guide)
        time.sleep(0.5)
        png = display.screenshot(os.path.join(artifacts, "e2e_cross_file.png"))
        x, _, _, _ = viewer.geometry()
        top = client_top(viewer, png)
        button_width = (90 * len("Colours") + 65) / TWIPS_PER_PIXEL
        viewer.click(x + int(button_width / 2),
                     top + int((PAGE_ORIGIN_TWIPS + PAGE_LINE_TWIPS / 2) / TWIPS_PER_PIXEL))
        viewer.wait_title(TITLE_PREFIX + " - [%s] - Created by: Tarquel - [ %s ]"
                          % (found, "HBBS:Docs/Config/BBSColours.Guide"))
        display.screenshot(os.path.join(artifacts, "e2e_cross_file_shown.png"))
    finally:
        viewer.stop()


def check_command_line(display, program, scratch, artifacts):
    """Every argument is the program's: "-reverse" (a Qt option) is the
    document path, whether or not a file of that name exists; a Latin-1 file
    name opens and is shown decoded."""
    viewer = Viewer(display, program, scratch).start("-reverse")
    try:
        viewer.wait_title(TITLE_PREFIX + " - [-reverse] - Created by: Tarquel")
    finally:
        viewer.stop()
    cases = [(b"-reverse", "-reverse", "Reverse is a file name."),
             (os.fsencode(scratch) + b"/Notiz-\xe4.txt", scratch + "/Notiz-\u00e4.txt",
              "Eine Notiz.")]
    for argument, shown, text in cases:
        with open(os.path.join(os.fsencode(scratch), os.path.basename(argument)), "w") as f:
            f.write(text + "\n")
        viewer = Viewer(display, program, scratch).start(argument)
        try:
            viewer.wait_title(TITLE_PREFIX + " - [%s] - Created by: Tarquel" % shown)
            display.set_clipboard("(nothing copied)")
            viewer.focus()
            viewer.key("ctrl+a", "ctrl+c")
            copied = wait_until("the text to be copied",
                                lambda: display.clipboard() != "(nothing copied)"
                                and display.clipboard(), timeout=5)
            check(copied.strip() == text, "the text box holds %r, not the file's text" % copied)
        finally:
            viewer.stop()


PLACEMENT_FILES = ("leftpos.cfg", "toppos.cfg", "widthsize.cfg", "heightsize.cfg")


def choose_options_item_from_end(viewer, steps_up):
    """Opens the Options menu from the keyboard (Alt+F, then right twice past
    Edit) and picks the item `steps_up` places above its end."""
    viewer.focus()
    viewer.key("alt+f")
    time.sleep(0.3)
    viewer.key("Right", "Right")
    time.sleep(0.3)
    viewer.key(*(["Up"] * steps_up))
    viewer.key("Return")
    time.sleep(0.3)


def check_placement(display, program, scratch, artifacts):
    """Save window position and size, then a second start restores them."""
    doc = os.path.join(scratch, "placed.txt")
    with open(doc, "w") as f:
        f.write("A document for the placement check.\n")
    folder = os.path.join(scratch, "program")
    os.mkdir(folder)
    wanted = (140, 90, 700, 480)

    first = Viewer(display, program, folder).start(doc)
    try:
        first.wait_title("%s - [%s] - Created by: Tarquel" % (TITLE_PREFIX, doc))
        display.xdotool("windowmove", first.window, str(wanted[0]), str(wanted[1]))
        display.xdotool("windowsize", first.window, str(wanted[2]), str(wanted[3]))
        wait_until("the window at %r" % (wanted,), lambda: first.geometry() == wanted)
        time.sleep(0.3)
        # The last item is "Styled guide pages".
        choose_options_item_from_end(first, 3)  # "Save window position"
        choose_options_item_from_end(first, 2)  # "Save window size"

        def stored():
            values = []
            for name in PLACEMENT_FILES:
                path = os.path.join(folder, name)
                if not os.path.exists(path):
                    return None
                with open(path) as f:
                    values.append(f.read().strip())
            return values

        values = wait_until("the four placement files", stored)
        check(all(re.fullmatch(r"-?\d+(\.\d+)?", v) for v in values),
              "placement files hold %r" % values)
        twips = tuple(float(v) for v in values)
        expected = tuple(p * TWIPS_PER_PIXEL for p in wanted)
        check(all(abs(a - b) <= 2 * TWIPS_PER_PIXEL for a, b in zip(twips, expected)),
              "placement files hold %r twips, the window is %r twips" % (twips, expected))
        # Quit (Ctrl+Q) ends the program at once.
        first.focus()
        first.key("ctrl+q")
        check(first.ended(), "Quit did not end the program")
    finally:
        first.stop()

    second = Viewer(display, program, folder).start(doc)
    try:
        def restored():
            got = second.geometry()
            return all(abs(a - b) <= 1 for a, b in zip(got, wanted))

        try:
            wait_until("the restored window", restored, timeout=5)
        except CheckFailed:
            raise CheckFailed("the second start placed the window at %r, saved was %r"
                              % (second.geometry(), wanted))
        display.screenshot(os.path.join(artifacts, "e2e_placement.png"))
    finally:
        second.stop()


def check_placement_fit(display, program, scratch, artifacts):
    """Placement files that would make the window unusable: it shows on the
    screen, no larger than the screen, and the files keep what they hold."""
    folder = os.path.join(scratch, "program")
    os.mkdir(folder)
    stored = {"leftpos.cfg": "1E+20", "toppos.cfg": "-100000",
              "widthsize.cfg": "500000", "heightsize.cfg": "500000"}
    for name, text in stored.items():
        with open(os.path.join(folder, name), "w") as f:
            f.write(text)
    doc = os.path.join(scratch, "fitted.txt")
    with open(doc, "w") as f:
        f.write("A document for the fitted placement check.\n")
    viewer = Viewer(display, program, folder).start(doc)
    try:
        x, y, width, height = viewer.geometry()
        screen_width, screen_height = (int(v) for v in display.size.split("x")[:2])
        check(0 <= x and 0 <= y and x + width <= screen_width and y + height <= screen_height,
              "the window is at %r, the screen %dx%d" % ((x, y, width, height),
                                                         screen_width, screen_height))
        check(width > 100 and height > 100, "the window is only %dx%d" % (width, height))
    finally:
        viewer.stop()
    for name, text in stored.items():
        with open(os.path.join(folder, name)) as f:
            check(f.read() == text, "%s was changed" % name)


def frame_extents(display, window):
    """(left, right, top, bottom) of the window manager's frame around
    `window`, or None while it has none."""
    out = run(["xprop", "-id", window, "_NET_FRAME_EXTENTS"], timeout=5, env=display.env,
              check_status=False)
    match = re.search(r"=\s*(\d+),\s*(\d+),\s*(\d+),\s*(\d+)", out)
    return tuple(int(v) for v in match.groups()) if match else None


def absolute_geometry(display, window):
    """(x, y, width, height) of `window` on the screen, as xwininfo reports
    it (xdotool counts a window manager's frame offset twice)."""
    out = run(["xwininfo", "-id", window], timeout=5, env=display.env)
    values = {}
    for key, label in (("x", "Absolute upper-left X"), ("y", "Absolute upper-left Y"),
                       ("width", "Width"), ("height", "Height")):
        match = re.search(r"^\s*%s:\s*(-?\d+)" % label, out, re.MULTILINE)
        check(match, "xwininfo gave no %s" % label)
        values[key] = int(match.group(1))
    return values["x"], values["y"], values["width"], values["height"]


def check_placement_framed(display, program, scratch, artifacts):
    """At QT_SCALE_FACTOR=2 on a 1920 x 1080 screen under a window manager
    (openbox), the window as large as the screen allows keeps its frame on
    the screen too: its bottom does not fall off below the title bar."""
    openbox = shutil.which("openbox")
    check(openbox, "openbox is not installed (scripts/install-packages.sh)")
    with VirtualDisplay(1920, 1080) as screen:
        wm = subprocess.Popen([openbox], env=screen.env, stdout=subprocess.DEVNULL,
                              stderr=subprocess.DEVNULL)
        try:
            wait_until("the window manager", lambda: "window id" in run(
                ["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"], timeout=5, env=screen.env,
                check_status=False))
            screen.env["QT_SCALE_FACTOR"] = "2"
            folder = os.path.join(scratch, "program")
            os.mkdir(folder)
            doc = os.path.join(scratch, "framed.txt")
            with open(doc, "w") as f:
                f.write("A document for the framed placement check.\n")
            viewer = Viewer(screen, program, folder).start(doc)
            try:
                extents = wait_until("the window's frame", lambda: frame_extents(screen, viewer.window))
                left, right, top, bottom = extents

                def framed_on_screen():
                    x, y, width, height = absolute_geometry(screen, viewer.window)
                    return (x - left >= 0 and y - top >= 0 and x + width + right <= 1920
                            and y + height + bottom <= 1080)

                try:
                    wait_until("the framed window to fit the screen", framed_on_screen, timeout=5)
                except CheckFailed:
                    screen.screenshot(os.path.join(artifacts, "placement-framed.png"))
                    raise CheckFailed("the window is at %r with a frame of %r on a 1920x1080 screen"
                                      % (absolute_geometry(screen, viewer.window), extents))
                check(absolute_geometry(screen, viewer.window)[3] > 900, "the window is only %r" % (absolute_geometry(screen, viewer.window),))
            finally:
                viewer.stop()
        finally:
            wm.terminate()
            wm.wait(5)


def drag_onto(display, drag_source, target, *what):
    """Drags `what` (file paths, or "--text", TEXT) from the drag source onto
    the point `target` with the mouse, as a user drags from a file manager.
    Returns what the drag source says the target did: copy, move, link or
    ignore."""
    proc = subprocess.Popen([drag_source] + list(what), env=display.env,
                            stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
    try:
        wait_until("the drag source", lambda: display.xdotool(
            "search", "--onlyvisible", "--name", "^drag source$", check_status=False).split())
        display.xdotool("mousemove", "--sync", "900", "600")
        display.xdotool("mousedown", "1")
        time.sleep(0.3)
        (x, y) = target
        for step in range(1, 6):
            display.xdotool("mousemove", "--sync", str(900 + (x - 900) * step // 5),
                            str(600 + (y - 600) * step // 5))
            time.sleep(0.15)
        display.xdotool("mouseup", "1")
        try:
            out, _ = proc.communicate(timeout=10)
        except subprocess.TimeoutExpired:
            raise CheckFailed("the drag did not end")
        return out.strip()
    finally:
        if proc.poll() is None:
            proc.kill()
            proc.wait()


def check_drop(display, program, scratch, artifacts, drag_source):
    """Files dragged from another program onto the text box: the first one
    opens as with File > Open, as a copy; a dragged text is refused."""
    start = os.path.join(scratch, "start.txt")
    first = os.path.join(scratch, "dropped one.txt")
    second = os.path.join(scratch, "dropped two.txt")
    for path in (start, first, second):
        with open(path, "w") as f:
            f.write("The text of %s.\n" % os.path.basename(path))
    viewer = Viewer(display, program, scratch).start(start)
    try:
        start_title = TITLE_PREFIX + " - [%s] - Created by: Tarquel" % start
        viewer.wait_title(start_title)
        x, y, width, height = viewer.geometry()
        over_text = (x + width // 2, y + height // 2)

        done = drag_onto(display, drag_source, over_text, "--text", "not a file")
        check(done == "ignore", "a dragged text was taken (%s)" % done)
        time.sleep(0.5)
        check(viewer.title() == start_title, "a dragged text changed the title to %r"
              % viewer.title())

        done = drag_onto(display, drag_source, over_text, first, second)
        check(done == "copy", "a dropped file was taken as %s, not copied" % done)
        viewer.wait_title(TITLE_PREFIX + " - [%s] - Created by: Tarquel" % first)
        display.screenshot(os.path.join(artifacts, "e2e_drop.png"))
    finally:
        viewer.stop()


def check_editing(display, program, scratch, artifacts):
    """Typing and undo, a selection made by dragging the mouse (read back as
    the primary selection and through Copy as text), and a middle-click
    paste of another program's selection."""
    doc = os.path.join(scratch, "edit.txt")
    first_line = "first line of the text"
    with open(doc, "w") as f:
        f.write(first_line + "\nsecond line\n")
    viewer = Viewer(display, program, scratch).start(doc)

    def whole_text():
        display.set_clipboard("(nothing copied)")
        viewer.focus()
        viewer.key("ctrl+a", "ctrl+c")
        return wait_until("Copy as text to fill the clipboard",
                          lambda: display.clipboard() != "(nothing copied)"
                          and display.clipboard(), timeout=5)

    try:
        viewer.wait_title(TITLE_PREFIX + " - [%s] - Created by: Tarquel" % doc)
        viewer.focus()
        time.sleep(0.3)
        display.xdotool("type", "--delay", "40", "Hi! ")
        check(whole_text() == "Hi! " + first_line + "\nsecond line\n",
              "after typing the text is %r" % display.clipboard())
        viewer.key("ctrl+Home", "ctrl+z")
        check(whole_text() == first_line + "\nsecond line\n",
              "Ctrl+Z did not take the typing back: %r" % display.clipboard())

        # Drag along the first line, from left of its text to far right of it.
        viewer.key("ctrl+Home")  # nothing selected, so the text shows dark on light
        time.sleep(0.3)
        x, y, width, height = viewer.geometry()
        png = display.screenshot(os.path.join(artifacts, "e2e_editing.png"))
        rows = read_pixels(png, x + 4, y, min(200, width - 8), min(120, height))
        inked = [r for r, row in enumerate(rows) if any(v < 100 for v in row)]
        # The first inked rows below the menu bar's captions are the text's.
        menu_rows = [r for r in inked if r < 22]
        text_rows = [r for r in inked if r > (max(menu_rows) + 2 if menu_rows else 20)]
        check(text_rows, "no text seen in the screenshot")
        line_y = y + text_rows[0] + 5
        display.xdotool("mousemove", "--sync", str(x + 3), str(line_y))
        display.xdotool("mousedown", "1")
        display.xdotool("mousemove", "--sync", str(x + 200), str(line_y))
        display.xdotool("mousemove", "--sync", str(x + width - 30), str(line_y))
        display.xdotool("mouseup", "1")
        wait_until("the drag to fill the primary selection",
                   lambda: display.primary() == first_line, timeout=5)
        display.set_clipboard("(nothing copied)")
        viewer.key("ctrl+c")
        wait_until("Copy as text of the dragged selection",
                   lambda: display.clipboard() == first_line, timeout=5)

        # Middle click at the start of the second line pastes another
        # program's selection there.
        display.set_primary("PASTED ")
        display.xdotool("mousemove", "--sync", str(x + 3), str(line_y + 16))
        display.xdotool("click", "2")
        got = whole_text()
        check(got == first_line + "\nPASTED second line\n",
              "after a middle-click paste the text is %r" % got)
    finally:
        viewer.stop()


CHECKS = {
    "text": check_text,
    "guide": check_guide,
    "find_copy": check_find_copy,
    "placement": check_placement,
    "option_word_file": check_option_word_file,
    "cross_file": check_cross_file,
    "command_line": check_command_line,
    "placement_fit": check_placement_fit,
    "placement_framed": check_placement_framed,
    "drop": check_drop,
    "editing": check_editing,
    "styled": check_styled,
}


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--program", required=True, help="the glimmet executable")
    parser.add_argument("--version", required=True, help="the program's version, e.g. 1.4.0")
    parser.add_argument("--drag-source", default=None,
                        help="glimmet_drag_source, the program the drop check drags from")
    parser.add_argument("--artifacts", default=None, help="folder for screenshots")
    parser.add_argument("--timeout", type=int, default=55, help="seconds for the check")
    parser.add_argument("check", choices=sorted(CHECKS))
    args = parser.parse_args()
    global TITLE_PREFIX
    TITLE_PREFIX = "Glimmet v%s.%s" % tuple(args.version.split(".")[:2])

    run_check = CHECKS[args.check]
    if args.check == "drop":
        if not (args.drag_source and os.path.exists(args.drag_source)):
            print("FAIL (drop): the drop check needs --drag-source")
            return 1
        run_check = functools.partial(check_drop, drag_source=os.path.abspath(args.drag_source))
    return run_on_display(args.check, run_check, args.program, args.artifacts, args.timeout)


def run_on_display(name, run_check, program, artifacts, timeout,
                   tools=("Xvfb", "xdotool", "import", "convert", "xclip")):
    """Runs run_check(display, program, scratch, artifacts) on a virtual
    display of its own within `timeout` seconds, and prints PASS or FAIL;
    returns the exit status. Also used by the other checks that start the
    real program (tests/ilbm)."""
    for tool in tools:
        if not shutil.which(tool):
            print("FAIL: %s is not installed (scripts/install-packages.sh)" % tool)
            return 1

    def out_of_time(signum, frame):
        raise CheckFailed("the check took longer than %d s" % timeout)

    signal.signal(signal.SIGALRM, out_of_time)
    signal.alarm(timeout)
    scratch = tempfile.mkdtemp(prefix="glimmet-e2e-")
    artifacts = artifacts or scratch
    os.makedirs(artifacts, exist_ok=True)
    try:
        with VirtualDisplay() as display:
            run_check(display, os.path.abspath(program), scratch, artifacts)
    except CheckFailed as failure:
        print("FAIL (%s): %s" % (name, failure))
        print("screenshots, if any, are in %s" % artifacts)
        return 1
    finally:
        signal.alarm(0)
        shutil.rmtree(scratch, ignore_errors=True)
    print("PASS (%s)" % name)
    return 0


if __name__ == "__main__":
    sys.exit(main())
