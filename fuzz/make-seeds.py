#!/usr/bin/env python3
"""Seed inputs for the fuzzing harnesses.

make-seeds.py hand OUTDIR        small inputs assembled by hand, one folder per harness
make-seeds.py volume VOLUME OUTDIR
                                 the files of a built volume, bundled as each harness reads them
make-seeds.py png FILE           a tiny picture for the seed volume's source
"""
import os
import struct
import sys
import zlib

SEP = b"\n@@FILE@@\n"


def put(outdir, harness, name, data):
    folder = os.path.join(outdir, harness)
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, name), "wb") as f:
        f.write(data)


def word(text):
    return bytes([1, len(text)]) + text


def conversion_file(words, pages):
    pool = b"".join(words)
    pool_at = 64
    word_table_at = pool_at + len(pool)
    table, offset = b"", 0
    for w in words:
        table += struct.pack("<i", offset)
        offset += len(w)
    table += struct.pack("<i", offset)
    page_data_at = word_table_at + len(table)
    page_data, page_table = b"", struct.pack("<i", page_data_at)
    for p in pages:
        page_data += p
        page_table += struct.pack("<i", page_data_at + len(page_data))
    page_table_at = page_data_at + len(page_data)
    header = struct.pack("<8i", 1647820, 0, len(pages), page_table_at, pool_at, len(pool), word_table_at, len(words))
    return header + b"\0" * 32 + pool + table + page_data + page_table


def page_text_file(version, texts, new_format=True):
    count = len(texts)
    if new_format:
        head = struct.pack("<iii", 1647820, version, count)
        offset = 12 + 4 * count
    else:
        head = struct.pack("<i", count)
        offset = 4 + 4 * count
    records = b""
    for text in texts:
        head += struct.pack("<i", offset)
        record = struct.pack("<HHH", len(text), 50, 20) + text if new_format else struct.pack("<H", len(text)) + text
        records += record
        offset += len(record)
    return head + records


def hand(outdir):
    page = word(b"Haus-") + bytes([21, 139]) + word(b"es") + bytes([27, 164, 1, 4]) + b"z." + bytes([4, 182]) \
        + bytes([135, 1]) + b"k" + bytes([129, 0, 171, 0]) + word(b"ab") + bytes([10, 1, 0, 2, 0, 1]) + b"p" \
        + bytes([136, 120]) + word(b"Zuc-") + bytes([172]) + word(b"ker") + bytes([140, 3])
    second = bytes([10, 1, 0, 2, 0, 1]) + b"p" + bytes([136, 120]) + bytes([1, 0x84]) + b"Zuc-" + bytes([172]) \
        + word(b"ker") + bytes([140]) + word(b"x") + bytes([3])
    put(outdir, "page_text", "format3", page_text_file(3, [page, second]))
    put(outdir, "page_text", "format4", page_text_file(4, [page, b"\x03", second]))
    put(outdir, "page_text", "old-format", page_text_file(1, [word(b"alt") + bytes([3])], new_format=False))
    for options in (0x03, 0x1B, 0x7B, 0xF3):
        put(outdir, "render", "page-%02x" % options, bytes([options]) + page)
    # Hand-made frames only: the full sets come from the seed volume.
    put(outdir, "volume_index", "frame", SEP.join([b"[Default]\r\nCDMajor=5\r\n[Tags]\r\nt0=Autor\r\n",
        struct.pack("<4i", 3, 0, 0, 0), b"\0haus\0", b"", struct.pack("<ii", 1, 2), b"", b"\x00haus"]))
    put(outdir, "image_library", "frame", struct.pack("<8i", 224, 1, 0, 0, 0, 0, 0, 0) + b"bild.jpg".ljust(95, b"\0"))
    put(outdir, "contents", "tree", b"Titel\r A\r  A1\r  A2\r B\r\n C\r\n" + SEP + b"1\r\n2\r\n3\r\n5\r\n8\r\n9\r\n")
    put(outdir, "contents", "tree-without-dka", b"T\r A \r\r B\n\n C\r\n")
    put(outdir, "html_store", "store", b"start|0\t20\r\nzwei|20\t5\r\n" + SEP + b"<html>eins</html>   zwei!")
    put(outdir, "volume_info", "info",
        b"[Default]\r\nCDMajor=7\r\nCDMinor=2\r\nCDSoftwareBuild=312\r\nTitel=Band\r\nAbbildungen=1\r\n"
        b"[Tags]\r\nt0=Autor\r\nt1=Ort\r\n[Index]\r\nI0=E60301\r\n[Stichwoerter]\r\nGruppe1=&Orte[x]\r\n"
        b"[Mark]\r\nMark1=Teil\r\n")
    for i, q in enumerate([b"\x00haus & hof", b"\x01\"haus und\" | (see & !hof)", b"\x02meier", b"\x04haus hof",
                           b"\x80haus*", b"\x40haus\nhof\n(a", b"\x00[!aeiou]*s{1;2}", b"\x00a ODER b UND c"]):
        put(outdir, "query", "q%d" % i, q)
    for i, p in enumerate([b"m?ier*\nmeier", b"[!aeiou]x{1;3}\naxx", b"^ae*^#\n\xe4rger1", b"*h*a*u*s*\nhaus",
                           b"[a-z\xe4]{2,}\nstra\xdfe", b"stra\xdfe\nstrasse"]):
        put(outdir, "word_pattern", "p%d" % i, p)
    for i, d in enumerate([b"12.3.1749", b"um 1500", b"2. H\xe4lfte 16. Jh.", b"-300", b"vor 1.1.1", b"ca. 1848/49",
                           b"Anfang 20. Jh.", b"3 v. Chr.", b""]):
        put(outdir, "date", "d%d" % i, d)
    for i, e in enumerate([b'name="m*"', b"jahr>1600 & frau=1", b'(name~"maier" | orte="*K\xf6ln*") & datum<"1800"',
                           b'name!="x" ODER jahr<=0', b'name="[a-m]*"\n[!a]?{1;2}\tbb', b"datum>=\"um 1500\""]):
        put(outdir, "record_filter", "e%d" % i, e)
    line = b"\tHans\t12\t12.3.1749\t;a;b;\t1\tx\r\n"
    quoted = b'"Hans";"12";"12.3.1749";";a;";"1";"x"\r\n'
    put(outdir, "record_file", "tabs", b"\x00$$band=5$build=7$\r\nHans\t12\t12.3.1749\t;a;b;\t1\tx\r\nAnna\t3\tum 1500\t\t0\ty\r\n")
    put(outdir, "record_file", "quoted", b"\x03" + b'$$band=5$\r\n' + quoted + b'"An""na";"3";"";"";"0";"y"\r\n')
    put(outdir, "record_file", "unique-bulk", b"\x0c" + line * 3)
    scrambled = bytes(b if b in (0, 10, 13) else (31 - b) % 256 for b in b"Hans\t12\t12.3.1749\t;a;\t1\tx\r\n")
    put(outdir, "record_file", "scrambled", b"\x01" + scrambled)
    passages = (b"$$band=5$build=7$sort=_main$\r\n3\tA\tB\tC\tS. 1, 2\tgr\xfcn\tx\x01y\tvor\tText\tnach\t2\t4\r\n"
                b"1\t\t\t\t\trot\t\t\tT\t\t1\t1\r\n")
    for options in (0x00, 0x04, 0x26, 0x08, 0x10):
        put(outdir, "passages", "current-%02x" % options, bytes([options]) + passages)
    put(outdir, "passages", "old", b"\x03Folianto Band 5, Auflage 1\r\nA\r\nB\r\nC\r\n1\r\n2-3\r\nS.\r\n4\r\nrot\r\nNotiz\r\n###\r\n")
    put(outdir, "conversion_file", "small", conversion_file(
        [b"Es", b"war", b"einmal", b"ein", b"K\xf6nig", b"lange"],
        [bytes([0x00, 0x41, 0xC2, 0x20, 0x00, 0x02, 0x70, 0x00, 0x00, 0x03]), bytes([0x44, 0x15]), b""]))
    put(outdir, "register", "register", b"haus\nHaus\tA\t2\r\nHof\tA\t3\r\nMeier, Anna\tB\t2\r\n\xc4rger\tA\t4\r\n")
    put(outdir, "news", "control",
        b'<?xml version="1.0"?>\n<quillon>\n<newslist version="3">\n'
        b'<news date="01.02.2026" category="Neu" headline="Band 5" url="https://example.org/a"/>\n'
        b'<news date="3.1.2025" category="Alt" headline="Eins &amp; zwei">Text</news>\n</newslist>\n'
        b'<software version="400012" url="https://example.org/dl"/>\n<redirect url="https://example.org/x"/>\n'
        b'<!-- Kommentar -->\n</quillon>\n')


def read(path):
    try:
        with open(path, "rb") as f:
            return f.read()
    except OSError:
        return b""


def volume(root, outdir):
    data = os.path.join(root, "Data")
    put(outdir, "page_text", "volume", read(os.path.join(data, "Text.dki")))
    put(outdir, "contents", "volume", read(os.path.join(data, "Tree.dki")) + SEP + read(os.path.join(data, "Tree.dka")))
    put(outdir, "volume_info", "volume", read(os.path.join(data, "Tessaro.txt")))
    put(outdir, "register", "volume", b"haus\n" + read(os.path.join(data, "Lemmata.txt")))
    html = os.path.join(root, "Html")
    put(outdir, "html_store", "volume", read(os.path.join(html, "HTMLs.idx")) + SEP + read(os.path.join(html, "HTMLs.dat")))
    images = read(os.path.join(root, "Images", "images.lib"))
    if images:
        put(outdir, "image_library", "volume", images)
    index = [read(os.path.join(data, "Index." + ext)) for ext in ("htx", "wlx", "ttx", "plx", "set")]
    bundle = SEP.join([read(os.path.join(data, "Tessaro.txt"))] + index)
    for name, search in (("word", b"\x00haus"), ("phrase", b"\x04\"haus und\""), ("region", b"\x08meier"),
                         ("tolerant", b"\x02maier & !see")):
        put(outdir, "volume_index", "volume-" + name, bundle + SEP + search)


def png(path):
    width, height = 4, 3
    rows = b"".join(b"\0" + bytes([40 * x, 60 * y, 200, ]) * 1 + bytes([10, 20, 30]) * (width - 1) for y in range(height)
                    for x in [y])

    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)

    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
                + chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b""))


if __name__ == "__main__":
    if len(sys.argv) == 3 and sys.argv[1] == "hand":
        hand(sys.argv[2])
    elif len(sys.argv) == 4 and sys.argv[1] == "volume":
        volume(sys.argv[2], sys.argv[3])
    elif len(sys.argv) == 3 and sys.argv[1] == "png":
        png(sys.argv[2])
    else:
        sys.exit(__doc__)
