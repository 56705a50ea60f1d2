#!/usr/bin/python3
"""Writes Office Open XML workbooks for xlsx_read_bench with openpyxl
(Debian's python3-openpyxl): ledgers of Chinese and Latin text, integers,
prices and dates, fixed seed. Not committed.

    /usr/bin/python3 bench/make_xlsx_corpus.py OUT [ROWS]
"""

import datetime
import os
import random
import sys

import openpyxl

NAMES = ["北京华联商厦有限公司", "上海东方明珠贸易公司", "Vendramin Trading GmbH", "广州白云山制药股份有限公司",
         "Acme Industrial Supplies", "深圳市腾飞电子科技有限公司", "Müller & Söhne KG", "成都天府软件园"]
ITEMS = ["办公用品", "电子元件", "Spare parts", "原材料", "Freight", "包装材料", "Consulting hours"]


def write_ledger(path, rows, seed):
    rng = random.Random(seed)
    book = openpyxl.Workbook(write_only=True)
    for sheet_number in range(2):
        sheet = book.create_sheet(f"台账{sheet_number + 1}")
        sheet.append(["日期", "客户", "品名", "数量", "单价", "金额", "备注"])
        day = datetime.datetime(2020, 1, 1)
        for r in range(rows // 2):
            quantity = rng.randint(1, 500)
            price = round(rng.uniform(0.5, 999.0), 2)
            note = f"订单 {rng.randint(100000, 999999)}" if rng.random() < 0.3 else None
            sheet.append([day + datetime.timedelta(days=r % 1500), rng.choice(NAMES), rng.choice(ITEMS), quantity,
                          price, round(quantity * price, 2), note])
    book.save(path)


def main():
    out = sys.argv[1]
    rows = int(sys.argv[2]) if len(sys.argv) > 2 else 200000
    os.makedirs(out, exist_ok=True)
    for n in range(4):
        write_ledger(os.path.join(out, f"ledger-{n}.xlsx.xls"), rows, seed=n)


if __name__ == "__main__":
    main()
