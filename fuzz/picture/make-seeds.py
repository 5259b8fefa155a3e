#!/usr/bin/env python3
"""Writes the fuzzer's seed corpus: a few tiny stored pictures, valid and broken.
Run once from this folder; the seeds are committed."""
import os
import struct


def stride(w, bits):
    return (w * bits + 31) // 32 * 4


def bmp(w, h, bits=24, header=40, compression=0, palette=b"", masks=b"", rows=None):
    if rows is None:
        rows = bytes((i * 37 + 11) & 0xFF for i in range(stride(w, bits) * abs(h)))
    if header == 12:
        info = struct.pack("<IhhHH", 12, w, h, 1, bits)
    else:
        info = struct.pack("<IiiHHIIiiII", header, w, h, 1, bits, compression, len(rows), 0, 0, 0, 0)
        info += bytes(header - 40)
    offset = 14 + len(info) + len(masks) + len(palette)
    return b"BM" + struct.pack("<IHHI", offset + len(rows), 0, 0, offset) + info + masks + palette + rows


def sized(f):
    """The file with its size field made to agree with its length."""
    return f[:2] + struct.pack("<I", len(f)) + f[6:]


def glyph(f):
    return struct.pack("<I", len(f)) + f


def picture(name, f):
    return bytes([len(name)]) + name + glyph(f)


seeds = {
    "glyph_24bit_3x2": glyph(bmp(3, 2)),
    "picture_tpngimage_2x2": picture(b"TPNGImage", bmp(2, 2)),
    "picture_tbitmap_8bit": picture(b"TBitmap", bmp(5, 2, 8, palette=bytes(range(16)) * 64)),
    "glyph_1bit": glyph(bmp(9, 2, 1, palette=b"\x30\xb0\x6f\x00\xff\xff\xff\x00")),
    "glyph_4bit": glyph(bmp(3, 3, 4, palette=bytes(64))),
    "glyph_16bit_bitfields": glyph(bmp(3, 2, 16, compression=3,
                                       masks=struct.pack("<III", 0xF800, 0x07E0, 0x001F))),
    "glyph_32bit_v4": glyph(bmp(2, 2, 32, header=108)),
    "glyph_topdown": glyph(bmp(2, -3)),
    "glyph_core_header": glyph(bmp(2, 2, 24, header=12)),
    "glyph_v5": glyph(bmp(2, 1, 24, header=124)),
    "picture_unknown_class": picture(b"TJPEGImage", bmp(1, 1)),
    "glyph_count0": glyph(b""),
    "glyph_not_bm": glyph(b"BA" + bmp(1, 1)[2:]),
    "glyph_rows_truncated": glyph(sized(bmp(4, 4)[:-5])),
    "glyph_header_cut": glyph(sized(bmp(1, 1)[:10])),
    "glyph_count_past_end": struct.pack("<I", 200) + bmp(2, 2),
    "glyph_32bit_bitfields_10bit": glyph(bmp(3, 2, 32, compression=3,
                                             masks=struct.pack("<III", 0x3FF00000, 0x000FFC00, 0x3FF))),
    "glyph_32bit_v4_alpha": glyph(bmp(2, 2, 32, header=108, compression=3)[:54]
                                  + struct.pack("<IIII", 0xFF0000, 0xFF00, 0xFF, 0xFF000000)
                                  + bmp(2, 2, 32, header=108, compression=3)[70:]),
    "glyph_8bit_colour_past_table": glyph(bmp(4, 2, 8, palette=bytes(16))[:46]
                                          + struct.pack("<I", 4)
                                          + bmp(4, 2, 8, palette=bytes(16))[50:]),
}

os.makedirs("corpus", exist_ok=True)
for name, data in seeds.items():
    with open(os.path.join("corpus", name), "wb") as out:
        out.write(data)
