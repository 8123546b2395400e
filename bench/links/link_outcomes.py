#!/usr/bin/env python3
"""Counts what every first-page link of a corpus of guides leads to.

For every guide under the corpus folder (its subfolders included), each
link button of the first page is clicked in a fresh run of glimmet-script
and its outcome is counted:

  node page     a node of the open guide is shown
  other file    the cross-file view shows another file
  file missing  "File does not exist: ..."
  link missing  "Link does not exist!"
  give-up       "Unable to find main node in Guidefile!"
  nothing       no message and no new page

With two builds (--before, --after) it prints both counts side by side, the
links whose outcome changed, and checks that every link that showed a page
before shows exactly the same state after; the exit status is 1 when one
does not.

    link_outcomes.py [--before SCRIPT] --after SCRIPT [--corpus DIR] [-j N]
"""

import argparse
import collections
import concurrent.futures
import json
import os
import subprocess
import sys
import tempfile

OUTCOMES = ("node page", "other file", "file missing", "link missing", "give-up", "nothing")
WORKED = ("node page", "other file")


def run_script(script, appdir, lines):
    """The JSON states a glimmet-script run prints for `lines`."""
    text = "appdir %s\n%s\n" % (appdir, "\n".join(lines))
    done = subprocess.run([script], input=text.encode(), capture_output=True, timeout=120)
    if done.returncode != 0:
        raise RuntimeError("%s failed on %r: %s" % (script, lines[0], done.stderr.decode()))
    return [json.loads(line) for line in done.stdout.decode().splitlines()]


def outcome(first, state):
    messages = state["messages"]
    for text, name in (("File does not exist: ", "file missing"),
                       ("Link does not exist!", "link missing"),
                       ("Unable to find main node in Guidefile!", "give-up")):
        if any(m.startswith(text) for m in messages):
            return name
    if state["history"] == first["history"]:
        return "nothing"
    entries = state["history"]["entries"]
    current = entries[state["history"]["position"]]
    return "other file" if "/" in current else "node page"


def page(state):
    """What a state says of the page on view, without the menus and the other
    views, which later builds may extend."""
    return {key: state[key] for key in ("title", "messages", "fields", "history", "label1", "buttons", "slots")}


def guides(corpus):
    for folder, _, names in sorted(os.walk(corpus)):
        for name in sorted(names):
            if name.upper().endswith("GUIDE"):
                yield os.path.join(folder, name)


def clicks(script, appdir, guide, jobs):
    """(first page state, [state after clicking link k]) for one build."""
    start = "start " + guide
    first = run_script(script, appdir, [start, "state"])[0]
    count = first["fields"]["linkcount"]
    with concurrent.futures.ThreadPoolExecutor(jobs) as pool:
        states = list(pool.map(
            lambda k: run_script(script, appdir, [start, "click %d" % k, "state"])[0],
            range(count)))
    return first, states


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--before", help="glimmet-script of the build to compare with")
    parser.add_argument("--after", required=True, help="glimmet-script of the build measured")
    here = os.path.dirname(os.path.abspath(__file__))
    parser.add_argument("--corpus", default=os.path.join(here, "..", "..", "..", "shared", "corpus"))
    parser.add_argument("-j", "--jobs", type=int, default=4)
    args = parser.parse_args()

    builds = [("before", args.before)] if args.before else []
    builds.append(("after", args.after))
    counts = {name: collections.Counter() for name, _ in builds}
    changed = collections.Counter()
    broken = []
    same_failed = 0
    links = 0
    appdir = tempfile.mkdtemp(prefix="glimmet-links-")
    try:
        for guide in guides(os.path.abspath(args.corpus)):
            results = {name: clicks(script, appdir, guide, args.jobs) for name, script in builds}
            after_first, after = results["after"]
            links += len(after)
            for k, state in enumerate(after):
                counts["after"][outcome(after_first, state)] += 1
            if not args.before:
                continue
            before_first, before = results["before"]
            if page(before_first) != page(after_first) or len(before) != len(after):
                broken.append("%s: the first page differs" % guide)
                continue
            for k, (old, new) in enumerate(zip(before, after)):
                was, now = outcome(before_first, old), outcome(after_first, new)
                counts["before"][was] += 1
                if was != now:
                    changed[(was, now)] += 1
                if was in WORKED and page(old) != page(new):
                    same_failed += 1
                    broken.append("%s, link %d: %s before, %s after" % (guide, k, was, now))
    finally:
        os.rmdir(appdir)

    names = [name for name, _ in builds]
    print("%d first-page links in %s" % (links, os.path.abspath(args.corpus)))
    print("| outcome | " + " | ".join(names) + " |")
    print("|---|" + "---:|" * len(names))
    for o in OUTCOMES:
        print("| %s | %s |" % (o, " | ".join(str(counts[n][o]) for n in names)))
    if args.before:
        print()
        print("changed outcomes: %s" % (", ".join("%s -> %s: %d" % (a, b, n)
                                                   for (a, b), n in sorted(changed.items()))
                                         or "none"))
        worked = sum(counts["before"][o] for o in WORKED)
        print("links that showed a page before: %d; with the same state after: %d"
              % (worked, worked - same_failed))
        for line in broken:
            print("DIFFERS: " + line)
    return 1 if broken else 0


if __name__ == "__main__":
    sys.exit(main())
