#!/usr/bin/env python3
"""Checks that the core's includes run one way.

    include_layers.py SRC_DIR

The core under SRC_DIR is read as layers, from the top: the window
(app/MainWindow), the handlers (every other file of app/, page/ and tools/),
the model below them (the files named in MODEL), guide/, and the platform
contract (the files directly in platform/). A file may include its own layer
or one below it; a handler may include another handler only of its own
folder (a handler of another folder is reached through the model's
operations). The platform bindings (platform/qt, platform/headless, ...) sit
on top and are not checked. Prints every include that runs the other way,
as FILE:LINE, and exits 1 when there is one.
"""
import os
import re
import sys

# The model: the window's state and the plain models and helpers it is made
# of. A new file of the model is named here; any other file of app/, page/
# and tools/ counts as a handler.
MODEL = {
    "app/Controls", "app/KeyCodes", "app/MainWindowModel", "app/MenuItems",
    "app/SaveReport", "app/TextBox", "app/TextDocument", "app/ChunkIndex", "app/CaseBlindSearch",
    "app/Titles", "app/ViewSets",
    "page/History", "tools/ToolWindows",
    "app/StyledPages", "app/StyledPageModel", "app/StyledSource", "app/GuideLibrarySource",
    "page/StyledHistory", "tools/StyledFind",
}
ORDER = ["window", "handlers", "model", "guide", "platform contract"]
# How a fault names the including file's layer and the included one's.
WHO = {"window": "the window", "handlers": "a handler", "model": "a model file",
       "guide": "a guide file", "platform contract": "a platform contract file"}
WHAT = {"window": "the window", "handlers": "a handler", "model": "the model",
        "guide": "guide/", "platform contract": "the platform contract"}
INCLUDE = re.compile(r'\s*#\s*include\s+"([^"]+)\.h"')


def layer(unit):
    folder = unit.split("/")[0]
    if unit.count("/") == 1 and folder == "platform":
        return "platform contract"
    if folder == "guide":
        return "guide"
    if unit == "app/MainWindow":
        return "window"
    if unit in MODEL:
        return "model"
    if folder in ("app", "page", "tools"):
        return "handlers"
    return None  # a platform binding, or a generated header


def faults(src):
    for folder in ("app", "page", "tools", "guide"):
        for name in sorted(os.listdir(os.path.join(src, folder))):
            stem, ext = os.path.splitext(name)
            if ext not in (".h", ".cpp"):
                continue
            unit = folder + "/" + stem
            with open(os.path.join(src, folder, name), encoding="utf-8") as f:
                for number, line in enumerate(f, 1):
                    m = INCLUDE.match(line)
                    if not m or m.group(1) == unit or layer(m.group(1)) is None:
                        continue
                    target = m.group(1)
                    here, there = layer(unit), layer(target)
                    if ORDER.index(there) < ORDER.index(here):
                        yield f"{unit}{ext}:{number}: {WHO[here]} includes {WHAT[there]} above it ({target}.h)"
                    elif here == there == "handlers" and target.split("/")[0] != folder:
                        yield f"{unit}{ext}:{number}: a handler includes another folder's handler ({target}.h)"


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    found = list(faults(sys.argv[1]))
    for fault in found:
        print(fault)
    if found:
        sys.exit(1)
    print("the core's includes run one way")


if __name__ == "__main__":
    main()
