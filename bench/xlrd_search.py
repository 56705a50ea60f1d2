#!/usr/bin/python3
"""The search as a user would script it on python3-xlrd, for the speed comparison.

    xlrd_search.py KEYWORD DIR...

Walks each DIR and its subdirectories, opens every file whose name ends in .xls (any letter case) and prints its
path when some worksheet cell's text contains KEYWORD, letter case ignored (Python's casefold). Cell values become
text as sorvanek-find turns them: text unchanged, numbers as %.15G, date-formatted numbers as y/m/d with h:mm:ss
when the time is not midnight, booleans True/False, error codes as #DIV/0! and the like. A file that xlrd cannot
read counts as no match. Exit status 0 when something matched, 1 when nothing did.
"""
import datetime
import math
import os
import sys

import xlrd


def number_text(value):
    text = "%.15G" % value
    return "0" if text == "-0" else text


def date_text(serial, datemode):
    if serial < 0:
        return number_text(serial)
    days = math.floor(serial)
    seconds = round((serial - days) * 86400)
    if seconds >= 86400:
        days, seconds = days + 1, 0
    clock = "%d:%02d:%02d" % (seconds // 3600, seconds // 60 % 60, seconds % 60)
    if days == 0:
        return clock
    if datemode == 1:
        epoch = datetime.date(1904, 1, 1)
    elif days == 60:
        return "1900/2/29" if seconds == 0 else "1900/2/29 " + clock
    else:
        epoch = datetime.date(1899, 12, 31 if days < 60 else 30)
    try:
        day = epoch + datetime.timedelta(days=days)
    except OverflowError:
        return number_text(serial)
    date = "%d/%d/%d" % (day.year, day.month, day.day)
    return date if seconds == 0 else date + " " + clock


def cell_text(ctype, value, datemode):
    if ctype == xlrd.XL_CELL_TEXT:
        return value
    if ctype == xlrd.XL_CELL_NUMBER:
        return number_text(value)
    if ctype == xlrd.XL_CELL_DATE:
        return date_text(value, datemode)
    if ctype == xlrd.XL_CELL_BOOLEAN:
        return "True" if value else "False"
    if ctype == xlrd.XL_CELL_ERROR:
        return xlrd.error_text_from_code.get(value, "")
    return ""


def workbook_contains(path, folded_keyword, quiet):
    book = xlrd.open_workbook(path, on_demand=True, ragged_rows=True, logfile=quiet)
    try:
        for index in range(book.nsheets):
            sheet = book.sheet_by_index(index)
            for row in range(sheet.nrows):
                for ctype, value in zip(sheet.row_types(row), sheet.row_values(row)):
                    text = cell_text(ctype, value, book.datemode)
                    if text and folded_keyword in text.casefold():
                        return True
            book.unload_sheet(index)
        return False
    finally:
        book.release_resources()


def main():
    if len(sys.argv) < 3:
        sys.exit("usage: xlrd_search.py KEYWORD DIR...")
    folded_keyword = sys.argv[1].casefold()
    found = False
    with open(os.devnull, "w") as quiet:
        for top in sys.argv[2:]:
            for directory, _subdirs, names in os.walk(top):
                for name in names:
                    if not name[-4:].upper() == ".XLS":
                        continue
                    path = os.path.join(directory, name)
                    try:
                        matched = workbook_contains(path, folded_keyword, quiet)
                    except Exception:  # anything xlrd cannot read is no match, as it is for sorvanek-find
                        continue
                    if matched:
                        found = True
                        sys.stdout.buffer.write(os.fsencode(path) + b"\n")
                        sys.stdout.flush()
    sys.exit(0 if found else 1)


if __name__ == "__main__":
    main()
