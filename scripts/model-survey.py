#!/usr/bin/env python3
"""Draws model files with rastershot in both renderers and prints, per file,
how much of the model a person can see: of the pixels the software frame
covers (its depth view), the share at full white in each renderer's picture,
and the share of the window those pixels fill.

    scripts/model-survey.py [--rastershot PATH] [--out DIR] [--keep] [--sheet PNG] [MODEL...] [-- FLAGS]

Without MODEL it surveys the files that drew white on the white background
before their materials were mapped soundly, and the files whose up axis is not
+Y. Relative MODEL paths are taken under /usr/share/assimp/models. Without a
display it runs itself again under xvfb-run. The pictures stay in DIR (default
out/model-survey) with --keep, to be looked at; FLAGS go to every rastershot
run (--up z, --gl-lighting off).
"""
import argparse
import os
import shutil
import struct
import subprocess
import sys
import zlib

MODELS = "/usr/share/assimp/models"
DEFAULT_FILES = [
    "STL/Spider_binary.stl",
    "PLY/Wuson.ply",
    "3DS/test1.3ds",
    "DXF/wuson.dxf",
    "LWO/LXOB_Modo/CrazyEngine.lxo",
    "MD2/sydney.md2",
    "OBJ/regr01.obj",
    "BLEND/HUMAN.blend",
    "X/BCN_Epileptic.X",
    "COB/dwarf.cob",
    "X/Testwuson.X",
    "OBJ/cube_with_vertexcolors.obj",
    "PLY/float-color.ply",
]


def read_png(path):
    """8-bit RGB, non-interlaced: what rastershot writes. Rows top first."""
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError(path + ": not a PNG")
    at, idat, width, height = 8, b"", 0, 0
    while at < len(data):
        (length,) = struct.unpack(">I", data[at:at + 4])
        kind = data[at + 4:at + 8]
        body = data[at + 8:at + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour = struct.unpack(">IIBB", body[:10])
            if depth != 8 or colour != 2:
                raise ValueError(path + ": not 8-bit RGB")
        elif kind == b"IDAT":
            idat += body
        at += 12 + length
    raw = zlib.decompress(idat)
    stride = width * 3
    rows, prev = [], bytearray(stride)
    for y in range(height):
        kind = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for x in range(stride):
            a = line[x - 3] if x >= 3 else 0
            b = prev[x]
            c = prev[x - 3] if x >= 3 else 0
            if kind == 1:
                line[x] = (line[x] + a) & 255
            elif kind == 2:
                line[x] = (line[x] + b) & 255
            elif kind == 3:
                line[x] = (line[x] + (a + b) // 2) & 255
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                pred = a if pa <= pb and pa <= pc else (b if pb <= pc else c)
                line[x] = (line[x] + pred) & 255
        rows.append(bytes(line))
        prev = line
    return width, height, rows


def write_png(path, width, height, rows):
    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xffffffff)
    raw = b"".join(b"\0" + row for row in rows)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
                + chunk(b"IDAT", zlib.compress(raw, 6)) + chunk(b"IEND", b""))


def halved(rows):
    """Every second pixel of every second row: enough to judge a model's pose."""
    return [bytes(b for x in range(0, len(row) // 3, 2) for b in row[3 * x:3 * x + 3]) for row in rows[::2]]


def write_sheet(path, pictures):
    """One row per model: its software and OpenGL pictures side by side, halved."""
    rows = []
    for software, opengl in pictures:
        rows += [a + b"\x80\x80\x80" * 4 + b for a, b in zip(halved(software), halved(opengl))]
        rows += [b"\x80" * len(rows[-1])] * 4
    width = len(rows[0]) // 3
    write_png(path, width, len(rows), rows)


def white_pixels(rows, covered):
    return sum(1 for (x, y) in covered if rows[y][3 * x:3 * x + 3] == b"\xff\xff\xff")


def survey(shot, path, prefix, flags):
    run = subprocess.run([shot, "--renderer", "both", "--show", "depth", "--quiet", "--model", path, "--out", prefix]
                         + flags, capture_output=True, text=True)
    if run.returncode != 0:
        return None, run.stderr.strip().splitlines()[-1] if run.stderr.strip() else "exit %d" % run.returncode
    width, height, depth = read_png(prefix + "-software-depth.png")
    covered = [(x, y) for y in range(height) for x in range(width) if depth[y][3 * x:3 * x + 3] != b"\xff\xff\xff"]
    _, _, software = read_png(prefix + "-software.png")
    _, _, opengl = read_png(prefix + "-opengl.png")
    n = max(len(covered), 1)
    return {
        "covered": len(covered) / (width * height),
        "software": white_pixels(software, covered) / n,
        "opengl": white_pixels(opengl, covered) / n,
        "pictures": (software, opengl),
    }, ""


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--rastershot", default="build/rastershot")
    parser.add_argument("--out", default="out/model-survey")
    parser.add_argument("--keep", action="store_true", help="keep the pictures")
    parser.add_argument("--sheet", help="also writes one PNG of every model's two pictures, halved")
    parser.add_argument("models", nargs="*")
    argv = sys.argv[1:]
    flags = argv[argv.index("--") + 1:] if "--" in argv else []
    args = parser.parse_args(argv[:argv.index("--")] if "--" in argv else argv)
    if not os.environ.get("DISPLAY"):
        os.execvp("xvfb-run", ["xvfb-run", "-a", "-s", "-screen 0 1280x1024x24", sys.executable] + sys.argv)
    os.makedirs(args.out, exist_ok=True)
    print("| Model | covered | full white, software | full white, OpenGL |")
    print("|---|---:|---:|---:|")
    sheet = []
    for model in args.models or DEFAULT_FILES:
        path = model if os.path.isabs(model) else os.path.join(MODELS, model)
        name = model.replace("/", "_").rsplit(".", 1)[0]
        figures, why = survey(args.rastershot, path, os.path.join(args.out, name), flags)
        if figures is None:
            print("| %s | %s | | |" % (model, why))
            continue
        print("| %s | %.1f %% | %.1f %% | %.1f %% |" % (model, 100 * figures["covered"], 100 * figures["software"],
                                                     100 * figures["opengl"]))
        sheet.append(figures["pictures"])
    if args.sheet and sheet:
        write_sheet(args.sheet, sheet)
    if not args.keep:
        shutil.rmtree(args.out, ignore_errors=True)


if __name__ == "__main__":
    main()
