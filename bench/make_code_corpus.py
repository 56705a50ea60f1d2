#!/usr/bin/python3
"""Writes the tree of the recoll term-expansion benchmark: workbooks full of distinct numbers and codes, as a ledger
of parts holds them, so that a query such as *2027* must expand to many thousands of index terms.

    make_code_corpus.py OUT [--files N] [--rows N] [--seed S]

Each workbook is a tab-separated text workbook named *.xls (a format that sorvanek-find reads under that name, and the
quickest to write in bulk); its rows hold a part code (P2027Q00001: a letter, a year, a letter, a serial), an order
number of seven or eight digits and an amount with two decimals. Every code and order number is distinct across the
tree. The defaults (200 files of 5,000 rows) give 2,951,600 distinct words in recoll's index, of which 28,958 hold 2027
and 14,453 hold 123.
"""
import argparse
import os
import random


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("out")
    parser.add_argument("--files", type=int, default=200)
    parser.add_argument("--rows", type=int, default=5000)
    parser.add_argument("--seed", type=int, default=2027)
    args = parser.parse_args()
    rng = random.Random(args.seed)
    total = args.files * args.rows
    orders = rng.sample(range(1_000_000, 100_000_000), total)
    os.makedirs(args.out, exist_ok=True)
    serial = 0
    for f in range(args.files):
        lines = ["Part\tOrder\tAmount"]
        for r in range(args.rows):
            year = 1995 + serial % 36
            code = f"P{year}Q{serial // 36:05d}"
            order = str(orders[serial])
            amount = f"{rng.randrange(100, 10_000_000) / 100:.2f}"
            lines.append(f"{code}\t{order}\t{amount}")
            serial += 1
        with open(os.path.join(args.out, f"ledger-{f:04d}.xls"), "w", encoding="utf-8") as out:
            out.write("\n".join(lines) + "\n")
    print(f"{args.out}: {args.files} workbooks, {total} rows")


if __name__ == "__main__":
    main()
