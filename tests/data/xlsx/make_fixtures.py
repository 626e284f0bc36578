#!/usr/bin/python3
"""Writes the workbooks the reader's tests read.

The same few confessors are written by several spreadsheet programs (LibreOffice
headless, openpyxl, xlsxwriter, Gnumeric's ssconvert); a few more are put
together by hand for the forms those programs never write, and the hostile ones
for the refusals. The tests read only the committed files; run this again (with
the programs installed: libreoffice-calc-nogui, python3-openpyxl,
python3-xlsxwriter, gnumeric) only to remake them.

    tests/data/xlsx/make_fixtures.py
"""
import io
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import zipfile

HERE = os.path.dirname(os.path.abspath(__file__))

# Row 3 is left empty (a skipped row); the phones of rows 2 and 4 are numbers,
# the one of row 5 a text that keeps its leading zero; the name of row 5 has
# spaces around it; D2 and E4 are empty.
HEADER = ["الاسم", "العمر", "الهاتف", "هاتف آخر", "المدينة"]
PEOPLE = {
    2: ["مينا جرجس", 25, 1012345678, None, "القاهرة"],
    4: ["مريم عادل", 31, 1223456789, "0227654321", None],
    5: ["  بيشوي فهمي  ", 25.5, "01098765432", None, "أسيوط"],
}
LAST_ROW = 5


def rows():
    """(row number from 1, list of values) for every written row."""
    yield 1, HEADER
    for number in range(2, LAST_ROW + 1):
        if number in PEOPLE:
            yield number, PEOPLE[number]


def out(name):
    return os.path.join(HERE, name)


# ---------------------------------------------------------------------------
# Other programs


def with_openpyxl():
    import openpyxl

    book = openpyxl.Workbook()
    sheet = book.active
    sheet.title = "المعترفون"
    for number, values in rows():
        for column, value in enumerate(values, start=1):
            if value is not None:
                sheet.cell(row=number, column=column, value=value)
    book.save(out("openpyxl.xlsx"))


def with_xlsxwriter():
    import xlsxwriter

    book = xlsxwriter.Workbook(out("xlsxwriter.xlsx"))
    sheet = book.add_worksheet("المعترفون")
    for number, values in rows():
        for column, value in enumerate(values):
            if value is None:
                continue
            if isinstance(value, str):
                sheet.write_string(number - 1, column, value)
            else:
                sheet.write_number(number - 1, column, value)
    book.close()


def fods():
    """The confessors as a flat OpenDocument spreadsheet, each cell typed."""
    def cell(value):
        if value is None:
            return "<table:table-cell/>"
        if isinstance(value, str):
            return ('<table:table-cell office:value-type="string"><text:p>%s</text:p>'
                    "</table:table-cell>" % value)
        return ('<table:table-cell office:value-type="float" office:value="%s">'
                "<text:p>%s</text:p></table:table-cell>" % (value, value))

    body = []
    written = dict(rows())
    for number in range(1, LAST_ROW + 1):
        values = written.get(number)
        if values is None:
            body.append("<table:table-row><table:table-cell/></table:table-row>")
        else:
            body.append("<table:table-row>%s</table:table-row>" % "".join(cell(v) for v in values))
    return """<?xml version="1.0" encoding="UTF-8"?>
<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0"
 xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0"
 xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0"
 office:version="1.2" office:mimetype="application/vnd.oasis.opendocument.spreadsheet">
<office:body><office:spreadsheet><table:table table:name="المعترفون">
%s
</table:table></office:spreadsheet></office:body></office:document>
""" % "\n".join(body)


def with_libreoffice(work):
    source = os.path.join(work, "libreoffice.fods")
    with open(source, "w", encoding="utf-8") as f:
        f.write(fods())
    profile = "file://" + os.path.join(work, "profile")
    subprocess.run(["soffice", "-env:UserInstallation=" + profile, "--headless",
                    "--convert-to", "xlsx:Calc MS Excel 2007 XML", "--outdir", work, source],
                   check=True, stdout=subprocess.DEVNULL, timeout=300)
    shutil.copy(os.path.join(work, "libreoffice.xlsx"), out("libreoffice.xlsx"))


def with_gnumeric(work):
    # Gnumeric reads the openpyxl workbook and writes its own.
    subprocess.run(["ssconvert", "--export-type=Gnumeric_Excel:xlsx2",
                    out("openpyxl.xlsx"), out("gnumeric.xlsx")],
                   check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=300)


# ---------------------------------------------------------------------------
# By hand

MAIN = "http://schemas.openxmlformats.org/spreadsheetml/2006/main"
REL = "http://schemas.openxmlformats.org/officeDocument/2006/relationships"
PKG_REL = "http://schemas.openxmlformats.org/package/2006/relationships"
STRICT_MAIN = "http://purl.oclc.org/ooxml/spreadsheetml/main"
STRICT_REL = "http://purl.oclc.org/ooxml/officeDocument/relationships"


def content_types(overrides):
    items = "".join('<Override PartName="%s" ContentType="%s"/>' % o for o in overrides)
    return ('<?xml version="1.0" encoding="UTF-8" standalone="yes"?>'
            '<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">'
            '<Default Extension="rels" ContentType="application/vnd.openxmlformats-package.relationships+xml"/>'
            '<Default Extension="xml" ContentType="application/xml"/>%s</Types>' % items)


def relationships(items, rel=REL):
    body = "".join('<Relationship Id="%s" Type="%s/%s" Target="%s"/>' % (i, rel, t, target)
                   for i, t, target in items)
    return ('<?xml version="1.0" encoding="UTF-8" standalone="yes"?>'
            '<Relationships xmlns="%s">%s</Relationships>' % (PKG_REL, body))


def write_zip(name, parts, compression=zipfile.ZIP_DEFLATED):
    with zipfile.ZipFile(out(name), "w", compression) as z:
        for part, data in parts:
            z.writestr(part, data)


SHEET_CT = "application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml"
BOOK_CT = "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml"


def simple_book(sheet_xml, shared=None, name="الورقة"):
    """A one-sheet workbook around a worksheet's XML."""
    rels = [("rId1", "worksheet", "worksheets/sheet1.xml")]
    parts = [
        ("[Content_Types].xml", content_types([("/xl/workbook.xml", BOOK_CT),
                                               ("/xl/worksheets/sheet1.xml", SHEET_CT)])),
        ("_rels/.rels", relationships([("rId1", "officeDocument", "xl/workbook.xml")])),
        ("xl/workbook.xml", '<workbook xmlns="%s" xmlns:r="%s"><sheets>'
                            '<sheet name="%s" sheetId="1" r:id="rId1"/></sheets></workbook>'
         % (MAIN, REL, name)),
        ("xl/worksheets/sheet1.xml", sheet_xml),
    ]
    if shared is not None:
        rels.append(("rId2", "sharedStrings", "sharedStrings.xml"))
        parts.append(("xl/sharedStrings.xml", shared))
    parts.append(("xl/_rels/workbook.xml.rels", relationships(rels)))
    return parts


def worksheet(rows_xml, prefix=""):
    p = prefix + ":" if prefix else ""
    ns = ' xmlns:%s="%s"' % (prefix, MAIN) if prefix else ' xmlns="%s"' % MAIN
    return ('<?xml version="1.0" encoding="UTF-8"?><%sworksheet%s><%ssheetData>%s</%ssheetData>'
            "</%sworksheet>" % (p, ns, p, rows_xml, p, p))


def hand_cells():
    """Inline strings with runs, booleans, formulas' cached values, numbers in
    every written form, rows and cells without a reference, skipped positions."""
    write_zip("cells.xlsx", simple_book(worksheet(
        # row 1: no row or cell references at all
        '<row><c t="inlineStr"><is><t>أ</t></is></c><c t="inlineStr"><is><t xml:space="preserve">'
        ' ب </t></is></c><c t="inlineStr"><is><r><t>مي</t></r><r><rPr><b/></rPr><t>نا</t></r>'
        '<rPh sb="0" eb="1"><t>x</t></rPh></is></c></row>'
        # row 2: numbers as writers write them
        '<row r="2"><c r="A2"><v>25</v></c><c r="B2"><v>25.5</v></c><c r="C2"><v>1.012345678E9</v></c>'
        '<c r="D2" t="n"><v>201012345678</v></c><c r="E2"><v>2.5E1</v></c><c r="F2"><v>-0</v></c>'
        '<c r="G2"><v> 7 </v></c><c r="H2"><v>0.1</v></c><c r="I2"><v>1E-7</v></c>'
        '<c r="J2"><v>123456789012345678901234</v></c><c r="K2"><v>abc</v></c></row>'
        # row 3 is never written; row 4: booleans, formulas, an error, a date text,
        # an empty text, a styled cell without a value; columns B and E skipped
        '<row r="4"><c r="A4" t="b"><v>1</v></c><c r="C4" t="b"><v>0</v></c>'
        '<c r="D4"><f>1+2</f><v>3</v></c><c r="F4" t="str"><f>"x"&amp;"y"</f><v>xy</v></c>'
        '<c r="G4" t="e"><f>1/0</f><v>#DIV/0!</v></c><c r="H4" t="d"><v>2024-01-31</v></c>'
        '<c r="I4" t="inlineStr"><is><t></t></is></c><c r="J4" s="3"/><c r="K4"><f>A1</f></c></row>'
        # row 5: a cell without a reference after one with; a column past the last one
        '<row r="5"><c r="B5" t="inlineStr"><is><t>ب5</t></is></c><c t="inlineStr"><is><t>ج5</t></is></c>'
        '<c r="XFE5" t="inlineStr"><is><t>خارج</t></is></c></row>'
        # row 7 holds only styled cells without values: not a used row
        '<row r="7"><c r="A7" s="1"/></row>')))


def hand_prefixed():
    """Every element with a prefix, shared strings with rich text runs and
    phonetic guides, escaped characters."""
    shared = ('<?xml version="1.0" encoding="UTF-8"?><x:sst xmlns:x="%s" count="4" uniqueCount="4">'
              '<x:si><x:t>مينا</x:t></x:si>'
              '<x:si><x:r><x:rPr><x:b/></x:rPr><x:t>جر</x:t></x:r><x:r><x:t>جس</x:t></x:r>'
              '<x:rPh sb="0" eb="1"><x:t>ignored</x:t></x:rPh></x:si>'
              '<x:si><x:t xml:space="preserve">  </x:t></x:si>'
              '<x:si><x:t>a_x000D_b_x005F_x0041_</x:t></x:si>'
              '</x:sst>') % MAIN
    parts = simple_book(worksheet(
        '<x:row r="1"><x:c r="A1" t="s"><x:v>0</x:v></x:c><x:c r="B1" t="s"><x:v>1</x:v></x:c>'
        '<x:c r="C1" t="s"><x:v>2</x:v></x:c><x:c r="D1" t="s"><x:v>3</x:v></x:c>'
        '<x:c r="E1" t="s"><x:v>99</x:v></x:c><x:c r="F1"><x:v>1012345678</x:v></x:c></x:row>',
        prefix="x"), shared)
    # the workbook and its relationships prefixed as well
    parts = [(n, d) if n != "xl/workbook.xml" else
             (n, '<s:workbook xmlns:s="%s" xmlns:rel="%s"><s:sheets><s:sheet name="مسبوقة" sheetId="1" '
                 'rel:id="rId1"/></s:sheets></s:workbook>' % (MAIN, REL)) for n, d in parts]
    write_zip("prefixed.xlsx", parts)


def hand_strict():
    """Strict OOXML namespaces, absolute part paths, no [Content_Types] hint
    for the workbook's name."""
    sheet = ('<worksheet xmlns="%s"><sheetData><row r="1"><c r="A1" t="s"><v>0</v></c>'
             '<c r="B1"><v>42</v></c></row></sheetData></worksheet>' % STRICT_MAIN)
    shared = '<sst xmlns="%s"><si><t>صارم</t></si></sst>' % STRICT_MAIN
    write_zip("strict.xlsx", [
        ("[Content_Types].xml", content_types([])),
        ("_rels/.rels", relationships([("rId1", "officeDocument", "/book/main.xml")], STRICT_REL)),
        ("book/main.xml", '<workbook xmlns="%s" xmlns:r="%s"><sheets><sheet name="صارمة" sheetId="1" '
                          'r:id="rId7"/></sheets></workbook>' % (STRICT_MAIN, STRICT_REL)),
        ("book/_rels/main.xml.rels", relationships([
            ("rId7", "worksheet", "/book/sheets/one.xml"),
            ("rId8", "sharedStrings", "/book/strings.xml")], STRICT_REL)),
        ("book/sheets/one.xml", sheet),
        ("book/strings.xml", shared),
    ])


def hand_order():
    """Sheets listed in another order than their parts are numbered, with a
    chart sheet between them, relative paths with "..", an external link."""
    def sheet(text):
        return worksheet('<row r="1"><c r="A1" t="inlineStr"><is><t>%s</t></is></c></row>' % text)

    write_zip("order.xlsx", [
        ("[Content_Types].xml", content_types([("/xl/workbook.xml", BOOK_CT)])),
        ("_rels/.rels", relationships([("rId1", "officeDocument", "xl/workbook.xml")])),
        ("xl/workbook.xml", '<workbook xmlns="%s" xmlns:r="%s"><sheets>'
                            '<sheet name="الثالثة" sheetId="3" r:id="rId3"/>'
                            '<sheet name="رسم" sheetId="4" r:id="rId4"/>'
                            '<sheet name="الأولى" sheetId="1" r:id="rId1"/>'
                            '<sheet name="رابط" sheetId="5" r:id="rId5"/>'
                            '<sheet name="الثانية" sheetId="2" r:id="rId2" state="hidden"/>'
                            '</sheets></workbook>' % (MAIN, REL)),
        ("xl/_rels/workbook.xml.rels", relationships([
            ("rId1", "worksheet", "worksheets/sheet1.xml"),
            ("rId2", "worksheet", "./worksheets/../worksheets/sheet2.xml"),
            ("rId3", "worksheet", "../xl/worksheets/sheet3.xml"),
            ("rId4", "chartsheet", "chartsheets/sheet1.xml")])
         .replace("</Relationships>",
                  '<Relationship Id="rId5" Type="%s/worksheet" Target="http://example.invalid/x.xml" '
                  'TargetMode="External"/></Relationships>' % REL)),
        ("xl/worksheets/sheet1.xml", sheet("1")),
        ("xl/worksheets/sheet2.xml", sheet("2")),
        ("xl/worksheets/sheet3.xml", sheet("3")),
        ("xl/chartsheets/sheet1.xml", '<chartsheet xmlns="%s"><sheetPr/></chartsheet>' % MAIN),
    ])


# ---------------------------------------------------------------------------
# Hostile


def patch_sizes(data, part, size):
    """Declares `size` as the uncompressed size of `part` in both headers."""
    data = bytearray(data)
    name = part.encode()
    at = 0
    while True:
        at = data.find(b"PK\x03\x04", at)
        if at < 0:
            break
        n = struct.unpack_from("<H", data, at + 26)[0]
        if data[at + 30:at + 30 + n] == name:
            struct.pack_into("<I", data, at + 22, size)
        at += 4
    at = 0
    while True:
        at = data.find(b"PK\x01\x02", at)
        if at < 0:
            break
        n = struct.unpack_from("<H", data, at + 28)[0]
        if data[at + 46:at + 46 + n] == name:
            struct.pack_into("<I", data, at + 24, size)
        at += 4
    return bytes(data)


def hostile():
    sheet_part = "xl/worksheets/sheet1.xml"
    # A part of 60 MB of spaces (60 KB packed): declared as it is, and declared
    # as a small part whose real size only shows while inflating.
    spaces = worksheet(" " * (60 * 1024 * 1024) + '<row r="1"><c r="A1"><v>1</v></c></row>')
    write_zip("bomb_ratio.xlsx", simple_book(spaces))
    with open(out("bomb_ratio.xlsx"), "rb") as f:
        honest = f.read()
    with open(out("bomb_hidden.xlsx"), "wb") as f:
        f.write(patch_sizes(honest, sheet_part, 4096))
    # A tiny part declared as 300 MB.
    write_zip("bomb_declared.xlsx", simple_book(worksheet("")))
    with open(out("bomb_declared.xlsx"), "rb") as f:
        small = f.read()
    with open(out("bomb_declared.xlsx"), "wb") as f:
        f.write(patch_sizes(small, sheet_part, 300 * 1024 * 1024))

    # Old binary workbooks and encrypted new ones are OLE2 compound files: a
    # header, then directory entries named in UTF-16.
    def compound(names):
        header = bytearray(512)
        header[0:8] = b"\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1"
        struct.pack_into("<HHHH", header, 24, 0x3E, 3, 0xFFFE, 9)
        directory = bytearray()
        for name in names:
            entry = bytearray(128)
            encoded = (name + "\0").encode("utf-16-le")
            entry[0:len(encoded)] = encoded
            struct.pack_into("<H", entry, 64, len(encoded))
            entry[66] = 5 if name == "Root Entry" else 2
            directory += entry
        return bytes(header) + bytes(directory) + bytes(512 - len(directory) % 512)

    with open(out("old_format.xls"), "wb") as f:
        f.write(compound(["Root Entry", "Workbook", "\x05SummaryInformation"]))
    with open(out("encrypted.xlsx"), "wb") as f:
        f.write(compound(["Root Entry", "EncryptionInfo", "EncryptedPackage", "\x06DataSpaces"]))

    with open(out("openpyxl.xlsx"), "rb") as f:
        whole = f.read()
    with open(out("truncated.xlsx"), "wb") as f:
        f.write(whole[: len(whole) // 2])
    with open(out("not_a_zip.xlsx"), "wb") as f:
        f.write("الاسم,العمر\nمينا,25\n".encode())
    write_zip("no_workbook.xlsx", [("readme.txt", "ليس مصنفاً")])
    write_zip("malformed.xlsx", simple_book(worksheet('<row r="1"><c r="A1"><v>1</v></row>')))
    write_zip("entities.xlsx", simple_book(
        '<?xml version="1.0"?><!DOCTYPE worksheet [<!ENTITY a "aaaaaaaaaa">'
        '<!ENTITY b "&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;"><!ENTITY c "&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;">]>'
        '<worksheet xmlns="%s"><sheetData><row r="1"><c r="A1" t="inlineStr"><is><t>&c;</t></is></c>'
        '</row></sheetData></worksheet>' % MAIN))
    write_zip("too_many_rows.xlsx", simple_book(worksheet(
        '<row r="1"><c r="A1"><v>1</v></c></row><row r="1000001"><c r="A1000001"><v>1</v></c></row>')))


def main():
    with tempfile.TemporaryDirectory() as work:
        with_openpyxl()
        with_xlsxwriter()
        with_libreoffice(work)
        if shutil.which("ssconvert"):
            with_gnumeric(work)
        else:
            print("ssconvert missing: gnumeric.xlsx not remade", file=sys.stderr)
    hand_cells()
    hand_prefixed()
    hand_strict()
    hand_order()
    hostile()


if __name__ == "__main__":
    main()
