#!/usr/bin/python3
"""Reads an exported list back with an independent reader and compares every
cell with the expected rows. Usage: compare_sheet.py FILE EXPECTED.json
(EXPECTED holds {"rows": [[cell, ...], ...]}, the header row first).
.xls is read with xlrd, .xlsx with openpyxl, .csv with the csv module.
Exit 0 when equal; otherwise the first difference is printed."""
import csv
import json
import sys


def trim(row):
    row = list(row)
    while row and row[-1] == "":
        row.pop()
    return row


def read_xls(path):
    import xlrd
    book = xlrd.open_workbook(path)
    if book.sheet_names() != ["Sheet1"]:
        sys.exit("sheets: %r" % book.sheet_names())
    sheet = book.sheet_by_index(0)
    rows = []
    for r in range(sheet.nrows):
        row = []
        for cell in sheet.row(r):
            if cell.ctype not in (xlrd.XL_CELL_TEXT, xlrd.XL_CELL_EMPTY):
                sys.exit("cell %d not text: %r" % (r, cell))
            row.append(cell.value)
        rows.append(row)
    return rows


def read_xlsx(path):
    import openpyxl
    from openpyxl.utils.escape import unescape
    book = openpyxl.load_workbook(path)
    if book.sheetnames != ["Sheet1"]:
        sys.exit("sheets: %r" % book.sheetnames)
    rows = []
    for row in book.worksheets[0].iter_rows(values_only=True):
        # A carriage return is stored as _x000D_, which spreadsheet programs
        # read back as the character; this reader leaves the escape as it is.
        rows.append(["" if v is None else unescape(v) for v in row])
    return rows


def read_csv(path):
    with open(path, "rb") as f:
        if f.read(3) != b"\xef\xbb\xbf":
            sys.exit("no byte-order mark")
    with open(path, newline="", encoding="utf-8-sig") as f:
        return list(csv.reader(f))


def main():
    path, expected_path = sys.argv[1], sys.argv[2]
    with open(expected_path, encoding="utf-8") as f:
        expected = json.load(f)["rows"]
    kind = path.rsplit(".", 1)[-1].lower()
    got = {"xls": read_xls, "xlsx": read_xlsx, "csv": read_csv}[kind](path)
    got = [trim(r) for r in got]
    expected = [trim(r) for r in expected]
    while got and not got[-1]:
        got.pop()
    if len(got) != len(expected):
        sys.exit("%d rows, expected %d" % (len(got), len(expected)))
    for i, (g, e) in enumerate(zip(got, expected)):
        if g != e:
            sys.exit("row %d: got %r, expected %r" % (i, g, e))


main()
