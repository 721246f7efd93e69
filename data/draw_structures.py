#!/usr/bin/python3
"""Draws the structure pictures for the sample chemicals.

Reads chemicals.tsv next to this script and (re)writes one GIF per row into
structures/, named after the file part of the row's Image column
(C:\\Vialdex\\Structures\\<file>.gif).  GIFs in structures/ that no row
refers to any more are removed.

The pictures are kept in the repository; the build only copies them, so this
script is run by hand after chemicals.tsv changes:

    /usr/bin/python3 data/draw_structures.py

Needs RDKit and Pillow (Debian: python3-rdkit, python3-pil).
"""

import io
import os
import re
import sys

try:
    from rdkit import Chem
    from rdkit.Chem import rdDepictor
    from rdkit.Chem.Draw import rdMolDraw2D
    from rdkit.Geometry import Point3D
except ImportError:
    sys.exit("draw_structures: RDKit is missing; install python3-rdkit and use /usr/bin/python3")

try:
    from PIL import Image
except ImportError:
    sys.exit("draw_structures: Pillow is missing; install python3-pil and use /usr/bin/python3")

WIDTH = 350
HEIGHT = 260
FRAGMENT_GAP = 1.5        # space between fragments, in bond lengths
SMALL_CELL_WIDTH = 2.6    # grid for single ions and water molecules
SMALL_CELL_HEIGHT = 1.4
SMALL_PER_COLUMN = 4      # at least this many in one column
IMAGE_RE = re.compile(r"^C:\\Vialdex\\Structures\\([a-z0-9_]+\.gif)$")

HERE = os.path.dirname(os.path.abspath(__file__))
TSV_PATH = os.path.join(HERE, "chemicals.tsv")
OUT_DIR = os.path.join(HERE, "structures")


def read_rows(path):
    with open(path, encoding="utf-8") as f:
        lines = f.read().split("\n")
    header = lines[0].split("\t")
    for line in lines[1:]:
        if line:
            yield dict(zip(header, line.split("\t")))


def fragment_box(frag):
    """Computes 2D coordinates for one fragment, turned to landscape if it comes
    out taller than wide (the pictures are wider than high); returns
    (min x, max x, min y, max y)."""
    rdDepictor.Compute2DCoords(frag)
    conformer = frag.GetConformer()
    points = [conformer.GetAtomPosition(i) for i in range(frag.GetNumAtoms())]
    xs = [p.x for p in points]
    ys = [p.y for p in points]
    if max(ys) - min(ys) > 1.1 * (max(xs) - min(xs)):
        for i, p in enumerate(points):
            conformer.SetAtomPosition(i, Point3D(p.y, -p.x, 0.0))
        xs, ys = [p.y for p in points], [-p.x for p in points]
    return min(xs), max(xs), min(ys), max(ys)


def lay_out(mol):
    """Places the fragments of a salt or hydrate side by side instead of on top of
    each other: the larger fragments in a row, single ions and water molecules in
    columns to their right."""
    frags = list(Chem.GetMolFrags(mol, asMols=True, sanitizeFrags=False))
    big = [f for f in frags if f.GetNumHeavyAtoms() > 1]
    small = [f for f in frags if f.GetNumHeavyAtoms() <= 1]
    if not big:
        big, small = small, []

    placed = []  # (fragment, x offset, y offset)
    x = 0.0
    height = 0.0
    for frag in big:
        min_x, max_x, min_y, max_y = fragment_box(frag)
        placed.append((frag, x - min_x, -(min_y + max_y) / 2))
        x += (max_x - min_x) + FRAGMENT_GAP
        height = max(height, max_y - min_y)

    per_column = max(SMALL_PER_COLUMN, int(height // SMALL_CELL_HEIGHT))
    for index, frag in enumerate(small):
        fragment_box(frag)
        column, place = divmod(index, per_column)
        rows_here = min(per_column, len(small) - column * per_column)
        y = (place - (rows_here - 1) / 2) * SMALL_CELL_HEIGHT
        placed.append((frag, x + column * SMALL_CELL_WIDTH, -y))

    combined = None
    for frag, dx, dy in placed:
        if combined is None:
            combined = Chem.RWMol(frag)
            conformer = combined.GetConformer()
            for i in range(combined.GetNumAtoms()):
                p = conformer.GetAtomPosition(i)
                conformer.SetAtomPosition(i, Point3D(p.x + dx, p.y + dy, 0.0))
        else:
            combined = Chem.CombineMols(combined, frag, Point3D(dx, dy, 0.0))
    return Chem.Mol(combined)


def draw_png(mol):
    mol = lay_out(mol)
    for atom in mol.GetAtoms():
        # Bare metal atoms get radical electrons from the SMILES reader; a
        # structure picture should not show them as dots.
        atom.SetNumRadicalElectrons(0)
    drawer = rdMolDraw2D.MolDraw2DCairo(WIDTH, HEIGHT)
    options = drawer.drawOptions()
    options.clearBackground = True
    options.setBackgroundColour((1.0, 1.0, 1.0, 1.0))
    options.padding = 0.08
    options.minFontSize = 11
    rdMolDraw2D.PrepareAndDrawMolecule(drawer, mol)
    drawer.FinishDrawing()
    return drawer.GetDrawingText()


def png_to_gif(png_bytes, path):
    with Image.open(io.BytesIO(png_bytes)) as picture:
        rgb = picture.convert("RGB")
    # An adaptive palette keeps the anti-aliased edges and heteroatom colours.
    paletted = rgb.quantize(colors=64, method=Image.Quantize.MEDIANCUT, dither=Image.Dither.NONE)
    paletted.save(path, format="GIF")


def main():
    rdDepictor.SetPreferCoordGen(True)
    os.makedirs(OUT_DIR, exist_ok=True)
    wanted = set()
    failures = 0
    for row in read_rows(TSV_PATH):
        match = IMAGE_RE.match(row.get("Image", ""))
        if not match:
            print("skipped %s: Image %r has an unexpected form" % (row.get("Name"), row.get("Image")))
            failures += 1
            continue
        mol = Chem.MolFromSmiles(row["SMILES"])
        if mol is None:
            print("skipped %s: SMILES does not parse" % row["Name"])
            failures += 1
            continue
        file_name = match.group(1)
        png_to_gif(draw_png(mol), os.path.join(OUT_DIR, file_name))
        wanted.add(file_name)

    for file_name in sorted(os.listdir(OUT_DIR)):
        if file_name.endswith(".gif") and file_name not in wanted:
            os.remove(os.path.join(OUT_DIR, file_name))
            print("removed unused picture", file_name)

    print("wrote %d pictures to %s" % (len(wanted), OUT_DIR))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
