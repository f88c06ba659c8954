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
# The catalogue's password of search-information packages.
PACKAGE_PASSWORD = b"Folianto-Suchdaten-4"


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


CRC_TABLE = [0] * 256
for _n in range(256):
    _c = _n
    for _ in range(8):
        _c = (_c >> 1) ^ 0xEDB88320 if _c & 1 else _c >> 1
    CRC_TABLE[_n] = _c


class ZipCrypto:
    """The traditional PKWARE encryption, byte by byte."""

    def __init__(self, password):
        self.keys = [0x12345678, 0x23456789, 0x34567890]
        for b in password:
            self.update(b)

    def update(self, b):
        k0, k1, k2 = self.keys
        k0 = CRC_TABLE[(k0 ^ b) & 0xFF] ^ (k0 >> 8)
        k1 = ((k1 + (k0 & 0xFF)) * 134775813 + 1) & 0xFFFFFFFF
        k2 = CRC_TABLE[(k2 ^ (k1 >> 24)) & 0xFF] ^ (k2 >> 8)
        self.keys = [k0, k1, k2]

    def encrypt(self, data):
        out = bytearray()
        for b in data:
            t = (self.keys[2] | 2) & 0xFFFF
            out.append(b ^ (((t * (t ^ 1)) >> 8) & 0xFF))
            self.update(b)
        return bytes(out)


def zip_archive(entries, password=None):
    """entries: (name, data, deflate, unix mode or None). Files are encrypted when a password is given."""
    local, central = b"", b""
    for name, data, deflate, mode in entries:
        crc = zlib.crc32(data) & 0xFFFFFFFF
        if deflate:
            packer = zlib.compressobj(9, zlib.DEFLATED, -15)
            body = packer.compress(data) + packer.flush()
        else:
            body = data
        flags = 0
        if password is not None and not name.endswith(b"/"):
            flags = 1
            body = ZipCrypto(password).encrypt(bytes(range(11)) + bytes([crc >> 24]) + body)
        method = 8 if deflate else 0
        fields = struct.pack("<HHHHHIII", 20, flags, method, 0x6000, 0x5A8D, crc, len(body), len(data))
        offset = len(local)
        local += b"PK\x03\x04" + fields + struct.pack("<HH", len(name), 0) + name + body
        made_by = (3 << 8 | 20) if mode is not None else 20
        central += (b"PK\x01\x02" + struct.pack("<H", made_by) + fields
                    + struct.pack("<HHHHHII", len(name), 0, 0, 0, 0, (mode or 0) << 16, offset) + name)
    return local + central + b"PK\x05\x06" + struct.pack("<HHHHIIH", 0, 0, len(entries), len(entries), len(central),
                                                         len(local), 0)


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

    files = [(b"Data/", b"", False, 0o040755), (b"Data/Index.htx", b"\x03\x00\x00\x00" * 8, True, 0o100644),
             (b"Data/Lemmata.txt", b"Haus\tA\t2\r\n", False, 0o100644), (b"Liesmich.txt", b"Suchdaten\r\n", True, None)]
    put(outdir, "search_package", "package", b"\x00" + zip_archive(files, PACKAGE_PASSWORD))
    put(outdir, "search_package", "wrong-password", b"\x01" + zip_archive(files[:2], PACKAGE_PASSWORD))
    put(outdir, "search_package", "plain", b"\x00" + zip_archive(files[1:3]))
    put(outdir, "search_package", "link", b"\x00" + zip_archive([(b"Data", b"/etc", False, 0o120777)] + files[1:2], PACKAGE_PASSWORD))
    put(outdir, "search_package", "outside", b"\x00" + zip_archive([(b"Data/../../x", b"x", False, None)], PACKAGE_PASSWORD))
    for i, name in enumerate([b"Data\\Index.set", b"C:x", b"a/./b", b". ./b", b"a//b/", b"/etc/passwd", b"ok/\x01"]):
        put(outdir, "search_package", "name%d" % i, b"\x02" + name)
    macros = (b"adel=graf | f\xfcrst | <k\xf6nig>\r\nk\xf6nig=kaiser | k\xf6nig\r\nleer=\r\nzwei=<adel> & <adel>\r\n"
              b"kein Makro\r\n=ohne Namen\r\nadel=doppelt\r\n")
    put(outdir, "macros", "cp1252", macros + SEP + b"<adel> & !<zwei> | <unbekannt> & <offen")
    put(outdir, "macros", "utf8", b"\xef\xbb\xbf\xce\xb8\xce\xb5\xcf\x8c\xcf\x82=\xce\xb8\xce\xb5\xce\xbf\xce\xaf\n"
        b"mehr=<\xce\xb8\xce\xb5\xcf\x8c\xcf\x82> <\xce\xb8\xce\xb5\xcf\x8c\xcf\x82>\r" + SEP + b"<mehr>")
    put(outdir, "macros", "cycle", b"a=<b>\nb=x <c>\nc=<a>\nd=<d>\n" + SEP + b"<a>  <d>\r\n<b>")
    put(outdir, "macros", "growth", b"".join(b"m%d=<m%d><m%d>\r\n" % (i, i + 1, i + 1) for i in range(20))
        + b"m20=wort\r\n" + SEP + b"<m0>")
    put(outdir, "macros", "bom-like", b"\xef\xbb\xbfa=b\r\n\xef\xbb\xbfc=d" + SEP + "<\ufeffc>".encode())
    for i, (pages, current, text) in enumerate([(500, 7, b"1;3;5-12"), (20, 12, b"1-3;0;5"), (20, 3, b"18-30,2-,4- 7"),
                                                (9, 0, b""), (100, 100, b"1-99"), (100, 5, b";;;1;;2--3;-4;")]):
        put(outdir, "print_set", "r%d" % i, struct.pack("<I", pages + 2)[:3] + struct.pack("<I", current + 2)[:3] + text)
    put(outdir, "instance_channel", "files", b"FOLIANTO-OPEN 1\n/home/a/Stellen.tq05\n/tmp/../x.tqz\n\n")
    put(outdir, "instance_channel", "none", b"FOLIANTO-OPEN 1\n\n")
    put(outdir, "instance_channel", "relative", b"FOLIANTO-OPEN 1\n/a\nb\n\n")

    for i, digits in enumerate([b"222222", b"420232", b"2222222", b"000000"]):
        put(outdir, "user_files", "selection%d" % i, bytes([3 + (i & 1) * 8 if i < 2 else 3])
            + b"Folianto Auswahldatei\r\nCDMajor=" + (b"-45" if i == 1 else b"5") + b"\r\nCDMinor=1\r\n" + digits)
    put(outdir, "user_files", "selection-elsewhere", b"\x06Folianto Auswahldatei\r\nCDMajor=12\r\nCDMinor=1\r\n222222")
    put(outdir, "user_files", "passages", b"\x00$$band=5$build=7$sort=_main$\r\n3\tA\tB\tC\tS. 1\trot\t\t\tT\t\t1\t1\r\n")
    put(outdir, "user_files", "passages-short-name", b"\x02$$band=-123$build=7$\r\n")
    put(outdir, "user_files", "package", b"\x05" + zip_archive([(b"Data/Index.htx", b"x", False, None)]))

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
    package = read(os.path.join(root, "Suchdaten.tqz"))
    if package:
        put(outdir, "search_package", "volume", b"\x00" + package)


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
