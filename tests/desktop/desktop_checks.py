#!/usr/bin/env python3
"""Checks of the desktop side: the install set, its files' validators and
the Debian package.

    desktop_checks.py --build DIR --source DIR [--package-dir DIR] CHECK

CHECK is one of:
  install        `cmake --install` into a scratch prefix puts exactly the
                 install set there, the copyright file in Debian's
                 machine-readable format with the licence of LICENSE;
  validate       desktop-file-validate, `appstreamcli validate --no-net`,
                 the desktop entry's MIME types, the MIME package compiled
                 by update-mime-database and used by GIO to detect guides,
                 and the man page read by man with warnings on;
  package        `cpack -G DEB` makes glimmet_<version>_<arch>.deb in the
                 package folder (the other package checks use it);
  package_files  the package holds the install set under /usr (the
                 copyright file in /usr/share/doc/glimmet among it), and its
                 library dependencies were found;
  package_run    the package extracted with dpkg-deb -x into a scratch
                 folder: its copyright file is as for install, and its
                 program, started under Xvfb on its user guide, shows the
                 guide's main page.

Exit status 0 when the check passes; on failure the reason is printed and
the status is 1. Everything is written to scratch folders, and the package
to the package folder.
"""

import argparse
import glob
import os
import re
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.dont_write_bytecode = True  # no __pycache__ in the source tree
sys.path.insert(0, os.path.join(HERE, "..", "e2e"))
import glimmet_e2e as e2e  # noqa: E402  (the Xvfb display and the viewer)

APP_ID = "org.glimmet.Glimmet"
ICON_SIZES = (16, 22, 24, 32, 48, 64, 128, 256)

# The install set, relative to the prefix.
INSTALL_SET = sorted(
    ["bin/glimmet",
     "bin/glimmet-script",
     "share/applications/%s.desktop" % APP_ID,
     "share/metainfo/%s.metainfo.xml" % APP_ID,
     "share/mime/packages/glimmet.xml",
     "share/icons/hicolor/scalable/apps/glimmet.svg",
     "share/man/man1/glimmet.1.gz",
     "share/doc/glimmet/glimmet.guide",
     "share/doc/glimmet/copyright"]
    + ["share/icons/hicolor/%dx%d/apps/glimmet.png" % (s, s) for s in ICON_SIZES])

GUIDE_TITLE = "%s - [%s] - Created by: Tarquel - [ Glimmet user guide ]"


# One failure type and one check for both scripts.
CheckFailed = e2e.CheckFailed
check = e2e.check


def run(args, timeout=60, env=None, cwd=None):
    """Runs a tool; returns (status, stdout + stderr)."""
    try:
        done = subprocess.run(args, capture_output=True, text=True, timeout=timeout,
                              env=env, cwd=cwd)
    except subprocess.TimeoutExpired:
        raise CheckFailed("%s did not finish within %d s" % (" ".join(args), timeout))
    return done.returncode, done.stdout + done.stderr


def run_ok(args, **kw):
    status, out = run(args, **kw)
    check(status == 0, "%s failed (%d):\n%s" % (" ".join(args), status, out))
    return out


def project_version(build):
    with open(os.path.join(build, "CMakeCache.txt")) as f:
        found = re.search(r"^CMAKE_PROJECT_VERSION:\w+=(\S+)$", f.read(), re.M)
    check(found, "the build tree names no project version")
    return found.group(1)


def files_under(root):
    """Every file and link below `root`, as sorted relative paths."""
    found = []
    for folder, _, names in os.walk(root):
        for name in names:
            found.append(os.path.relpath(os.path.join(folder, name), root))
    return sorted(found)


def png_size(path):
    with open(path, "rb") as f:
        head = f.read(24)
    check(head[:8] == b"\x89PNG\r\n\x1a\n", "%s is not a PNG" % path)
    return int.from_bytes(head[16:20], "big"), int.from_bytes(head[20:24], "big")


def check_install_set(root, what):
    got = files_under(root)
    missing = sorted(set(INSTALL_SET) - set(got))
    extra = sorted(set(got) - set(INSTALL_SET))
    check(not missing and not extra,
          "%s: missing %s, not expected %s" % (what, missing, extra))
    for size in ICON_SIZES:
        png = os.path.join(root, "share/icons/hicolor/%dx%d/apps/glimmet.png" % (size, size))
        check(png_size(png) == (size, size), "%s is %r" % (png, png_size(png)))
    for program in ("bin/glimmet", "bin/glimmet-script"):
        check(os.access(os.path.join(root, program), os.X_OK), "%s is not executable" % program)


COPYRIGHT_FORMAT = "https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/"


def copyright_paragraphs(text):
    """The paragraphs of a machine-readable copyright file, each as
    {field: value}; a continuation line's leading blank is dropped and its
    lone "." stands for an empty line."""
    paragraphs = []
    for block in re.split(r"\n\s*\n", text.strip("\n")):
        fields, name = {}, None
        for line in block.split("\n"):
            if line[:1] in (" ", "\t"):
                check(name, "a continuation line with no field: %r" % line)
                more = line[1:]
                fields[name] += "\n" + ("" if more == "." else more)
            else:
                check(":" in line, "not a field: %r" % line)
                name, value = line.split(":", 1)
                fields[name] = value.strip()
        paragraphs.append(fields)
    return paragraphs


def check_copyright(path, source):
    """Debian's copyright file: the machine-readable format, every file
    under the licence of LICENSE, and that licence's text in full."""
    check(os.path.isfile(path), "there is no %s" % path)
    with open(path, encoding="utf-8") as f:
        paragraphs = copyright_paragraphs(f.read())
    header = paragraphs[0]
    check(header.get("Format") == COPYRIGHT_FORMAT, "the copyright file's Format is %r" % header.get("Format"))
    check(header.get("Upstream-Name") == "Glimmet", "Upstream-Name is %r" % header.get("Upstream-Name"))
    files = [p for p in paragraphs[1:] if p.get("Files") == "*"]
    check(len(files) == 1, "the copyright file has %d paragraphs for Files: *" % len(files))
    license_field = files[0].get("License", "")
    short_name, _, text = license_field.partition("\n")
    # MIT, under the short name Debian gives that licence.
    check(short_name == "Expat", "the licence is named %r" % short_name)
    with open(os.path.join(source, "LICENSE"), encoding="utf-8") as f:
        license_file = f.read()
    check("Glimmet developers" in files[0].get("Copyright", ""),
          "the copyright holders are %r" % files[0].get("Copyright"))
    check(files[0]["Copyright"] in license_file, "LICENSE lacks the copyright %r" % files[0]["Copyright"])
    body = license_file[license_file.index("Permission is hereby granted"):].strip()
    check(text.strip() == body, "the copyright file's licence text is not LICENSE's")


# --- The checks -------------------------------------------------------------

def check_install(args, scratch):
    prefix = os.path.join(scratch, "prefix")
    run_ok(["cmake", "--install", args.build, "--prefix", prefix])
    check_install_set(prefix, "cmake --install")
    check_copyright(os.path.join(prefix, "share/doc/glimmet/copyright"), args.source)
    print("\n".join(files_under(prefix)))


# The picture endings the viewer shows, as the shared MIME database's globs
# name them, and the one type of our own.
PICTURE_ENDINGS = ("jpg", "gif", "bmp", "png", "jpeg", "jpe", "webp", "ico", "tif", "tiff",
                   "iff", "ilbm", "lbm", "cur")
SYSTEM_MIME = "/usr/share/mime"


def system_glob_types():
    """{"*.png": "image/png", ...} from the system's shared MIME database."""
    types = {}
    with open(os.path.join(SYSTEM_MIME, "globs2")) as f:
        for line in f:
            fields = line.strip().split(":")
            if len(fields) >= 3 and not line.startswith("#"):
                types.setdefault(fields[2].lower(), fields[1])
    return types


def check_desktop_types(entry):
    """The desktop entry offers the viewer for every picture it shows, for
    texts and guides, and names only types that exist."""
    with open(entry) as f:
        keys = dict(line.rstrip("\n").split("=", 1) for line in f if "=" in line)
    listed = [t for t in keys["MimeType"].split(";") if t]
    globs = system_glob_types()
    with open(os.path.join(SYSTEM_MIME, "types")) as f:
        known = set(f.read().split()) | {"text/x-amigaguide"}
    unknown = [t for t in listed if t not in known]
    check(not unknown, "the desktop entry names unknown MIME types %r" % unknown)
    for ending in PICTURE_ENDINGS:
        wanted = globs.get("*." + ending)
        check(wanted, "the MIME database has no type for *.%s" % ending)
        check(wanted in listed, "the desktop entry lacks %s (*.%s)" % (wanted, ending))
    for wanted in ("text/plain", "text/x-amigaguide"):
        check(wanted in listed, "the desktop entry lacks %s" % wanted)
    check(keys.get("Exec") == "glimmet %f", "Exec is %r" % keys.get("Exec"))


# Files and the type a desktop gives them with the MIME package: by the
# name's glob first, by the first bytes when the name tells nothing.
DETECTION = (
    ("manual.guide", b"hello\n", "text/x-amigaguide"),
    ("MANUAL.GUIDE", b"hello\n", "text/x-amigaguide"),
    ("manual", b"@database manual.guide\n@NODE Main\n@ENDNODE\n", "text/x-amigaguide"),
    ("Manual", b"@DATABASE Manual\n", "text/x-amigaguide"),
    ("contents", b"@Database contents\n", "text/x-amigaguide"),
    ("notes", b"hello\n@database not first\n", "text/plain"),
    ("notes.txt", b"@database\n", "text/plain"),
)


def check_detection(scratch):
    """GIO, as a file manager uses it, with the package compiled into
    scratch/share/mime ahead of the system's database."""
    env = dict(os.environ, XDG_DATA_DIRS=os.path.join(scratch, "share") + ":/usr/share",
               XDG_DATA_HOME=os.path.join(scratch, "home"))
    files = os.path.join(scratch, "files")
    os.makedirs(files)
    for name, data, wanted in DETECTION:
        path = os.path.join(files, name)
        with open(path, "wb") as f:
            f.write(data)
        out = run_ok(["gio", "info", "-a", "standard::content-type", path], env=env)
        got = re.search(r"standard::content-type: (\S+)", out)
        check(got and got.group(1) == wanted,
              "%s is detected as %s, not %s" % (name, got and got.group(1), wanted))


def check_validate(args, scratch):
    source = os.path.join(args.source, "desktop")
    out = run_ok(["desktop-file-validate", os.path.join(source, APP_ID + ".desktop")])
    check(not re.search(r"\b(error|warning):", out), "desktop-file-validate:\n" + out)
    print("desktop-file-validate: %s" % (out.strip() or "no output"))

    check_desktop_types(os.path.join(source, APP_ID + ".desktop"))

    out = run_ok(["appstreamcli", "validate", "--no-net",
                  os.path.join(source, APP_ID + ".metainfo.xml")])
    print("appstreamcli validate --no-net: %s" % out.strip())
    # Its newest release is this version, so a version bump cannot skip it.
    with open(os.path.join(source, APP_ID + ".metainfo.xml")) as f:
        releases = re.findall(r'<release version="([^"]+)"', f.read())
    check(releases and releases[0] == project_version(args.build),
          "the newest release in the AppStream file is %r, the project is %s"
          % (releases[:1], project_version(args.build)))

    # The MIME package compiles, and gives the glob and the three magic
    # spellings to text/x-amigaguide.
    mime = os.path.join(scratch, "share", "mime")
    os.makedirs(os.path.join(mime, "packages"))
    shutil.copy(os.path.join(source, "glimmet.xml"), os.path.join(mime, "packages"))
    run_ok(["update-mime-database", mime])
    check(os.path.exists(os.path.join(mime, "text", "x-amigaguide.xml")),
          "update-mime-database made no text/x-amigaguide")
    with open(os.path.join(mime, "globs2")) as f:
        globs = f.read()
    # No ":cs" flag: the glob ignores letter case.
    check(re.search(r"^\d+:text/x-amigaguide:\*\.guide$", globs, re.M),
          "globs2 lacks *.guide for text/x-amigaguide:\n" + globs)
    with open(os.path.join(mime, "subclasses")) as f:
        check("text/x-amigaguide text/plain" in f.read(), "not a sub-class of text/plain")
    with open(os.path.join(mime, "magic"), "rb") as f:
        magic = f.read()
    for spelling in (b"@database", b"@DATABASE", b"@Database"):
        check(spelling in magic, "magic lacks %r" % spelling)

    check_detection(scratch)

    # The man page, as man reads it, without a warning.
    man = os.path.join(args.build, "desktop", "glimmet.1")
    env = dict(os.environ, MANWIDTH="80", LC_ALL="C.UTF-8")
    status, out = run(["man", "--warnings", "-l", "-Tutf8", man], env=env)
    check(status == 0, "man failed (%d)" % status)
    check("warning" not in out, "man page warnings:\n" + out)


def the_package(folder):
    debs = glob.glob(os.path.join(folder, "glimmet_*.deb"))
    check(len(debs) == 1, "the package folder %s holds %r" % (folder, debs))
    return debs[0]


def check_package(args, scratch):
    shutil.rmtree(args.package_dir, ignore_errors=True)
    os.makedirs(args.package_dir)
    run_ok(["cpack", "-G", "DEB", "-B", args.package_dir,
            "--config", os.path.join(args.build, "CPackConfig.cmake")],
           timeout=120, cwd=args.build)
    deb = the_package(args.package_dir)
    arch = run_ok(["dpkg", "--print-architecture"]).strip()
    version = run_ok(["dpkg-deb", "-f", deb, "Version"]).strip()
    check(os.path.basename(deb) == "glimmet_%s_%s.deb" % (version, arch),
          "the package is named %s" % os.path.basename(deb))
    print(deb)


def check_package_files(args, scratch):
    deb = the_package(args.package_dir)
    listing = run_ok(["dpkg-deb", "-c", deb])
    files = sorted(line.split()[-1][len("./usr/"):] for line in listing.splitlines()
                   if not line.startswith("d"))
    check(files == INSTALL_SET, "the package holds %r" % files)
    depends = run_ok(["dpkg-deb", "-f", deb, "Depends"])
    for library in ("libqt6core6", "libqt6gui6", "libqt6widgets6", "libc6"):
        check(library in depends, "Depends lacks %s: %s" % (library, depends))
    print(listing)
    print("Depends: " + depends)


def check_package_run(args, scratch):
    deb = the_package(args.package_dir)
    root = os.path.join(scratch, "root")
    run_ok(["dpkg-deb", "-x", deb, root])
    check_install_set(os.path.join(root, "usr"), "the extracted package")
    check_copyright(os.path.join(root, "usr", "share", "doc", "glimmet", "copyright"), args.source)
    guide = os.path.join(root, "usr", "share", "doc", "glimmet", "glimmet.guide")
    e2e.TITLE_PREFIX = "Glimmet v%s.%s" % tuple(project_version(args.build).split(".")[:2])
    with e2e.VirtualDisplay() as display:
        viewer = e2e.Viewer(display, None, os.path.join(root, "usr", "bin"))
        viewer.start(guide)
        try:
            viewer.wait_title(GUIDE_TITLE % (e2e.TITLE_PREFIX, guide))
        finally:
            viewer.stop()


CHECKS = {
    "install": check_install,
    "validate": check_validate,
    "package": check_package,
    "package_files": check_package_files,
    "package_run": check_package_run,
}


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build", required=True, help="the build tree")
    parser.add_argument("--source", required=True, help="the source tree")
    parser.add_argument("--package-dir", help="where the package is made")
    parser.add_argument("check", choices=sorted(CHECKS))
    args = parser.parse_args()
    args.build = os.path.abspath(args.build)
    if args.check.startswith("package") and not args.package_dir:
        parser.error("%s needs --package-dir" % args.check)

    scratch = tempfile.mkdtemp(prefix="glimmet-desktop-")
    try:
        CHECKS[args.check](args, scratch)
    except CheckFailed as failure:
        print("FAIL (%s): %s" % (args.check, failure))
        return 1
    finally:
        shutil.rmtree(scratch, ignore_errors=True)
    print("PASS (%s)" % args.check)
    return 0


if __name__ == "__main__":
    sys.exit(main())
