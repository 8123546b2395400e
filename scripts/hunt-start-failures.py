#!/usr/bin/env python3
"""Starts the desktop program many times on each kind of document and keeps
the error output of every start that fails.

    hunt-start-failures.py --program build-asan/glimmet [--runs 300]
                           [--kinds text,guide,bmp,jpg,gif] [--keep DIR]

Meant for a build with AddressSanitizer and UndefinedBehaviorSanitizer
(-fsanitize=address,undefined), run by hand: it is not part of the tests.
Each start runs on a virtual display (one Xvfb for the whole hunt) from a
scratch folder; the documents are made there at run time (the pictures with
ImageMagick). A start counts as good when the main window shows within the
time limit and the program then ends with Ctrl+Q and a zero status. Anything
else (an exit before the window shows, a signal, sanitizer output, a hang)
is a failure; its error output is kept in DIR as KIND-RUN.stderr, and a
summary line per kind is printed.

The Xvfb runs with its defaults unless --xvfb-args says otherwise. With
them it resets whenever its last client leaves and refuses connections
while it does; a start that connects then is refused, and Qt aborts the
program ("could not connect to display", SIGABRT). Between these starts
(the program and xdotool come and go) that happens to about one start in
80; with --xvfb-args=-noreset, to none.
"""

import argparse
import os
import shutil
import subprocess
import sys
import tempfile
import time


def start_xvfb(extra):
    read_end, write_end = os.pipe()
    proc = subprocess.Popen(["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1024x768x24",
                             "-nolisten", "tcp"] + extra, pass_fds=(write_end,),
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write_end)
    number = b""
    with os.fdopen(read_end, "rb") as pipe:
        while not number.endswith(b"\n"):
            chunk = pipe.read(1)
            if not chunk:
                break
            number += chunk
    if not number.strip().isdigit():
        sys.exit("Xvfb did not start")
    return proc, ":" + number.decode().strip()


def make_documents(folder, program_source):
    docs = {}
    docs["text"] = os.path.join(folder, "notes.txt")
    with open(docs["text"], "w") as f:
        for n in range(1, 200):
            f.write("Line %03d of a plain text document.\n" % n)
    docs["guide"] = os.path.join(folder, "glimmet.guide")
    shutil.copy(os.path.join(program_source, "docs", "glimmet.guide"), docs["guide"])
    for kind, size in (("bmp", "320x200"), ("jpg", "640x480"), ("gif", "200x150")):
        path = os.path.join(folder, "picture." + kind)
        subprocess.run(["convert", "-size", size, "gradient:blue-yellow", path], check=True)
        docs[kind] = path
    return docs


def visible_window(env, pid):
    out = subprocess.run(["xdotool", "search", "--onlyvisible", "--pid", str(pid),
                          "--name", "^Glimmet v"], env=env,
                         capture_output=True, text=True, timeout=10).stdout.split()
    return out[0] if out else None


def one_start(program, doc, env, log_path, limit):
    """Returns None for a good start, else the reason it failed."""
    with open(log_path, "wb") as log:
        proc = subprocess.Popen([program, doc], env=env, stdout=subprocess.DEVNULL, stderr=log,
                                cwd=os.path.dirname(program))
    deadline = time.monotonic() + limit
    window = None
    while window is None and time.monotonic() < deadline:
        if proc.poll() is not None:
            return "ended before its window showed, status %d" % proc.returncode
        window = visible_window(env, proc.pid)
        if window is None:
            time.sleep(0.05)
    if window is None:
        proc.kill()
        proc.wait()
        return "no window within %g s" % limit
    subprocess.run(["xdotool", "windowfocus", "--sync", window], env=env, timeout=10,
                   stderr=subprocess.DEVNULL)
    subprocess.run(["xdotool", "key", "ctrl+q"], env=env, timeout=10)
    try:
        status = proc.wait(limit)
    except subprocess.TimeoutExpired:
        proc.kill()
        proc.wait()
        return "did not end on Ctrl+Q"
    if status != 0:
        return "ended with status %d" % status
    with open(log_path, "rb") as log:
        text = log.read().decode(errors="replace")
    if "runtime error" in text or "Sanitizer" in text:
        return "sanitizer output"
    return None


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--program", required=True)
    parser.add_argument("--runs", type=int, default=300)
    parser.add_argument("--kinds", default="text,guide,bmp,jpg,gif")
    parser.add_argument("--keep", default="hunt-failures")
    parser.add_argument("--limit", type=float, default=30.0)
    parser.add_argument("--xvfb-args", default="",
                        help="more Xvfb arguments, e.g. -noreset (blank-separated)")
    args = parser.parse_args()

    source = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    os.makedirs(args.keep, exist_ok=True)
    xvfb, display = start_xvfb(args.xvfb_args.split())
    env = dict(os.environ, DISPLAY=display)
    env.pop("QT_QPA_PLATFORM", None)
    env.pop("WAYLAND_DISPLAY", None)
    env.setdefault("ASAN_OPTIONS", "detect_leaks=0:abort_on_error=1")
    env.setdefault("UBSAN_OPTIONS", "print_stacktrace=1")
    try:
        with tempfile.TemporaryDirectory(prefix="glimmet-hunt-") as scratch:
            program = os.path.join(scratch, "glimmet")
            shutil.copy2(args.program, program)
            docs = make_documents(scratch, source)
            for kind in args.kinds.split(","):
                failures = 0
                began = time.monotonic()
                for run in range(args.runs):
                    log_path = os.path.join(scratch, "stderr.log")
                    why = one_start(program, docs[kind], env, log_path, args.limit)
                    if why:
                        failures += 1
                        kept = os.path.join(args.keep, "%s-%03d.stderr" % (kind, run))
                        shutil.copy(log_path, kept)
                        print("%s run %d: %s (%s)" % (kind, run, why, kept), flush=True)
                print("%s: %d starts, %d failed, %.1f s" % (kind, args.runs, failures,
                                                            time.monotonic() - began), flush=True)
    finally:
        xvfb.terminate()
        xvfb.wait()


if __name__ == "__main__":
    main()
