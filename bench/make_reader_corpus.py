#!/usr/bin/python3
"""Writes the reader benchmark's corpus: about 50 xlwt workbooks of 100 KB to 5 MB
with the mix of a business ledger (Chinese and Latin text, shared and unique
strings, integers, prices, dates, now and then a long remark or an error value).

    make_reader_corpus.py OUT [--files N] [--seed S]

The same seed writes the same files. The keyword MARKER (see below) is planted
once in every third workbook, halfway down its first sheet, so that a search
that stops at its first match has something to stop at. Run with the Debian interpreter that
has python3-xlwt.
"""
import argparse
import datetime
import math
import os
import random

import xlwt

MARKER = "Vendramin"
MIN_BYTES, MAX_BYTES = 100_000, 5_000_000
# Workbook bytes per row of the ledger below, measured on xlwt's output; turns
# a size aim into a row count.
BYTES_PER_ROW = 170
MAX_ROWS = 65536

SURNAMES = "王李张刘陈杨黄赵吴周徐孙马朱胡郭何高林罗"
GIVEN = "伟芳娜敏静丽强磊军洋勇艳杰娟涛明超秀霞平刚桂英华"
PRODUCTS = ["螺丝钉 M4", "六角螺母", "不锈钢垫片", "轴承 6204", "Hydraulic pump", "Valve DN50", "电缆 3x2.5",
            "Copper pipe 15mm", "密封圈", "Gear motor 0.75kW", "齿轮箱", "Filter cartridge", "变压器", "Relay 24V"]
CITIES = ["北京", "上海", "广州", "深圳", "杭州", "成都", "Hamburg", "Rotterdam", "武汉", "南京"]
STATES = ["已发货", "待付款", "已完成", "退货", "Pending", "Shipped"]
WORDS = ["客户", "要求", "尽快", "发货", "包装", "破损", "需要", "重新", "检验", "the", "order", "was",
         "delayed", "by", "customs", "please", "check", "invoice", "数量", "不符"]
HEADER = ["编号", "日期", "客户", "城市", "产品", "数量", "单价", "金额", "状态", "备注"]

DATE_STYLE = xlwt.easyxf(num_format_str="YYYY-MM-DD")
MONEY_STYLE = xlwt.easyxf(num_format_str="#,##0.00")


def person(rng):
    return rng.choice(SURNAMES) + "".join(rng.choice(GIVEN) for _ in range(rng.randint(1, 2)))


def remark(rng):
    if rng.random() < 0.6:
        return None
    words = rng.randint(3, 40 if rng.random() < 0.05 else 12)
    return " ".join(rng.choice(WORDS) for _ in range(words))


def write_ledger_row(sheet, row, rng, serial):
    quantity = rng.randint(1, 5000)
    price = round(rng.uniform(0.5, 9999), 2)
    sheet.write(row, 0, serial)
    sheet.write(row, 1, datetime.date(2015, 1, 1) + datetime.timedelta(days=rng.randint(0, 3650)), DATE_STYLE)
    sheet.write(row, 2, person(rng))
    sheet.write(row, 3, rng.choice(CITIES))
    sheet.write(row, 4, rng.choice(PRODUCTS))
    sheet.write(row, 5, quantity)
    sheet.write(row, 6, price, MONEY_STYLE)
    if rng.random() < 0.01:
        sheet.row(row).set_cell_error(7, 0x2A)
    else:
        sheet.write(row, 7, round(quantity * price, 2), MONEY_STYLE)
    sheet.write(row, 8, rng.choice(STATES))
    text = remark(rng)
    if text:
        sheet.write(row, 9, text)


def write_workbook(path, rng, target_bytes, plant_marker):
    book = xlwt.Workbook(encoding="utf-8")
    rows_left = max(1, int(target_bytes / BYTES_PER_ROW))
    sheet_count = max(1, min(8, math.ceil(rows_left / MAX_ROWS) + rng.randint(0, 2)))
    per_sheet = min(MAX_ROWS - 1, math.ceil(rows_left / sheet_count))
    serial = 1
    for index in range(sheet_count):
        sheet = book.add_sheet(f"台账{index + 1}")
        for col, title in enumerate(HEADER):
            sheet.write(0, col, title)
        rows = min(per_sheet, rows_left)
        for row in range(1, rows + 1):
            write_ledger_row(sheet, row, rng, serial)
            serial += 1
        rows_left -= rows
        if plant_marker and index == 0:
            sheet.write(max(1, rows // 2), len(HEADER), f"联系人 {MARKER} 先生")
    book.save(path)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("out")
    parser.add_argument("--files", type=int, default=50)
    parser.add_argument("--seed", type=int, default=20240229)
    args = parser.parse_args()
    os.makedirs(args.out, exist_ok=True)
    rng = random.Random(args.seed)
    for index in range(args.files):
        # Sizes spread evenly on a log scale: many small workbooks, a few big ones.
        target = MIN_BYTES * (MAX_BYTES / MIN_BYTES) ** rng.random()
        path = os.path.join(args.out, f"ledger-{index + 1:03d}.xls")
        write_workbook(path, rng, target, plant_marker=index % 3 == 0)
        print(f"{path}\t{os.path.getsize(path)}")


if __name__ == "__main__":
    main()
