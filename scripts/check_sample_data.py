#!/usr/bin/python3
"""Fact checker for the sample chemicals shipped with Vialdex.

Usage:
    /usr/bin/python3 scripts/check_sample_data.py [chemicals.tsv [structures_dir]]

Without arguments it checks data/chemicals.tsv and data/structures/ of this
repository.  Every problem is printed on its own line; the exit status is 1
if anything is wrong and 0 otherwise.

Needs RDKit and Pillow (Debian: python3-rdkit, python3-pil).
"""

import os
import re
import sys

try:
    from rdkit import Chem, RDLogger
    from rdkit.Chem import Descriptors, rdMolDescriptors
except ImportError:
    sys.exit("check_sample_data: RDKit is missing; install it with "
             "'apt-get install python3-rdkit' and run this script with /usr/bin/python3")

try:
    from PIL import Image
except ImportError:
    sys.exit("check_sample_data: Pillow is missing; install it with "
             "'apt-get install python3-pil' and run this script with /usr/bin/python3")

RDLogger.DisableLog("rdApp.*")

COLUMNS = [
    "Name", "IUPAC", "CAS", "EC", "MolFormula", "MolWeight", "Spgr", "EqWeight",
    "Solubility", "pH", "MP", "BP", "Appearance", "Purity", "STP", "SMILES",
    "SpecialNote", "Image", "Link1", "Link2",
]

# Columns every sample row must fill in.
REQUIRED = ["Name", "IUPAC", "CAS", "MolFormula", "MolWeight", "SMILES",
            "Image", "Link1", "Link2"]

MIN_ROWS = 80
WEIGHT_TOLERANCE = 0.05  # g/mol

CAS_RE = re.compile(r"^\d{2,7}-\d{2}-\d$")
EC_RE = re.compile(r"^\d{3}-\d{3}-\d$")
FORMULA_RE = re.compile(r"^(?:[A-Z][a-z]?\d*)+$")
ELEMENT_RE = re.compile(r"([A-Z][a-z]?)(\d*)")
MOLWEIGHT_RE = re.compile(r"^\d+\.\d{2}$")
EQWEIGHT_RE = re.compile(r"^\d+(?:\.\d+)?$")
IMAGE_RE = re.compile(r"^C:\\Vialdex\\Structures\\([a-z0-9_]+\.gif)$")
PUBCHEM_RE = re.compile(r"^https://pubchem\.ncbi\.nlm\.nih\.gov/compound/[^\s/?#]+$")
NIST_PREFIX = "https://webbook.nist.gov/cgi/cbook.cgi?ID="


def default_paths():
    repo = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    data = os.path.join(repo, "data")
    return os.path.join(data, "chemicals.tsv"), os.path.join(data, "structures")


def cas_is_valid(cas):
    """CAS check digit: digits before it, weighted 1, 2, 3... from the right, mod 10."""
    digits = cas.replace("-", "")
    body, check = digits[:-1], int(digits[-1])
    total = sum(int(d) * position for position, d in enumerate(reversed(body), start=1))
    return total % 10 == check


def ec_is_valid(ec):
    """EC check digit: first six digits weighted 1..6, mod 11; 10 is never issued."""
    digits = ec.replace("-", "")
    total = sum(int(d) * position for position, d in enumerate(digits[:6], start=1))
    remainder = total % 11
    return remainder != 10 and remainder == int(digits[6])


def parse_formula(formula):
    """'C10H18N2Na2O10' -> {'C': 10, 'H': 18, ...}; repeated elements are summed."""
    counts = {}
    for element, number in ELEMENT_RE.findall(formula):
        counts[element] = counts.get(element, 0) + (int(number) if number else 1)
    return counts


def hill_string(counts):
    """Hill order: C, then H, then the rest alphabetically; without C all alphabetically."""
    if "C" in counts:
        order = ["C"] + (["H"] if "H" in counts else [])
        order += sorted(e for e in counts if e not in ("C", "H"))
    else:
        order = sorted(counts)
    return "".join(e + (str(counts[e]) if counts[e] != 1 else "") for e in order)


def smiles_formula(mol):
    """Element counts of a molecule, with the charge suffix of CalcMolFormula removed."""
    text = rdMolDescriptors.CalcMolFormula(mol)
    text = re.sub(r"[+-]\d*$", "", text)
    return parse_formula(text)


def check_gif(path):
    """Returns a problem text, or None if the file is a readable GIF."""
    if not os.path.isfile(path):
        return "picture file missing: " + path
    with open(path, "rb") as f:
        magic = f.read(6)
    if magic not in (b"GIF87a", b"GIF89a"):
        return "picture is not a GIF file: " + path
    try:
        with Image.open(path) as picture:
            picture.load()
    except Exception as error:  # Pillow raises several kinds for broken files
        return "picture cannot be decoded (%s): %s" % (error, path)
    return None


def check_identifiers(row, problem):
    cas = row["CAS"]
    if not CAS_RE.match(cas):
        problem("CAS %r is not in the form 1234567-12-1" % cas)
    elif not cas_is_valid(cas):
        problem("CAS %r has a wrong check digit" % cas)

    ec = row["EC"]
    if ec:
        if not EC_RE.match(ec):
            problem("EC %r is not in the form 123-456-7" % ec)
        elif not ec_is_valid(ec):
            problem("EC %r has a wrong check digit" % ec)


def check_chemistry(row, problem):
    formula = row["MolFormula"]
    if not FORMULA_RE.match(formula):
        problem("MolFormula %r is not a plain formula like C3H6O" % formula)
        return
    stated = parse_formula(formula)
    if formula != hill_string(stated):
        problem("MolFormula %r is not in Hill order (expected %s)"
                % (formula, hill_string(stated)))

    weight_text = row["MolWeight"]
    if not MOLWEIGHT_RE.match(weight_text):
        problem("MolWeight %r is not digits with two decimals" % weight_text)
    if row["EqWeight"] and not EQWEIGHT_RE.match(row["EqWeight"]):
        problem("EqWeight %r is not a plain number" % row["EqWeight"])

    mol = Chem.MolFromSmiles(row["SMILES"])
    if mol is None:
        problem("SMILES %r does not parse" % row["SMILES"])
        return
    charge = Chem.GetFormalCharge(mol)
    if charge != 0:
        problem("SMILES has a net charge of %+d" % charge)

    computed = smiles_formula(mol)
    if computed != stated:
        problem("MolFormula %s does not match the SMILES (%s)"
                % (formula, hill_string(computed)))

    if MOLWEIGHT_RE.match(weight_text):
        computed_weight = Descriptors.MolWt(mol)
        if abs(float(weight_text) - computed_weight) > WEIGHT_TOLERANCE:
            problem("MolWeight %s differs from the SMILES weight %.2f"
                    % (weight_text, computed_weight))


def check_links(row, problem):
    if not PUBCHEM_RE.match(row["Link1"]):
        problem("Link1 %r is not a PubChem compound address" % row["Link1"])
    expected = NIST_PREFIX + row["CAS"]
    if row["Link2"] != expected:
        problem("Link2 %r should be %s" % (row["Link2"], expected))


def check_image(row, structures_dir, problem):
    match = IMAGE_RE.match(row["Image"])
    if not match:
        problem("Image %r is not of the form C:\\Vialdex\\Structures\\name.gif" % row["Image"])
        return None
    file_name = match.group(1)
    trouble = check_gif(os.path.join(structures_dir, file_name))
    if trouble:
        problem(trouble)
    return file_name


def check_row(row, structures_dir, problem):
    for column in REQUIRED:
        if not row[column]:
            problem("column %s is empty" % column)
    if row["Name"] != row["Name"].upper():
        problem("Name %r is not in capital letters" % row["Name"])
    if row["CAS"]:
        check_identifiers(row, problem)
    if row["MolFormula"] and row["SMILES"]:
        check_chemistry(row, problem)
    if row["Link1"] or row["Link2"]:
        check_links(row, problem)
    if row["Image"]:
        return check_image(row, structures_dir, problem)
    return None


def check_file(tsv_path, structures_dir):
    """Returns (number of data rows, list of problem lines)."""
    problems = []

    with open(tsv_path, "rb") as f:
        raw = f.read()
    if b"\r" in raw:
        problems.append("%s: has CR characters; lines must end with LF only" % tsv_path)
    try:
        text = raw.decode("utf-8")
    except UnicodeDecodeError as error:
        return 0, ["%s: not valid UTF-8 (%s)" % (tsv_path, error)]

    lines = text.replace("\r", "").split("\n")
    if lines and lines[-1] == "":
        lines.pop()
    if not lines:
        return 0, ["%s: file is empty" % tsv_path]

    header = lines[0].split("\t")
    if header != COLUMNS:
        problems.append("line 1: header is %r, expected %r" % (header, COLUMNS))

    names = {}
    images = {}
    rows = 0
    for number, line in enumerate(lines[1:], start=2):
        fields = line.split("\t")
        label = "line %d" % number
        if len(fields) != len(COLUMNS):
            problems.append("%s: has %d fields, expected %d" % (label, len(fields), len(COLUMNS)))
            continue
        rows += 1
        row = dict(zip(COLUMNS, fields))
        label = "line %d (%s)" % (number, row["Name"] or "no name")

        def problem(message, label=label):
            problems.append("%s: %s" % (label, message))

        for column, value in row.items():
            if value != value.strip():
                problem("column %s has leading or trailing spaces" % column)

        if row["Name"] in names:
            problem("Name repeats line %d" % names[row["Name"]])
        names.setdefault(row["Name"], number)

        file_name = check_row(row, structures_dir, problem)
        if file_name:
            if file_name in images:
                problem("picture %s is also used on line %d" % (file_name, images[file_name]))
            images.setdefault(file_name, number)

    if rows < MIN_ROWS:
        problems.append("%s: only %d rows, at least %d expected" % (tsv_path, rows, MIN_ROWS))
    return rows, problems


def main(argv):
    tsv_path, structures_dir = default_paths()
    if len(argv) > 1:
        tsv_path = argv[1]
        structures_dir = os.path.join(os.path.dirname(os.path.abspath(tsv_path)), "structures")
    if len(argv) > 2:
        structures_dir = argv[2]
    if len(argv) > 3:
        sys.exit("usage: check_sample_data.py [chemicals.tsv [structures_dir]]")

    if not os.path.isfile(tsv_path):
        print("%s: file not found" % tsv_path)
        return 1

    rows, problems = check_file(tsv_path, structures_dir)
    for line in problems:
        print(line)
    if problems:
        print("%d problem(s) in %s" % (len(problems), tsv_path))
        return 1
    print("%s: all %d chemicals pass (identifiers, formulas, weights, pictures, links)"
          % (tsv_path, rows))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
