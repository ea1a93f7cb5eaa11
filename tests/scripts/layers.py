#!/usr/bin/env python3
"""Checks that every #include follows the package graph the build declares.

Each package's dependencies are read from the CMake files under src/ (and the
add_library calls of cmake/*.cmake): vorlie_package(<name> ... DEPS ...
TEST_DEPS ...), target_link_libraries(<name> ...) and add_library(<name>
<sources>). A source file belongs to the package whose folder holds it most
closely. An #include "<path>" that names a file under src/ of another package
must name one its own package depends on, directly or through others (a test
file may also use its package's TEST_DEPS). Files in a folder that no package
owns are not checked.

The declared dependencies themselves may not go round in a circle (a
package that depends on itself through others): the packages stand in
floors, each above what it uses.

Inside the view side (src/views/<family>/), no two families may include each
other both ways: a piece both need moves down into a family they share
(common/). Tests are free to drive several families.

Usage: layers.py <source root>   (the folder holding src/ and cmake/)
Prints each fault on a line of its own and exits 1 when there is any.
"""
import os
import re
import sys
from collections import defaultdict

KEYWORDS = {"DEPS", "TEST_DEPS", "LABEL", "DIR", "RECURSE", "WINDOW_TESTS"}
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)
FAMILY_ROOTS = ("views",)


def calls(text, name):
    """The argument lists of every call of the CMake command name."""
    out = []
    for m in re.finditer(r"\b" + name + r"\s*\(", text):
        depth, i = 1, m.end()
        while i < len(text) and depth:
            depth += {"(": 1, ")": -1}.get(text[i], 0)
            i += 1
        body = re.sub(r"#[^\n]*", "", text[m.end():i - 1])
        out.append(re.findall(r'\[\[.*?\]\]|"[^"]*"|[^\s]+', body))
    return out


def read_packages(root):
    """(folder of each package, dependencies of each, test dependencies)."""
    folder, deps, test_deps = {}, defaultdict(set), defaultdict(set)
    recurse = set()
    files = []
    for d, _, names in os.walk(os.path.join(root, "src")):
        if "CMakeLists.txt" in names:
            files.append(os.path.join(d, "CMakeLists.txt"))
    cmake_dir = os.path.join(root, "cmake")
    if os.path.isdir(cmake_dir):
        files += [os.path.join(cmake_dir, f) for f in sorted(os.listdir(cmake_dir)) if f.endswith(".cmake")]
    for f in sorted(files):
        text = open(f, encoding="utf-8").read()
        here = os.path.relpath(os.path.dirname(f), root)
        for args in calls(text, "vorlie_package"):
            if not args or args[0].startswith("$"):
                continue
            name, key = args[0], None
            where = here
            for a in args[1:]:
                if a in KEYWORDS:
                    key = a
                    if a == "RECURSE":
                        recurse.add(name)
                    continue
                if key == "DEPS":
                    deps[name].add(a)
                elif key == "TEST_DEPS":
                    test_deps[name].add(a)
                elif key == "DIR":
                    where = os.path.normpath(os.path.join(here, a))
            folder[name] = where
        for args in calls(text, "add_library"):
            if not args or args[0].startswith("$"):
                continue
            for a in args[1:]:
                m = re.search(r"(?:\$\{PROJECT_SOURCE_DIR\}/)?(src/[^\s$]+)/[^/\s]+\.cpp$", a)
                if m:
                    folder.setdefault(args[0], m.group(1))
                    break
                if a.endswith(".cpp") and "/" not in a and "$" not in a:
                    folder.setdefault(args[0], here)
                    break
        for args in calls(text, "target_link_libraries"):
            if not args or args[0].endswith("_test"):
                continue
            deps[args[0]].update(a for a in args[1:] if a not in ("PUBLIC", "PRIVATE", "INTERFACE"))
    return folder, deps, test_deps, recurse


def closure(name, deps, seen=None):
    seen = set() if seen is None else seen
    for d in deps.get(name, ()):
        if d not in seen:
            seen.add(d)
            closure(d, deps, seen)
    return seen


def circles(deps):
    """Each circle of the declared dependencies once: its packages in order,
    from the first by name back to it (strongly connected parts, Tarjan)."""
    index, low, on, stack, parts = {}, {}, set(), [], []

    def visit(v):
        index[v] = low[v] = len(index)
        stack.append(v)
        on.add(v)
        for w in sorted(deps.get(v, ())):
            if w not in index:
                visit(w)
                low[v] = min(low[v], low[w])
            elif w in on:
                low[v] = min(low[v], index[w])
        if low[v] == index[v]:
            part = set()
            while True:
                w = stack.pop()
                on.discard(w)
                part.add(w)
                if w == v:
                    break
            if len(part) > 1 or v in deps.get(v, ()):
                parts.append(part)

    for v in sorted(deps):
        if v not in index:
            visit(v)
    out = []
    for part in parts:
        start = min(part)
        # The shortest way round from start, inside the part.
        prev, todo = {start: None}, [start]
        while todo:
            v = todo.pop(0)
            for w in sorted(deps.get(v, ())):
                if w == start:
                    path = [start]
                    while v != start:
                        path.insert(1, v)
                        v = prev[v]
                    out.append(path + [start])
                    todo = []
                    break
                if w in part and w not in prev:
                    prev[w] = v
                    todo.append(w)
    return sorted(out)


def owners(folder, recurse):
    """Folder -> the packages defined there (several for one folder: main)."""
    by_dir = defaultdict(set)
    for name, d in folder.items():
        by_dir[d].add(name)
    return by_dir, {d for d, names in by_dir.items() if names & recurse}


def package_dir(path, by_dir, recursive):
    """The folder of the package a file (relative to the root) belongs to."""
    d = os.path.dirname(path)
    if d in by_dir:
        return d
    while d and d != "src":
        d = os.path.dirname(d)
        if d in recursive:
            return d
    return None


def check(root):
    folder, deps, test_deps, recurse = read_packages(root)
    by_dir, recursive = owners(folder, recurse)
    faults = [f"the declared dependencies go round: {' -> '.join(c)}" for c in circles(deps)]
    family_edges = defaultdict(lambda: defaultdict(list))
    src = os.path.join(root, "src")
    for d, _, names in sorted(os.walk(src)):
        for n in sorted(names):
            if not n.endswith((".h", ".cpp")):
                continue
            path = os.path.relpath(os.path.join(d, n), root)
            home = package_dir(path, by_dir, recursive)
            if home is None:
                continue
            test = n.endswith("_test.cpp") or n.startswith("test_")
            allowed = set()
            for p in by_dir[home]:
                allowed |= closure(p, deps) | by_dir[home]
                if test:
                    for t in test_deps.get(p, ()):
                        allowed |= {t} | closure(t, deps)
            text = open(os.path.join(d, n), encoding="utf-8", errors="replace").read()
            for inc in INCLUDE.findall(text):
                target = os.path.join("src", inc)
                if not os.path.isfile(os.path.join(root, target)):
                    continue
                there = package_dir(target, by_dir, recursive)
                if there is None or there == home:
                    if there == home and not test and home.count("/") == 1 and home.split("/")[1] in FAMILY_ROOTS:
                        a, b = path.split("/")[2], target.split("/")[2]
                        if a != b and "." not in a and "." not in b:
                            family_edges[(home, a)][b].append(f"{path} -> {inc}")
                    continue
                if not by_dir[there] & allowed:
                    faults.append(f"{path}: includes {inc}, but {'/'.join(sorted(by_dir[home]))} does not depend on "
                                  f"{'/'.join(sorted(by_dir[there]))}")
    for (home, a), targets in sorted(family_edges.items()):
        for b, lines in sorted(targets.items()):
            back = family_edges.get((home, b), {}).get(a)
            if back and a < b:
                faults.append(f"{home}: the families {a} and {b} include each other ({lines[0]}; {back[0]})")
    return faults


def main():
    if len(sys.argv) != 2:
        print("usage: layers.py <source root>", file=sys.stderr)
        return 2
    faults = check(sys.argv[1])
    for f in faults:
        print(f)
    if faults:
        print(f"{len(faults)} fault(s)")
    else:
        print("every include follows the package graph, which has no circle; no two view families tie both ways")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
