#!/usr/bin/env python3
"""Checks that every include of the program's sources runs in an allowed
direction (tests/include_rules.txt): the store never includes a window,
the main window never a command, the commands never each other in a circle.

    check_includes.py SOURCE_ROOT QT_WIDGETS_INCLUDE_DIR [--pretend FILE=HEADER]...

--pretend adds an include to a file as if it were written there, so that a
test can show that a forbidden include is caught. Prints each wrong include
and exits 1 when there is one."""

import os
import re
import sys

CHECKED_FOLDERS = ("files", "platform", "signature", "app", "update", "restart", "data")
INCLUDE = re.compile(r'^\s*#\s*include\s+([<"])([^">]+)[">]', re.M)


def read_rules(path):
    rules = {}
    with open(path, encoding="utf-8") as f:
        for line in f:
            line = line.split("#", 1)[0].strip()
            if not line:
                continue
            place, allowed = (part.strip() for part in line.split(":", 1))
            rules[place] = allowed.split()
    return rules


def rule_for(path, rules):
    """The most specific rule: the file itself, else its nearest folder."""
    place = path
    while place:
        if place in rules:
            return place, rules[place]
        place = os.path.dirname(place)
    return None, None


def within(path, place):
    return path == place or path.startswith(place + "/")


def source_files(root):
    for top in CHECKED_FOLDERS:
        for folder, _, names in os.walk(os.path.join(root, top)):
            for name in names:
                if name.endswith((".h", ".cpp")):
                    yield os.path.relpath(os.path.join(folder, name), root)


def wrong_includes(path, includes, rules, widget_headers):
    place, allowed = rule_for(path, rules)
    if place is None:
        return [f"{path}: no rule names its folder"]
    own = place if os.path.isdir(place) or "." not in os.path.basename(place) else os.path.dirname(place)
    wrong = []
    for kind, header in includes:
        if kind == "<":
            if "widget-free" in allowed and header in widget_headers:
                wrong.append(f"{path}: includes <{header}>, a widget header, in a widget-free folder")
            continue
        if header.endswith(".moc"):
            continue
        # The header's own place decides: a file of a deeper folder with a
        # rule of its own (app/records/store) is not part of its parent.
        header_place, _ = rule_for(header, rules)
        if within(header, own) and header_place == rule_for(own + "/x", rules)[0]:
            continue
        if not any(within(header, a) for a in allowed if a != "widget-free"):
            wrong.append(f"{path}: includes \"{header}\", which {place} may not include")
    return wrong


def main(argv):
    root, widgets_dir = argv[1], argv[2]
    pretend = {}
    rest = argv[3:]
    while rest:
        if rest[0] != "--pretend" or len(rest) < 2 or "=" not in rest[1]:
            sys.exit(__doc__)
        file, header = rest[1].split("=", 1)
        pretend.setdefault(file, []).append(("\"", header))
        rest = rest[2:]
    os.chdir(root)
    rules = read_rules(os.path.join("tests", "include_rules.txt"))
    widget_headers = set(os.listdir(widgets_dir))
    wrong = []
    for path in sorted(source_files(".")):
        with open(path, encoding="utf-8") as f:
            includes = INCLUDE.findall(f.read()) + pretend.get(path, [])
        wrong += wrong_includes(path, includes, rules, widget_headers)
    for line in wrong:
        print(line)
    return 1 if wrong else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
