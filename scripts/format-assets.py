#!/usr/bin/env python3
"""Writes scene and template files compactly: a value that fits on one line stays on one line
(so an object with its transform, or a component with its fields, is one line where it fits),
anything longer is broken one member a line. Key order and numbers are kept as written.

    python3 scripts/format-assets.py [--check] [FILE...]   (default: assets/scenes and assets/templates)

--check changes nothing and exits 1 naming the files that are not written this way."""
import json
import pathlib
import sys

WIDTH = 110


def inline(value):
    return json.dumps(value, ensure_ascii=False, separators=(", ", ": "))


def write(value, indent, out, lead=""):
    pad = " " * indent
    text = inline(value)
    if len(pad) + len(lead) + len(text) <= WIDTH or not isinstance(value, (dict, list)) or not value:
        out.append(pad + lead + text)
        return
    if isinstance(value, dict):
        out.append(pad + lead + "{")
        items = list(value.items())
        for i, (k, v) in enumerate(items):
            write(v, indent + 1, out, json.dumps(k, ensure_ascii=False) + ": ")
            if i < len(items) - 1:
                out[-1] += ","
        out.append(pad + "}")
    else:
        out.append(pad + lead + "[")
        for i, v in enumerate(value):
            write(v, indent + 1, out)
            if i < len(value) - 1:
                out[-1] += ","
        out.append(pad + "]")


def formatted(text):
    out = []
    write(json.loads(text), 0, out)
    return "\n".join(out) + "\n"


def main(argv):
    check = "--check" in argv
    files = [pathlib.Path(a) for a in argv if a != "--check"]
    if not files:
        root = pathlib.Path(__file__).resolve().parent.parent / "assets"
        files = sorted(root.glob("scenes/*.json")) + sorted(root.glob("templates/*.json"))
    bad = []
    for f in files:
        text = f.read_text(encoding="utf-8")
        try:
            new = formatted(text)
        except json.JSONDecodeError as e:
            print(f"{f}:{e.lineno}:{e.colno}: not valid JSON: {e.msg}", file=sys.stderr)
            return 2
        if new != text:
            bad.append(f)
            if not check:
                f.write_text(new, encoding="utf-8")
    if check and bad:
        for f in bad:
            print(f"{f}: not written compactly; run python3 scripts/format-assets.py", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
