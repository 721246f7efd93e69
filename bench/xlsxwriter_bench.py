#!/usr/bin/python3
"""The .xlsx side of the export benchmark: the first N records of the rows
file written by Python's xlsxwriter in its constant-memory mode, one text
cell per non-empty value.

    xlsxwriter_bench.py ROWS.tsv N OUTPUT.xlsx
"""
import sys

import xlsxwriter


def main():
    rows, count, path = sys.argv[1], int(sys.argv[2]), sys.argv[3]
    workbook = xlsxwriter.Workbook(path, {"constant_memory": True})
    sheet = workbook.add_worksheet("WorkSheet1")
    with open(rows, encoding="utf-8") as lines:
        for row, line in enumerate(lines):
            if row > count:
                break
            for column, value in enumerate(line.rstrip("\n").split("\t")):
                if value:
                    sheet.write_string(row, column, value)
    workbook.close()


if __name__ == "__main__":
    main()
