#!/usr/bin/env python3
"""Checks that the engine's includes run downhill: a file in one room of
engine/ includes only headers of its own room or of rooms below it.

    check_include_direction.py ENGINE_DIR

Prints every include between rooms, then each one that runs up (file, line
and the line itself) and exits 1 if there is any."""

import pathlib
import re
import sys

# From the bottom up; a folder below a room (kernels/x87) belongs to it.
ROOMS = ["common", "arithmetic", "filters", "kernels", "sharing", "."]
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')


def room_of(path, engine):
    parts = path.relative_to(engine).parts
    return parts[0] if len(parts) > 1 else "."


def main():
    engine = pathlib.Path(sys.argv[1]).resolve()
    files = sorted(p for p in engine.rglob("*") if p.suffix in (".h", ".cpp") and p.is_file())
    rooms_of_header = {}
    for path in files:
        if path.suffix == ".h":
            rooms_of_header.setdefault(path.name, set()).add(room_of(path, engine))
    unknown_room = [p for p in files if room_of(p, engine) not in ROOMS]
    for path in unknown_room:
        print(f"{path.relative_to(engine)}: in no known room (known: {', '.join(ROOMS)})")

    upward = []
    between = set()
    for path in files:
        room = room_of(path, engine)
        if room not in ROOMS:
            continue
        for number, line in enumerate(path.read_text().splitlines(), start=1):
            match = INCLUDE.match(line)
            if not match:
                continue
            name = pathlib.PurePath(match.group(1)).name
            for target in sorted(rooms_of_header.get(name, ())):
                if target == room:
                    continue
                between.add((room, target))
                if ROOMS.index(target) > ROOMS.index(room):
                    upward.append(f"{path.relative_to(engine)}:{number}: {line.strip()}"
                                  f"   ({room} includes {target}, a room above it)")

    for room, target in sorted(between, key=lambda p: (ROOMS.index(p[0]), ROOMS.index(p[1]))):
        print(f"{room} -> {target}")
    for line in upward:
        print(line)
    if upward or unknown_room:
        print(f"{len(upward)} include(s) run up, {len(unknown_room)} file(s) outside the rooms")
        return 1
    print("every include runs downhill")
    return 0


if __name__ == "__main__":
    sys.exit(main())
