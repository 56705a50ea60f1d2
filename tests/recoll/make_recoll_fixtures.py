#!/usr/bin/python3
"""Writes the small workbooks that the recoll test indexes beside the reader's fixtures: each holds one text that
recoll's word splitting could match differently from the search (Chinese characters split by a space, punctuation
or a cell border; a number glued to Chinese text; a keyword inside a longer word; full-width and katakana text,
which the search folds and recoll does not; a code whose hyphens recoll splits words at). One workbook per text,
because a search answers per workbook. Written with xlwt (Debian's python3-xlwt):

    /usr/bin/python3 tests/recoll/make_recoll_fixtures.py
"""
import os

import xlwt

HERE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "fixtures")

# file name: the cells of its one sheet, row by row
WORKBOOKS = {
    "chinese-inside-longer-text": [["原翡翠湾项目部"]],
    "chinese-split-by-space": [["翡翠 湾"]],
    "chinese-split-by-punctuation": [["翡翠。湾"]],
    "chinese-split-over-two-cells": [["翡翠", "湾"]],
    "chinese-then-number-below": [["供应商翡翠"], ["7306.25"]],
    "number-inside-chinese-text": [["合计7306.25元"]],
    "number-with-comma": [["7306,25"]],
    "latin-inside-longer-word": [["Vendraminhof Lagerhalle 3"]],
    "latin-split-over-two-cells": [["Vendr", "amin"]],
    "full-width-letters": [["ＶＥＮＤＲＡＭＩＮ社"]],
    "katakana": [["カタカナ"]],
    "number-with-full-width-point": [["7306．25"]],
    "chinese-with-full-width-brackets": [["翡翠湾（二期）"]],
    "code-with-hyphens": [["CG-2017-03696"]],
}


def main():
    os.makedirs(HERE, exist_ok=True)
    for name, rows in WORKBOOKS.items():
        book = xlwt.Workbook(encoding="utf-8")
        sheet = book.add_sheet("数据")
        for r, row in enumerate(rows):
            for c, text in enumerate(row):
                sheet.write(r, c, text)
        book.save(os.path.join(HERE, name + ".xls"))


if __name__ == "__main__":
    main()
