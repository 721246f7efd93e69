#!/usr/bin/python3
"""Prints a workbook as JSON, read by readers independent of the program:
xlrd for Excel 97-2003 (.xls), with olefile for the parts of its container;
openpyxl for Excel workbooks (.xlsx).

    read_workbook.py FILE

{"sheets": [{"name": ..., "rows": [[cell text, ...], ...]}, ...],
 "names": [defined names], "streams": {name: sha1 of every stream but the
 workbook's}, "containerReadByXlrd": true when xlrd read the container itself}.
Empty cells read as "", numbers as their repr. Text in .xlsx files is decoded
as Excel decodes it ("_x000D_" is CR).
"""
import hashlib
import json
import sys


def text(value):
    if value is None:
        return ""
    if isinstance(value, str):
        return value
    return repr(value)


def read_xls(path):
    import olefile
    import xlrd
    container = olefile.OleFileIO(path)
    streams = {"/".join(entry): hashlib.sha1(container.openstream(entry).read()).hexdigest()
               for entry in container.listdir() if entry != ["Workbook"]}
    try:
        book = xlrd.open_workbook(path, logfile=sys.stderr)
        by_xlrd = True
    except xlrd.compdoc.CompDocError:
        # xlrd's container reader is stricter than Excel's (it refuses some
        # files of Spreadsheet::WriteExcel): read the workbook stream alone.
        book = xlrd.open_workbook(file_contents=container.openstream("Workbook").read(), logfile=sys.stderr)
        by_xlrd = False
    sheets = [{"name": sheet.name,
               "rows": [[text(v) for v in sheet.row_values(r)] for r in range(sheet.nrows)]}
              for sheet in book.sheets()]
    return {"sheets": sheets, "names": sorted(n.name for n in book.name_obj_list),
            "streams": streams, "containerReadByXlrd": by_xlrd}


def read_xlsx(path):
    import openpyxl
    from openpyxl.utils.escape import unescape
    book = openpyxl.load_workbook(path, read_only=True)
    sheets = []
    for sheet in book.worksheets:
        rows = [[unescape(text(v)) for v in row] for row in sheet.iter_rows(values_only=True)]
        sheets.append({"name": sheet.title, "rows": rows})
    return {"sheets": sheets, "names": sorted(n.name for n in book.defined_names.definedName)}


def main():
    path = sys.argv[1]
    with open(path, "rb") as f:
        magic = f.read(4)
    workbook = read_xlsx(path) if magic == b"PK\x03\x04" else read_xls(path)
    json.dump(workbook, sys.stdout, ensure_ascii=True)


if __name__ == "__main__":
    main()
