#!/usr/bin/env python3
"""How often the two renderers agree: for the square at its start-up and filling
views and for real models at two views each, the share of the pixels both
renderers draw whose largest channel difference is at most 2/255.

    scripts/agreement.py [--rastershot PATH] [--shading specified|opengl] ...
                         [--only NAME,...] [--out DIR] [--floor SHARE] [--readme]

Each row is one `rastershot --renderer both` run; coverage comes from each
renderer's depth buffer, as its difference picture counts it, and the counts
from the line it prints. --shading (repeatable) picks the software path's
shading: the specified one, or `opengl` for --match-opengl; by default every
shading this rastershot offers. --only keeps the scenes named (square, duck,
spider, box, engine, cube, stl). It prints a Markdown table, then per shading
the median and the worst share over the model views and the square's share.
--floor exits 1 when a shading's median over the rows run is below SHARE: a
quick check that a change did not break agreement. --readme writes the table
into README.md's `agreement` block. Without a display it runs itself again
under xvfb-run. Not a timed test: the figures are counts, the same on every run
of the same code, Mesa and Assimp.
"""
import argparse
import datetime
import os
import re
import shlex
import statistics
import subprocess
import sys

sys.dont_write_bytecode = True  # no __pycache__ in the source tree
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "numbers"))
from code_state import code_stamp  # noqa: E402
from readme_blocks import current_blocks, splice  # noqa: E402
from tables import count, markdown  # noqa: E402

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
MODELS = "/usr/share/assimp/models"
XVFB = ["xvfb-run", "-a", "-s", "-screen 0 1280x1024x24"]
SIZE = "480x480"

# Short name (for --only), what the table calls it, the file under MODELS (None: the built-in square).
SCENES = [
    ("square", "square", None),
    ("duck", "duck (Collada, textured)", "Collada/duck.dae"),
    ("spider", "spider (OBJ, textured)", "OBJ/spider.obj"),
    ("box", "BoxTextured (glTF)", "glTF2/BoxTextured-glTF/BoxTextured.gltf"),
    ("engine", "engine (glTF binary, untextured)", "glTF2/2CylinderEngine-glTF-Binary/2CylinderEngine.glb"),
    ("cube", "cube (OBJ, vertex colours)", "OBJ/cube_with_vertexcolors.obj"),
    ("stl", "spider (binary STL, untextured)", "STL/Spider_binary.stl"),
]
# The square's own views: where a person starts, and face on filling the window.
SQUARE_VIEWS = [("start-up", []), ("filling", ["--spin", "0", "--tilt", "0", "--zoom", "8"])]
# A model's: the start-up view, and from the other side, lower and nearer.
MODEL_VIEWS = [("start-up", []), ("turned", ["--spin", "45", "--tilt", "-75", "--zoom", "2"])]
SHADINGS = {"specified": [], "opengl": ["--match-opengl"]}
SHADING_NAMES = {"specified": "specified shading", "opengl": "as OpenGL (--match-opengl)"}

DIFFERENCE = re.compile(r"difference: (\d+) pixels drawn by both \((\d+) equal, (\d+) differ, (\d+) within 2/255; "
                        r"largest channel difference (\d+)/255, mean ([\d.]+)/255\), (\d+) by software only, "
                        r"(\d+) by OpenGL only")


class Case:
    def __init__(self, key, label, model, view, flags):
        self.key, self.label, self.model, self.view, self.flags = key, label, model, view, flags

    def arguments(self):
        model = ["--model", os.path.join(MODELS, self.model)] if self.model else []
        return model + self.flags


def cases(only=None):
    out = []
    for key, label, model in SCENES:
        if only and key not in only:
            continue
        for view, flags in (MODEL_VIEWS if model else SQUARE_VIEWS):
            out.append(Case(key, label, model, view, flags))
    return out


def parse_difference(text):
    """The counts of rastershot's difference line, or None when it printed none."""
    match = DIFFERENCE.search(text)
    if not match:
        return None
    both, equal, differ, close, largest, mean, software_only, opengl_only = match.groups()
    return {"both": int(both), "equal": int(equal), "close": int(close), "largest": int(largest),
            "mean": float(mean), "softwareOnly": int(software_only), "openglOnly": int(opengl_only)}


def command(shot, case, shading, out):
    return [shot, "--renderer", "both", "--size", SIZE, "--quiet", "--out", out] + case.arguments() + SHADINGS[shading]


def measure(shot, case, shading, out):
    run = subprocess.run(command(shot, case, shading, out), cwd=ROOT, capture_output=True, text=True)
    counts = parse_difference(run.stderr)
    if run.returncode != 0 or counts is None:
        last = run.stderr.strip().splitlines()[-1] if run.stderr.strip() else f"exit status {run.returncode}"
        sys.exit(f"agreement: {case.label}, {case.view}: {last}")
    counts["share"] = counts["close"] / counts["both"] if counts["both"] else 0.0
    return counts


def shadings_offered(shot):
    """Every shading this rastershot takes: --match-opengl only once it has the flag."""
    help_text = subprocess.run([shot, "--help"], stdout=subprocess.PIPE, text=True).stdout
    return [s for s in SHADINGS if all(flag in help_text for flag in SHADINGS[s])]


def share(value):
    return f"{value:.3f}"


def summary(rows, shading):
    """Median and worst over the model views, and the square's lower share, for one shading."""
    models = [(r[shading]["share"], r["case"]) for r in rows if r["case"].model]
    square = [(r[shading]["share"], r["case"]) for r in rows if not r["case"].model]
    out = {}
    if models:
        out["median"] = statistics.median(s for s, _ in models)
        out["worst"] = min(models, key=lambda m: m[0])
    if square:
        out["square"] = min(square, key=lambda m: m[0])
    return out


def summary_line(rows, shading):
    s = summary(rows, shading)
    parts = []
    if "median" in s:
        worst, case = s["worst"]
        parts.append(f"median over the model views {share(s['median'])}, worst {share(worst)} "
                     f"({case.key}, {case.view})")
    if "square" in s:
        value, case = s["square"]
        parts.append(f"square {share(value)} ({case.view})")
    return f"{SHADING_NAMES[shading]}: " + "; ".join(parts) + "."


def table(rows, shadings):
    headers = ["Scene", "View", "Drawn by both"] + [f"Within 2/255, {SHADING_NAMES[s]}" for s in shadings]
    headers += [f"Largest / mean difference, {SHADING_NAMES[s]}" for s in shadings]
    lines = []
    for r in rows:
        first = r[shadings[0]]
        line = [r["case"].label, r["case"].view, count(first["both"])]
        line += [share(r[s]["share"]) for s in shadings]
        line += [f"{r[s]['largest']} / {r[s]['mean']:.2f}" for s in shadings]
        lines.append(line)
    return markdown(headers, lines, left=2)


def mesa_version():
    result = subprocess.run(["dpkg-query", "-W", "-f", "${Version}", "libgl1-mesa-dri"], stdout=subprocess.PIPE,
                            stderr=subprocess.DEVNULL, text=True)
    return result.stdout.strip() if result.returncode == 0 and result.stdout.strip() else "unknown"


def measure_all(shot, chosen, shadings, out_dir):
    rows = []
    for case in chosen:
        row = {"case": case}
        for shading in shadings:
            prefix = os.path.join(out_dir, f"{case.key}-{case.view}-{shading}")
            print("$ " + shlex.join(command(shot, case, shading, prefix)), file=sys.stderr, flush=True)
            row[shading] = measure(shot, case, shading, prefix)
        rows.append(row)
    return rows


def readme_block(shot, out_dir, only=None, shadings=None):
    """The README's block: the commands, what they ran on, the table and its summary."""
    shadings = shadings or shadings_offered(shot)
    chosen = cases(only)
    rows = measure_all(shot, chosen, shadings, out_dir)
    example = command(os.path.relpath(shot, ROOT) if os.path.isabs(shot) else shot,
                      next(c for c in chosen if c.model), shadings[-1], "out/agreement/duck")
    facts = (f"Each row is one run such as the second at {SIZE.replace('x', ' x ')} per shading (`scripts/agreement.py` lists "
             f"them); OpenGL is Mesa {mesa_version()} (llvmpipe) under Xvfb. Code: {code_stamp(ROOT)}; "
             f"{datetime.date.today().isoformat()}.")
    caption = ("Share of the pixels both renderers draw whose largest channel difference is at most 2/255, "
               "and the largest and mean difference over them:")
    summaries = "\n".join(f"- {summary_line(rows, s)}" for s in shadings)
    return (f"    scripts/agreement.py\n    {shlex.join(example)}\n\n{facts}\n\n{caption}\n\n{table(rows, shadings)}\n\n{summaries}",
            rows, shadings)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--rastershot", default=os.path.join(ROOT, "build", "rastershot"))
    parser.add_argument("--shading", action="append", choices=list(SHADINGS),
                        help="the software path's shading (repeatable; default: every one rastershot offers)")
    parser.add_argument("--only", help="comma-separated scenes: " + ", ".join(key for key, _, _ in SCENES))
    parser.add_argument("--out", default=os.path.join(ROOT, "out", "agreement"), help="where the pictures go")
    parser.add_argument("--floor", type=float, help="exit 1 when a shading's median share is below this")
    parser.add_argument("--readme", action="store_true", help="write the table into README.md's agreement block")
    options = parser.parse_args()
    only = None
    if options.only:
        only = [key.strip() for key in options.only.split(",") if key.strip()]
        unknown = sorted(set(only) - {key for key, _, _ in SCENES})
        if unknown:
            parser.error(f"--only: no scene {', '.join(unknown)}")
    if not os.access(options.rastershot, os.X_OK):
        sys.exit(f"agreement: {options.rastershot} is missing: build first ('make build' does).")
    if not os.environ.get("DISPLAY"):
        os.execvp(XVFB[0], XVFB + [sys.executable, os.path.abspath(__file__)] + sys.argv[1:])
    offered = shadings_offered(options.rastershot)
    shadings = list(dict.fromkeys(options.shading or offered))
    missing = [s for s in shadings if s not in offered]
    if missing:
        sys.exit(f"agreement: {options.rastershot} has no {' '.join(SHADINGS[missing[0]])}")
    os.makedirs(options.out, exist_ok=True)

    block, rows, shadings = readme_block(options.rastershot, options.out, only, shadings)
    print(block)
    if options.readme:
        readme = os.path.join(ROOT, "README.md")
        with open(readme) as f:
            text = f.read()
        try:
            blocks = current_blocks(text)
            if "agreement" not in blocks:
                sys.exit("agreement: README.md has no block 'agreement'; add <!-- numbers:agreement --> "
                         "<!-- /numbers --> where the table goes")
            blocks["agreement"] = block
            text, _ = splice(text, blocks)
        except ValueError as error:
            sys.exit(f"agreement: README.md, {error}")
        with open(readme, "w") as f:
            f.write(text)
        print("README.md: block agreement rewritten", file=sys.stderr)
    if options.floor is not None:
        for shading in shadings:
            median = statistics.median(r[shading]["share"] for r in rows)
            if median < options.floor:
                sys.exit(f"agreement: {SHADING_NAMES[shading]}: median share {share(median)} is below the floor "
                         f"{options.floor}")


if __name__ == "__main__":
    main()
