#!/usr/bin/env python3
"""Writes a torus of exactly N triangles as a binary little-endian PLY file,
with a normal per vertex: the same bytes for the same N on every machine, so
that frame times and peak memory measured on it can be compared across runs
and builds.

    scripts/make-torus.py N FILE        # e.g. 1000000 out/torus-1m.ply

The surface is a grid of quads around the tube (minor) and around the ring
(major), two triangles each. When N / 2 has a divisor near the grid's natural
shape the grid is closed; otherwise the last quads are left out, so the count
is still N."""
import argparse
import math
import struct
import sys
from array import array

MAJOR_RADIUS = 1.0
MINOR_RADIUS = 0.35


def grid_shape(triangles):
    """(around the ring, around the tube) with 2 * ring * tube >= triangles, closest to twice as many
    quads around the ring as around the tube, so the quads are near square."""
    quads = (triangles + 1) // 2
    tube = max(3, round(math.sqrt(quads / 2)))
    if triangles % 2 == 0:
        # A divisor of the quad count within a quarter of the natural shape closes the grid exactly.
        for step in range(0, tube // 4 + 1):
            for candidate in (tube - step, tube + step):
                if candidate >= 3 and quads % candidate == 0 and quads // candidate >= 3:
                    return quads // candidate, candidate
    return max(3, -(-quads // tube)), tube


def torus_ply(triangles):
    ring, tube = grid_shape(triangles)
    positions = array("f")
    for i in range(ring):
        u = 2 * math.pi * i / ring
        cu, su = math.cos(u), math.sin(u)
        for j in range(tube):
            v = 2 * math.pi * j / tube
            cv, sv = math.cos(v), math.sin(v)
            r = MAJOR_RADIUS + MINOR_RADIUS * cv
            positions.extend((r * cu, r * su, MINOR_RADIUS * sv, cv * cu, cv * su, sv))
    if sys.byteorder != "little":
        positions.byteswap()
    face = struct.Struct("<B3i")
    faces = bytearray()
    written = 0
    for i in range(ring):
        for j in range(tube):
            a = i * tube + j
            b = ((i + 1) % ring) * tube + j
            c = ((i + 1) % ring) * tube + (j + 1) % tube
            d = i * tube + (j + 1) % tube
            for corners in ((a, b, c), (a, c, d)):
                if written == triangles:
                    break
                faces += face.pack(3, *corners)
                written += 1
    header = (
        "ply\nformat binary_little_endian 1.0\n"
        f"comment torus of {triangles} triangles, {ring} x {tube} quads\n"
        f"element vertex {ring * tube}\n"
        "property float x\nproperty float y\nproperty float z\n"
        "property float nx\nproperty float ny\nproperty float nz\n"
        f"element face {triangles}\n"
        "property list uchar int vertex_indices\nend_header\n"
    )
    return header.encode("ascii") + positions.tobytes() + bytes(faces)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("triangles", type=int, help="triangle count, at least 18")
    parser.add_argument("file", help="the PLY file to write")
    args = parser.parse_args()
    if args.triangles < 18 or args.triangles > 100_000_000:
        parser.error("triangles: expected 18 to 100000000")
    with open(args.file, "wb") as out:
        out.write(torus_ply(args.triangles))


if __name__ == "__main__":
    main()
