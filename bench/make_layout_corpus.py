#!/usr/bin/python3
"""Copies of a search corpus's small workbooks laid out as a wide tree, for the cost of the walk per workbook.

    make_layout_corpus.py SOURCE OUT --dirs D --per P

Writes D directories (one: the workbooks straight in OUT) of P workbooks each, named book-NNNNNN.xls, copied round
robin from SOURCE's workbooks under 16 KiB in the order of their sorted paths, so that the same arguments always give
the same bytes. Each copy is a file of its own (the search examines a workbook once under all its names, so links
would measure nothing). Writes OUT.done last.
"""
import argparse
import os
import shutil
import sys


def small_workbooks(source):
    found = []
    for folder, _dirs, files in os.walk(source):
        for name in files:
            path = os.path.join(folder, name)
            if name.lower().endswith(".xls") and not name.startswith(".") and os.path.getsize(path) < 16384:
                found.append(path)
    return sorted(found)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("source")
    parser.add_argument("out")
    parser.add_argument("--dirs", type=int, required=True)
    parser.add_argument("--per", type=int, required=True)
    args = parser.parse_args()
    books = small_workbooks(args.source)
    if not books:
        sys.exit("no workbook under 16 KiB in " + args.source)
    shutil.rmtree(args.out, ignore_errors=True)
    count = 0
    for d in range(args.dirs):
        folder = args.out if args.dirs == 1 else os.path.join(args.out, "dir-%04d" % d)
        os.makedirs(folder, exist_ok=True)
        for _ in range(args.per):
            shutil.copyfile(books[count % len(books)], os.path.join(folder, "book-%06d.xls" % count))
            count += 1
    with open(args.out + ".done", "w") as done:
        done.write("%d workbooks in %d directories from %d sources\n" % (count, args.dirs, len(books)))


if __name__ == "__main__":
    main()
