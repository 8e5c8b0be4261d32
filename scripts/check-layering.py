#!/usr/bin/env python3
"""Fails on an #include that goes against the layering table.

A folder includes only itself and the folders of its row; Qt headers only where
the row says qt; a module's internal/ headers only from inside that module and
its tests and from the fuzz targets, which drive module state directly as tests
do. Tests take the row of the folder they mirror, plus tests/ helpers.
"""
import re
import subprocess
import sys
from pathlib import Path

# folder           may include (a prefix covers every folder below it)
RULES = """
core/model
core/project       core/model engine
core/mixer         core/model core/project engine
core/analysis      core/model core/project core/mixer engine
core/chord         core/model core/project core/mixer core/analysis engine
core/convert       core engine
engine             core/model engine
synth/effect
synth/image
synth/voice        synth/image synth/effect
synth/tg           synth/voice synth/image synth/effect
synth/core         synth
synth              synth
app/device         core engine synth qt
app/playback       core engine synth app/device qt
app/qml            core engine app/device app/playback qt
app/detail         core engine app/device app/playback app/qml qt
app/widgets        core engine app/device app/playback app/qml app/detail qt
app/shell          core engine synth app qt
tools              core engine synth
tools/imagegen     qt app/widgets/views/keyboardGeometry.h
qml                core engine app qt
fuzz               core engine synth app tools tests
bench              core engine synth app tests qt
tests/support      core engine synth app tests qt
"""

PROJECT_TOPS = {"core", "engine", "synth", "app", "tests", "tools", "fuzz", "bench"}
QT_INCLUDE = re.compile(r"<(Q[A-Za-z0-9_]*[/>]|q[a-z0-9_]*\.h>)")
QUOTED = re.compile(r'"([^"]+)"')


def below(path, folder):
    return path == folder or path.startswith(folder + "/")


def rule_for(rules, subject):
    best = None
    for folder in rules:
        if below(subject, folder) and (best is None or len(folder) > len(best)):
            best = folder
    return best


def main():
    root = Path(__file__).resolve().parent.parent
    rules = {}
    for line in RULES.strip().splitlines():
        folder, *allowed = line.split()
        rules[folder] = allowed
    grep = subprocess.run(
        ["git", "grep", "--untracked", "-n", "-E",
         r"^[[:space:]]*#[[:space:]]*include[[:space:]]*[<\"]",
         "--", "*.h", "*.hpp", "*.cpp", "*.cc", ":!build/"],
        cwd=root, capture_output=True, text=True)
    faults = []
    for hit in grep.stdout.splitlines():
        file, lineno, text = hit.split(":", 2)
        subject = str(Path(file).parent)
        is_test = below(subject, "tests") and not below(subject, "tests/support")
        if is_test:
            subject = subject[len("tests/"):]
        row = rule_for(rules, subject)
        where = f"{file}:{lineno}"
        if row is None:
            faults.append(f"{where}: no row for {subject} in scripts/check-layering.py")
            continue
        allowed = [row] + rules[row] + (["tests"] if is_test else [])
        if QT_INCLUDE.search(text):
            if "qt" not in allowed:
                faults.append(f"{where}: Qt outside app/: {text.strip()}")
            continue
        quoted = QUOTED.search(text)
        if not quoted:
            continue
        target = quoted.group(1)
        if target.split("/", 1)[0] not in PROJECT_TOPS or "/" not in target:
            continue
        if not any(below(target, folder) for folder in allowed):
            faults.append(f"{where}: {subject} may not include {target}")
        if "/internal/" in target:
            module = target.split("/internal/", 1)[0]
            if not below(subject, module) and not below(subject, "fuzz"):
                faults.append(f"{where}: {target} is internal to {module}")
    for fault in faults:
        print("layering:", fault)
    if faults:
        print("layering: scripts/check-layering.py and the README's Layout say which folder "
              "may include which")
        return 1
    print("layering: every include goes the allowed way")
    return 0


if __name__ == "__main__":
    sys.exit(main())
