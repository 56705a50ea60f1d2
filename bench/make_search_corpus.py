#!/usr/bin/python3
"""Writes the search benchmark's corpus: a tree of about 2,000 generated .xls workbooks with keywords planted at
known cells, decoys that must not match, and the truth lists that say which files must match each keyword.

    make_search_corpus.py OUT [--copies N] [--jobs N] [--seed S]

OUT receives the tree (with --copies N, N identical trees OUT/copy1 ... OUT/copyN, for the proportionality run).
OUT.truth receives keywords.tsv (name, keyword), one <name>.txt per keyword with the paths (relative to OUT) that
must match, manifest.tsv (every planted and decoy file with its role) and corpus.tsv (counts and bytes). The same
seed writes byte-identical files, whatever the number of worker processes.

Run with the Debian interpreter that has python3-xlwt and python3-olefile. Workbooks are written by xlwt; the only
reading is the check that each planted string really crosses from the SST record into its CONTINUE record.
"""
import argparse
import datetime
import math
import multiprocessing
import os
import random
import shutil
import sys

import olefile
import xlwt

KEYWORDS = (("latin", "Vendramin"), ("chinese", "翡翠湾"), ("numeric", "7306.25"))
KEYWORD = dict(KEYWORDS)
FOLDED = [(name, kw.casefold()) for name, kw in KEYWORDS]

# A sheet holds at most this many rows (BIFF8).
MAX_ROWS = 65536
# Bytes of workbook per stored cell that xlwt writes for our mix of columns, measured; it turns a size aim into a
# cell count.
BYTES_PER_CELL = 20.0
# xlwt's SST records hold 8224 bytes. The first string added to the table starts after the 8-byte counts and its
# 3-byte header (length, flags); its first character is kept with the header, the rest splits at the record's end.
SST_CAPACITY = 8224
FIRST_STRING_CHARS_COMPRESSED = SST_CAPACITY - 8 - 3
FIRST_STRING_CHARS_UTF16 = 1 + ((SST_CAPACITY - 8 - 5) & ~1) // 2

# ---------------------------------------------------------------------------------------------------------------
# Vocabulary. None of it contains a keyword (checked at start-up).

SURNAMES = "王李张刘陈杨黄赵吴周徐孙马朱胡郭何高林罗郑梁谢宋唐许韩冯邓曹彭曾肖田董袁潘于蒋蔡余杜叶程苏魏吕丁任沈姚卢姜崔钟谭陆汪范金石廖贾夏韦付方白邹孟熊秦邱江尹薛闫段雷侯龙史陶黎贺顾毛郝龚邵万钱严覃武戴莫孔向汤"
GIVEN = ["伟", "芳", "娜", "敏", "静", "丽", "强", "磊", "军", "洋", "勇", "艳", "杰", "娟", "涛", "明", "超", "秀英", "霞",
         "平", "刚", "桂英", "建华", "志强", "海燕", "晓东", "文博", "雨欣", "子涵", "浩然", "思远", "佳怡", "国庆", "红梅"]
CITIES = ["北京", "上海", "广州", "深圳", "成都", "杭州", "武汉", "西安", "南京", "重庆", "天津", "苏州", "长沙", "郑州",
          "青岛", "沈阳", "宁波", "厦门", "无锡", "合肥", "昆明", "大连", "福州", "哈尔滨", "济南", "温州", "石家庄"]
PRODUCTS = ["螺纹钢 HRB400", "普通硅酸盐水泥", "电力电缆 YJV-3x95", "不锈钢螺栓 M12", "办公桌", "A4 复印纸", "激光打印机",
            "硒鼓", "安全帽", "劳保手套", "镀锌钢管 DN50", "PVC 排水管", "LED 筒灯", "配电箱", "消防栓", "铝合金窗",
            "Schraube M8x40", "Kabel NYM 3x1.5", "Dichtung DN25", "Ventil 1/2\"", "Motor 2.2 kW", "Lager 6204-2RS",
            "Palette EUR", "Toner schwarz", "Bohrer HSS 8 mm", "Steel bracket", "Copper wire 2.5 mm²", "Hydraulic hose"]
DEPARTMENTS = ["财务部", "销售部", "人事部", "技术部", "采购部", "仓储部", "行政部", "质检部", "生产一车间", "生产二车间",
               "Vertrieb", "Einkauf", "Buchhaltung", "Logistik"]
COMPANIES = ["华信建材有限公司", "恒通物流", "中联机电设备有限公司", "新世纪商贸", "宏达五金", "东方电气配套厂",
             "Müller & Söhne GmbH", "Rossi S.p.A.", "Nordwind AB", "Kowalski Sp. z o.o.", "Dupont et Fils SARL",
             "Bauer Logistik KG", "Hansen Maskin AS", "Lindqvist Trading", "Oakridge Supplies Ltd."]
STATUSES = ["已完成", "进行中", "待审核", "已付款", "未付款", "已取消", "offen", "erledigt", "pending", "closed"]
UNITS = ["个", "件", "箱", "吨", "米", "套", "台", "kg", "Stk", "m"]
PHRASES = ["请于月底前完成对账", "已与供应商确认交货日期", "发票已开具，待财务审核", "数量与合同不符，需复核",
           "运输途中破损两件", "按季度结算", "客户要求延期付款", "含税价", "质保期一年", "详见附件清单",
           "Lieferung erfolgt in KW 12", "Rechnung folgt separat", "Preis inkl. Fracht", "Rückfrage beim Kunden",
           "see attached delivery note", "partial shipment", "urgent", "bitte prüfen", "已电话通知", "备注：无"]
CODE_PREFIXES = ["PO", "SO", "INV", "HT", "CG", "XS", "RK", "CK", "LS"]
SHEET_NAMES = ["汇总", "明细", "一季度", "二季度", "三季度", "四季度", "应收", "应付", "库存", "人员", "Daten",
               "Übersicht", "Tabelle1", "Sheet1", "Sheet2", "数据", "统计", "备份", "原始记录", "Auswertung"]
TITLES_CN = {"seq": "序号", "qty": "数量", "price": "单价", "ratio": "比例", "amount": "金额", "date": "日期",
             "datetime": "时间", "flag": "是否结清", "person": "经办人", "city": "城市", "product": "品名",
             "dept": "部门", "company": "单位名称", "status": "状态", "unit": "单位", "code": "单号", "remark": "备注"}
TITLES_LATIN = {"seq": "Nr.", "qty": "Menge", "price": "Preis", "ratio": "Anteil %", "amount": "Betrag",
                "date": "Datum", "datetime": "Zeitpunkt", "flag": "bezahlt", "person": "Bearbeiter", "city": "Ort",
                "product": "Artikel", "dept": "Abteilung", "company": "Firma", "status": "Status",
                "unit": "Einheit", "code": "Beleg", "remark": "Bemerkung"}
COLUMN_KINDS = ["qty", "price", "ratio", "amount", "date", "datetime", "flag", "person", "city", "product", "dept",
                "company", "status", "unit", "code", "remark"]

DIR_NAMES = [["财务部", "销售数据", "Vertrieb", "人事部", "技术部", "Einkauf", "仓储管理", "Archiv alt", "项目资料",
              "Projects 2018"],
             ["2017年", "2018年", "2019年", "2020年", "华东区", "华南区", "Angebote", "Rechnungen", "月报", "季度报表",
              "客户", "Lieferanten", "old", "待整理"],
             ["一月", "二月", "三月", "Q1", "Q2", "Q3", "Q4", "上海", "广州", "备份", "Entwurf", "final", "扫描件"],
             ["第一批", "第二批", "v2", "alt", "归档", "temp"]]
FILE_STEMS = ["月报", "销售明细", "报价单", "工资表", "库存盘点", "应收账款", "采购订单", "费用报销", "考勤记录",
              "Bestellung", "Rechnung", "Inventur", "Angebot", "Lieferschein", "budget", "summary", "出库单",
              "入库单", "客户清单", "合同台账", "Kostenstelle", "Umsatz"]


# ---------------------------------------------------------------------------------------------------------------
# Cell values and their text, by the reader's rules: text unchanged, numbers as %.15G, date-formatted numbers as
# y/m/d [h:mm:ss] in the 1900 system, booleans True/False.

def number_text(value):
    text = "%.15G" % value
    return "0" if text == "-0" else text


def date_text(serial):
    days = math.floor(serial)
    seconds = round((serial - days) * 86400)
    if seconds >= 86400:
        days, seconds = days + 1, 0
    clock = "%d:%02d:%02d" % (seconds // 3600, seconds // 60 % 60, seconds % 60)
    if days == 0:
        return clock
    if days == 60:
        date = "1900/2/29"
    else:
        day = datetime.date(1899, 12, 31 if days < 60 else 30) + datetime.timedelta(days=days)
        date = "%d/%d/%d" % (day.year, day.month, day.day)
    return date if seconds == 0 else date + " " + clock


DATE_KINDS = ("date", "datetime")


def cell_text(value, kind):
    if kind == "rich":
        return "".join(piece for piece, _ in value)
    if isinstance(value, str):
        return value
    if isinstance(value, bool):
        return "True" if value else "False"
    if kind in DATE_KINDS:
        return date_text(value)
    return number_text(value)


def keywords_in(text):
    folded = text.casefold()
    return {name for name, kw in FOLDED if kw in folded}


# ---------------------------------------------------------------------------------------------------------------
# The model of one workbook: sheets of rows of values, each column of one kind, plus single cells set by plants.

class Sheet:
    def __init__(self, name, kinds, titles):
        self.name = name
        self.hidden = False
        self.kinds = kinds
        self.rows = [list(titles)]
        self.cells = {}

    def put(self, row, col, value, kind):
        self.cells[(row, col)] = (value, kind)

    def last_row(self):
        return max([len(self.rows) - 1] + [r for r, _ in self.cells])

    def each_cell(self):
        for r, row in enumerate(self.rows):
            for c, value in enumerate(row):
                if value is not None and (r, c) not in self.cells:
                    yield r, c, value, ("text" if r == 0 else self.kinds[c])
        for (r, c), (value, kind) in self.cells.items():
            yield r, c, value, kind


class Book:
    def __init__(self, content):
        self.content = content
        self.sheets = []
        self.first_written = None     # (sheet, row, col, text): a string to enter the shared-string table first
        self.continue_keyword = None  # (keyword, is UTF-16): what must cross the SST/CONTINUE boundary
        self.header = None


class Content:
    """Random values with the repetition real sheets have: a few values of each column recur most of the time."""

    def __init__(self, rng):
        self.rng = rng
        people = ["%s%s" % (rng.choice(SURNAMES), rng.choice(GIVEN)) for _ in range(rng.randint(8, 60))]
        self.pools = {"person": people, "city": CITIES, "product": PRODUCTS, "dept": DEPARTMENTS,
                      "company": COMPANIES, "status": STATUSES, "unit": UNITS}
        self.weights = {k: self.zipf_weights(len(v)) for k, v in self.pools.items()}
        self.code_prefix = rng.choice(CODE_PREFIXES)
        self.code_year = rng.randint(2008, 2022)
        self.code_next = rng.randint(1, 5000)
        self.date_base = rng.randint(39000, 44500)

    @staticmethod
    def zipf_weights(n):
        total, cumulative = 0.0, []
        for i in range(n):
            total += 1.0 / (i + 1)
            cumulative.append(total)
        return cumulative

    def pick(self, kind):
        return self.rng.choices(self.pools[kind], cum_weights=self.weights[kind])[0]

    def clean_number(self, make):
        while True:
            value = make()
            if not keywords_in(number_text(value)):
                return value

    def value(self, kind, row):
        rng = self.rng
        if kind == "seq":
            return row
        if kind == "qty":
            return int(rng.paretovariate(1.1)) if rng.random() < 0.8 else rng.randint(1, 5000)
        if kind == "price":
            return self.clean_number(lambda: round(rng.uniform(0.5, 20000.0), 2))
        if kind == "ratio":
            return self.clean_number(lambda: rng.random() * 100.0)
        if kind == "amount":
            return self.clean_number(lambda: round(rng.randint(1, 500) * rng.uniform(1.0, 900.0), 2))
        if kind == "date":
            return float(self.date_base + rng.randint(0, 700))
        if kind == "datetime":
            return self.date_base + rng.randint(0, 700) + rng.randint(0, 1439) / 1440.0
        if kind == "flag":
            return rng.random() < 0.6
        if kind == "code":
            if rng.random() < 0.15:
                return "%s-%d-%05d" % (self.code_prefix, self.code_year, rng.randint(1, max(1, self.code_next)))
            self.code_next += 1
            return "%s-%d-%05d" % (self.code_prefix, self.code_year, self.code_next)
        if kind == "remark":
            if rng.random() < 0.7:
                return None
            return "；".join(rng.choice(PHRASES) for _ in range(1 + int(rng.paretovariate(2.0))))
        return self.pick(kind)

    def filler(self, chars, chinese):
        """Running text of exactly `chars` characters, Latin-1 only unless `chinese`."""
        phrases = [p for p in PHRASES if any(ord(ch) > 255 for ch in p) == chinese] or PHRASES
        text = ""
        while len(text) < chars:
            text += self.rng.choice(phrases) + ("。" if chinese else ". ")
        return text[:chars]


def make_book(rng, cells, sheets, rows_hint=None):
    """A workbook of about `cells` stored cells over `sheets` worksheets."""
    content = Content(rng)
    book = Book(content)
    latin_titles = rng.random() < 0.3
    names = rng.sample(SHEET_NAMES, sheets)
    ncols = rng.randint(4, 7) if rows_hint else rng.randint(5, 12)
    total_rows = rows_hint or max(2, int(cells / (ncols * 0.93)))
    shares = [rng.uniform(0.2, 1.0) for _ in range(sheets)]
    shares[0] += 1.5
    for index in range(sheets):
        kinds = ["seq"] + rng.sample(COLUMN_KINDS, ncols - 1)
        titles = [(TITLES_LATIN if latin_titles else TITLES_CN)[k] for k in kinds]
        sheet = Sheet(names[index], kinds, titles)
        if rows_hint:
            rows = min(MAX_ROWS - 1, rows_hint) if index == 0 else rng.randint(100, 2000)
        else:
            rows = min(MAX_ROWS - 1, max(1, int(total_rows * shares[index] / sum(shares))))
        for r in range(1, rows + 1):
            sheet.rows.append([content.value(k, r) for k in kinds])
        book.sheets.append(sheet)
    return book


# ---------------------------------------------------------------------------------------------------------------
# Plants: what each planted or decoy workbook gets on top of its random content. Each returns nothing; the truth
# is computed afterwards from the finished model, and checked against what the plant meant.

def kw_cell(name):
    """The keyword as a cell value and kind: the numeric one as a number."""
    return (float(KEYWORD[name]), "number") if name == "numeric" else (KEYWORD[name], "text")


def plant_first_cell(book, name):
    value, kind = kw_cell(name)
    book.sheets[0].put(0, 0, value, kind)


def plant_last_cell(book, name):
    sheet = book.sheets[-1]
    value, kind = kw_cell(name)
    if kind == "text":
        value = {"latin": "Lieferant vendramin", "chinese": "翡翠湾二期"}[name]
    sheet.put(sheet.last_row(), len(sheet.kinds) - 1, value, kind)


def plant_middle_of_large(book, name):
    sheet = max(book.sheets, key=lambda s: len(s.rows))
    value, kind = kw_cell(name)
    if kind == "text":
        value = {"latin": "VENDRAMIN S.R.L.", "chinese": "翡翠湾花园三号楼"}[name]
    sheet.put(len(sheet.rows) // 2, len(sheet.kinds) // 2, value, kind)


def across_continue(book, name, chinese):
    """A long string, the first in the shared-string table, with the keyword across the end of the SST record."""
    keyword = KEYWORD[name]
    boundary = FIRST_STRING_CHARS_UTF16 if chinese else FIRST_STRING_CHARS_COMPRESSED
    start = boundary - len(keyword) // 2 - 1
    text = book.content.filler(start, chinese) + keyword + book.content.filler(boundary + 900 - start, chinese)
    sheet = book.sheets[-1]
    book.first_written = (len(book.sheets) - 1, min(7, len(sheet.rows) - 1), len(sheet.kinds), text)
    book.continue_keyword = (keyword, chinese)


def plant_across_continue(book, name):
    across_continue(book, name, chinese=(name == "chinese"))


def plant_across_continue_utf16(book, name):
    across_continue(book, name, chinese=True)


def plant_in_utf16_text(book, name):
    book.sheets[0].put(3, 2, "供应商：%s（意大利）" % KEYWORD[name], "text")


def plant_hidden_sheet(book, name):
    sheet = book.sheets[-1]
    sheet.hidden = True
    value, kind = kw_cell(name)
    sheet.put(len(sheet.rows) // 3, 1, value, kind)


def plant_rich_text(book, name):
    bold = xlwt.Font()
    bold.bold = True
    prefix = "Lieferant: " if name == "latin" else "项目："
    book.sheets[0].put(2, 1, [(prefix, xlwt.Font()), (KEYWORD[name], bold), (" (2019)", xlwt.Font())], "rich")


def plant_substring(book, name):
    text = {"latin": "Vendraminhof Lagerhalle 3", "chinese": "原翡翠湾项目部"}[name]
    sheet = book.sheets[0]
    sheet.put(len(sheet.rows) - 1, 3, text, "text")


def plant_number(value, kind="number"):
    def plant(book, _name):
        sheet = book.sheets[0]
        sheet.put(len(sheet.rows) * 2 // 3, 2, value, kind)
    return plant


def plant_text(text, where="middle"):
    def plant(book, _name):
        sheet = book.sheets[0]
        row = 1 if where == "top" else len(sheet.rows) // 2
        sheet.put(row, 1, text, "text")
    return plant


def plant_adjacent_cells(left, right):
    def plant(book, _name):
        sheet = book.sheets[0]
        sheet.put(4, 1, left, "text")
        sheet.put(4, 2, right, "text")
    return plant


def plant_sheet_name(book, name):
    book.sheets[-1].name = KEYWORD[name]


def plant_header(book, name):
    book.header = "&LKunde %s intern&R&P" % KEYWORD[name]


def plant_nothing(_book, _name):
    pass


# (role, keyword the file must match or None, plant function, keyword the plant is about, kind of workbook)
# Kinds: "small" 3-5 sheets of 20-120 KB; "large" one sheet near 65,536 rows.
PLANTS = [
    ("first cell", "latin", plant_first_cell, "latin", "small"),
    ("first cell", "chinese", plant_first_cell, "chinese", "small"),
    ("first cell (a number)", "numeric", plant_first_cell, "numeric", "small"),
    ("last cell of the last sheet, lower case", "latin", plant_last_cell, "latin", "small"),
    ("last cell of the last sheet", "chinese", plant_last_cell, "chinese", "small"),
    ("last cell of the last sheet", "numeric", plant_last_cell, "numeric", "small"),
    ("middle of a 65,000-row sheet, upper case", "latin", plant_middle_of_large, "latin", "large"),
    ("middle of a 65,000-row sheet", "chinese", plant_middle_of_large, "chinese", "large"),
    ("middle of a 65,000-row sheet", "numeric", plant_middle_of_large, "numeric", "large"),
    ("long 8-bit string across SST/CONTINUE", "latin", plant_across_continue, "latin", "small"),
    ("long UTF-16 string across SST/CONTINUE", "latin", plant_across_continue_utf16, "latin", "small"),
    ("long UTF-16 string across SST/CONTINUE", "chinese", plant_across_continue, "chinese", "small"),
    ("long 8-bit string across SST/CONTINUE", "numeric", plant_across_continue, "numeric", "small"),
    ("inside a UTF-16 string", "latin", plant_in_utf16_text, "latin", "small"),
    ("hidden worksheet", "latin", plant_hidden_sheet, "latin", "small"),
    ("hidden worksheet", "chinese", plant_hidden_sheet, "chinese", "small"),
    ("hidden worksheet", "numeric", plant_hidden_sheet, "numeric", "small"),
    ("rich-text run", "latin", plant_rich_text, "latin", "small"),
    ("rich-text run", "chinese", plant_rich_text, "chinese", "small"),
    ("inside a longer word", "latin", plant_substring, "latin", "small"),
    ("inside a longer text", "chinese", plant_substring, "chinese", "small"),
    ("negative number -7306.25", "numeric", plant_number(-7306.25), "numeric", "small"),
    ("number 17306.25", "numeric", plant_number(17306.25), "numeric", "small"),
    ("number 7306.250000000004 (15 digits: 7306.25)", "numeric", plant_number(7306.250000000004), "numeric",
     "small"),
    ("number 7306.25 shown as 7306.3", "numeric", plant_number(7306.25, "one_decimal"), "numeric", "small"),
    ("text 合计7306.25元", "numeric", plant_text("合计7306.25元"), "numeric", "small"),
    ("decoy: keyword only in the file name", None, plant_nothing, "latin", "small"),
    ("decoy: keyword only in the file name", None, plant_nothing, "chinese", "small"),
    ("decoy: keyword only in the file name", None, plant_nothing, "numeric", "small"),
    ("decoy: keyword only in a sheet name", None, plant_sheet_name, "latin", "small"),
    ("decoy: keyword only in a sheet name", None, plant_sheet_name, "chinese", "small"),
    ("decoy: keyword only in a sheet name", None, plant_sheet_name, "numeric", "small"),
    ("decoy: keyword only in the page header", None, plant_header, "latin", "small"),
    ("decoy: keyword only in the page header", None, plant_header, "numeric", "small"),
    ("decoy: near miss Vendramim", None, plant_text("Vendramim Srl"), "latin", "small"),
    ("decoy: near miss Vendra min", None, plant_text("Vendra min"), "latin", "small"),
    ("decoy: near miss split over two cells", None, plant_adjacent_cells("Vendr", "amin"), "latin", "small"),
    ("decoy: near miss 翡翠 湾", None, plant_text("翡翠 湾"), "chinese", "small"),
    ("decoy: near miss 翡翠港", None, plant_text("翡翠港小区"), "chinese", "small"),
    ("decoy: near miss split over two cells", None, plant_adjacent_cells("翡翠", "湾"), "chinese", "small"),
    ("decoy: near miss 7306.26", None, plant_number(7306.26), "numeric", "small"),
    ("decoy: near miss 730625", None, plant_number(730625.0), "numeric", "small"),
    ("decoy: near miss 7306.2", None, plant_number(7306.2), "numeric", "small"),
    ("decoy: near miss 7306.249999", None, plant_number(7306.249999), "numeric", "small"),
    ("decoy: 7306.25 as a date (1920/1/1 6:00:00)", None, plant_number(7306.25, "datetime"), "numeric", "small"),
    ("decoy: near miss text 7306,25", None, plant_text("7306,25"), "numeric", "small"),
]


# ---------------------------------------------------------------------------------------------------------------
# Writing one workbook with xlwt.

STYLES = {}


def styles():
    if not STYLES:
        STYLES.update({
            "text": xlwt.XFStyle(), "number": xlwt.XFStyle(), "rich": xlwt.XFStyle(),
            "money": xlwt.easyxf(num_format_str="#,##0.00"),
            "one_decimal": xlwt.easyxf(num_format_str="0.0"),
            "date": xlwt.easyxf(num_format_str="YYYY-MM-DD"),
            "date_cn": xlwt.easyxf(num_format_str='yyyy"年"m"月"d"日"'),
            "datetime": xlwt.easyxf(num_format_str="YYYY-MM-DD HH:MM:SS"),
        })
    return STYLES


MONEY_KINDS = ("price", "amount")


def style_for(kind, chinese_dates):
    table = styles()
    if kind == "date":
        return table["date_cn" if chinese_dates else "date"]
    if kind in MONEY_KINDS:
        return table["money"]
    return table.get(kind, table["number"])


def write_book(book, path, chinese_dates):
    wb = xlwt.Workbook(encoding="utf-8")
    sheets = [wb.add_sheet(s.name, cell_overwrite_ok=True) for s in book.sheets]
    for sheet, model in zip(sheets, book.sheets):
        sheet.visibility = 1 if model.hidden else 0
        if book.header is not None:
            sheet.header_str = book.header.encode("ascii")  # xlwt decodes bytes as ASCII; a str trips it
    if book.first_written is not None:
        index, row, col, text = book.first_written
        sheets[index].write(row, col, text)
    for sheet, model in zip(sheets, book.sheets):
        for r, c, value, kind in model.each_cell():
            style = style_for(kind, chinese_dates)
            if kind == "rich":
                sheet.write_rich_text(r, c, value, style)
            else:
                sheet.write(r, c, value, style)
    wb.save(path)


def workbook_stream(path):
    """The BIFF stream of a workbook that xlwt wrote, for the self-check of the CONTINUE plant."""
    with olefile.OleFileIO(path) as ole:
        return ole.openstream("Workbook").read()


def check_across_continue(path, keyword, chinese):
    """The keyword's bytes must be split by the first CONTINUE header and its option byte, and nowhere whole."""
    stream = workbook_stream(path)
    encoded = keyword.encode("utf-16-le" if chinese else "latin-1")
    pos = 0
    while pos + 4 <= len(stream):
        rec, size = int.from_bytes(stream[pos:pos + 2], "little"), int.from_bytes(stream[pos + 2:pos + 4], "little")
        if rec == 0x00FC:
            boundary = pos + 4 + size
            break
        pos += 4 + size
    else:
        raise RuntimeError("%s: no SST record" % path)
    joined = stream[:boundary] + stream[boundary + 5:]
    found = joined.find(encoded)
    if encoded in stream or not (found < boundary < found + len(encoded)):
        raise RuntimeError("%s: keyword does not cross the SST/CONTINUE boundary" % path)


def generate(job):
    """Worker: builds one workbook from its own seed, writes it and answers what it holds."""
    rng = random.Random(job["seed"])
    if job["kind"] == "large":
        book = make_book(rng, 0, rng.randint(1, 2), rows_hint=MAX_ROWS - 1 - rng.randint(0, 500))
    else:
        book = make_book(rng, job["cells"], job["sheets"])
    if job.get("plant") is not None:
        PLANTS[job["plant"]][2](book, PLANTS[job["plant"]][3])
    path = os.path.join(job["root"], job["path"])
    write_book(book, path, chinese_dates=rng.random() < 0.5)
    if book.continue_keyword is not None:
        check_across_continue(path, *book.continue_keyword)
    matched, cells = set(), 0
    for model in book.sheets:
        for _r, _c, value, kind in model.each_cell():
            cells += 1
            matched |= keywords_in(cell_text(value, kind))
    if book.first_written is not None:
        cells += 1
        matched |= keywords_in(book.first_written[3])
    return job["path"], os.path.getsize(path), cells, sorted(matched)


# ---------------------------------------------------------------------------------------------------------------
# The tree.

def make_tree(rng):
    """Directories a few levels deep, some left empty; answers (all directories, those that receive files)."""
    dirs, leaves = [], []

    def grow(parent, level):
        names = rng.sample(DIR_NAMES[level], rng.randint(2, 4) if level else len(DIR_NAMES[0]))
        for name in names:
            path = os.path.join(parent, name) if parent else name
            dirs.append(path)
            if level + 1 < len(DIR_NAMES) and rng.random() < 0.75 - 0.2 * level:
                grow(path, level + 1)
            leaves.append(path)

    grow("", 0)
    empty = rng.sample(leaves, 6)
    for index, parent in enumerate(rng.sample(dirs, 3)):
        dirs.append(os.path.join(parent, "空目录" if index == 0 else "empty %d" % index))
        empty.append(dirs[-1])
    filled = [d for d in dirs if d not in empty]
    return dirs, filled


class Namer:
    """Unique workbook names per directory."""

    def __init__(self, rng):
        self.rng = rng
        self.used = set()

    def name(self, directory, stem=None, extension=".xls"):
        while True:
            base = stem or self.rng.choice(FILE_STEMS)
            sep = self.rng.choice(["_", "-", " ", ""])
            candidate = "%s%s%d%s" % (base, sep, self.rng.randint(1, 9999), extension)
            path = os.path.join(directory, candidate)
            if path.casefold() not in self.used:
                self.used.add(path.casefold())
                return path


def size_aim(rng, count_small, count_big):
    """Workbook sizes: most log-uniform 10-200 KB, some log-uniform 1-5 MB."""
    sizes = [math.exp(rng.uniform(math.log(10e3), math.log(200e3))) for _ in range(count_small)]
    sizes += [math.exp(rng.uniform(math.log(1e6), math.log(5e6))) for _ in range(count_big)]
    return sizes


def plan(seed):
    """Every workbook to write (path, seed, size) and every other file (path, bytes), decided up front."""
    rng = random.Random(seed)
    dirs, filled = make_tree(rng)
    namer = Namer(rng)
    jobs, others, manifest = [], [], []

    def job(path, kind, cells=0, sheets=1, plant=None):
        jobs.append({"path": path, "seed": rng.getrandbits(64), "kind": kind, "cells": cells, "sheets": sheets,
                     "plant": plant})

    for size in size_aim(rng, 1894, 56):
        sheets = rng.choice([1, 1, 1, 2, 2, 3, 4, 5])
        extension = ".XLS" if rng.random() < 0.03 else ".xls"
        job(namer.name(rng.choice(filled), extension=extension), "small", int(size / BYTES_PER_CELL), sheets)
    for _ in range(4):
        job(namer.name(rng.choice(filled), stem="全年流水"), "large")

    keyword_dir = os.path.join(rng.choice(dirs[:10]), "%s 项目" % KEYWORD["latin"])
    dirs.append(keyword_dir)
    for _ in range(3):
        job(namer.name(keyword_dir), "small", rng.randint(2000, 6000), 2)
    manifest.append((keyword_dir + "/", "", "decoy: keyword only in a directory name"))

    for index, (role, must_match, _plant, about, kind) in enumerate(PLANTS):
        directory = rng.choice(filled)
        if role == "decoy: keyword only in the file name":
            path = namer.name(directory, stem="%s报告" % KEYWORD[about])
        elif role == "hidden worksheet" and about == "chinese":
            path = namer.name(directory, stem=".~草稿")
        elif role == "first cell" and about == "latin":
            path = namer.name(directory, extension=".XLS")
        else:
            path = namer.name(directory)
        job(path, kind, rng.randint(1500, 7000), rng.randint(3, 5), index)
        manifest.append((path, must_match or "", role + " [%s]" % about))

    for name, keyword in KEYWORDS:
        line = "日期,单号,金额,备注\n2019-03-01,PO-2019-00017,%s,%s\n" % (
            "7306.25" if name == "numeric" else "100.00", keyword)
        fake = namer.name(rng.choice(filled), stem="导出")
        others.append((fake, line.encode("utf-8")))
        # The spreadsheet application opens comma-separated text under an .xls name as a workbook.
        manifest.append((fake, name, "CSV text named .xls holding the keyword [%s]" % name))
        for extension in (".csv", ".txt"):
            path = namer.name(rng.choice(filled), extension=extension)
            others.append((path, line.encode("gbk" if extension == ".txt" else "utf-8")))
            manifest.append((path, "", "decoy: keyword in a non-.xls file [%s]" % name))
    for _ in range(40):
        extension = rng.choice([".xlsx", ".doc", ".pdf", ".xls.bak", ".ini", ".db"])
        others.append((namer.name(rng.choice(filled), extension=extension), rng.randbytes(rng.randint(100, 60000))))
    return dirs, jobs, others, manifest


def write_tree(root, seed, workers):
    dirs, jobs, others, manifest = plan(seed)
    for directory in dirs:
        os.makedirs(os.path.join(root, directory), exist_ok=True)
    for path, data in others:
        with open(os.path.join(root, path), "wb") as out:
            out.write(data)
    for job in jobs:
        job["root"] = root
    order = sorted(jobs, key=lambda j: (j["kind"] != "large", -j["cells"]))
    results = {}
    with multiprocessing.Pool(workers) as pool:
        for done, result in enumerate(pool.imap_unordered(generate, order, chunksize=1), 1):
            results[result[0]] = result
            if done % 200 == 0:
                print("  %d/%d workbooks" % (done, len(jobs)), file=sys.stderr)
    check_plants(jobs, results)
    return jobs, results, others, manifest


def check_plants(jobs, results):
    """What each file holds, computed from its cells, must be what its plant meant, and random files hold nothing."""
    for job in jobs:
        matched = results[job["path"]][3]
        meant = [] if job["plant"] is None or PLANTS[job["plant"]][1] is None else [PLANTS[job["plant"]][1]]
        if matched != meant:
            raise RuntimeError("%s: holds %s, meant %s" % (job["path"], matched, meant))


def write_truth(truth_dir, prefixes, jobs, results, others, manifest):
    os.makedirs(truth_dir, exist_ok=True)
    with open(os.path.join(truth_dir, "keywords.tsv"), "w", encoding="utf-8") as out:
        for name, keyword in KEYWORDS:
            out.write("%s\t%s\n" % (name, keyword))
    other_paths = {path for path, _data in others}
    for name, _keyword in KEYWORDS:
        paths = sorted([p + path for p in prefixes for path, _size, _cells, matched in results.values()
                        if name in matched] +
                       [p + path for p in prefixes for path, must_match, _role in manifest
                        if must_match == name and path in other_paths])
        with open(os.path.join(truth_dir, name + ".txt"), "w", encoding="utf-8") as out:
            out.writelines(path + "\n" for path in paths)
    with open(os.path.join(truth_dir, "manifest.tsv"), "w", encoding="utf-8") as out:
        out.write("path\tmust match\trole\n")
        for prefix in prefixes:
            for path, must_match, role in manifest:
                out.write("%s%s\t%s\t%s\n" % (prefix, path, must_match, role))
    workbook_bytes = sum(size for _p, size, _c, _m in results.values())
    cells = sum(c for _p, _s, c, _m in results.values())
    with open(os.path.join(truth_dir, "corpus.tsv"), "w", encoding="utf-8") as out:
        out.write("copies\t%d\n" % len(prefixes))
        out.write("workbooks\t%d\n" % (len(jobs) * len(prefixes)))
        out.write("other files\t%d\n" % (len(others) * len(prefixes)))
        out.write("workbook bytes\t%d\n" % (workbook_bytes * len(prefixes)))
        out.write("cells\t%d\n" % (cells * len(prefixes)))
    return workbook_bytes, cells


def check_vocabulary():
    words = (list(SURNAMES) + GIVEN + CITIES + PRODUCTS + DEPARTMENTS + COMPANIES + STATUSES + UNITS + PHRASES
             + CODE_PREFIXES + SHEET_NAMES + list(TITLES_CN.values()) + list(TITLES_LATIN.values()))
    bad = [w for w in words if keywords_in(w)]
    if bad:
        raise RuntimeError("vocabulary holds a keyword: %s" % bad)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("out", help="directory to create for the corpus (must not exist)")
    parser.add_argument("--copies", type=int, default=1, help="write the tree this many times, in copy1..copyN")
    parser.add_argument("--jobs", type=int, default=os.cpu_count() or 1, help="worker processes")
    parser.add_argument("--seed", type=int, default=20240605)
    args = parser.parse_args()
    out = os.path.normpath(args.out)
    if os.path.exists(out):
        sys.exit("%s exists; remove it first" % out)
    check_vocabulary()
    first = os.path.join(out, "copy1") if args.copies > 1 else out
    jobs, results, others, manifest = write_tree(first, args.seed, max(1, args.jobs))
    prefixes = [""] if args.copies == 1 else ["copy%d/" % i for i in range(1, args.copies + 1)]
    for index in range(2, args.copies + 1):
        shutil.copytree(first, os.path.join(out, "copy%d" % index))
    workbook_bytes, cells = write_truth(out + ".truth", prefixes, jobs, results, others, manifest)
    print("%s: %d workbooks, %.1f MB of workbooks, %.1f million cells, %d other files (x%d)" % (
        out, len(jobs), workbook_bytes / 1e6, cells / 1e6, len(others), args.copies), file=sys.stderr)


if __name__ == "__main__":
    main()
