#!/usr/bin/python3
"""Checks every stream position an Excel 97-2003 workbook holds against the
records actually there: BOUNDSHEET to each sheet's BOF, INDEX to DEFCOLWIDTH
and to each DBCELL, DBCELL back to its first ROW, EXTSST to the start of its
strings in the SST. Reads the compound file with xlrd's own reader.

    check_biff_positions.py FILE      prints "ok" or the faults found
"""
import struct
import sys

from xlrd import compdoc

BOF, EOF, BOUNDSHEET, SST, CONTINUE, EXTSST = 0x0809, 0x000A, 0x0085, 0x00FC, 0x003C, 0x00FF
INDEX, DBCELL, ROW, DEFCOLWIDTH = 0x020B, 0x00D7, 0x0208, 0x0055


def records(stream):
    pos = 0
    while pos + 4 <= len(stream):
        rtype, size = struct.unpack_from("<HH", stream, pos)
        if pos + 4 + size > len(stream):
            break
        yield pos, rtype, stream[pos + 4:pos + 4 + size]
        pos += 4 + size


def type_at(stream, pos):
    return struct.unpack_from("<H", stream, pos)[0] if 0 <= pos <= len(stream) - 2 else None


def string_starts(sst_records):
    """Stream position of every string of the SST, and its offset in its record."""
    (first_pos, first_data) = sst_records[0]
    unique = struct.unpack_from("<I", first_data, 4)[0]
    recs = sst_records
    r, off = 0, 8
    starts = []

    def left():
        return len(recs[r][1]) - off

    for _ in range(unique):
        if left() == 0:
            r, off = r + 1, 0
        starts.append((recs[r][0] + 4 + off, off + 4))
        data = recs[r][1]
        count, flags = struct.unpack_from("<HB", data, off)
        off += 3
        runs = ext = 0
        if flags & 8:
            runs = struct.unpack_from("<H", data, off)[0]; off += 2
        if flags & 4:
            ext = struct.unpack_from("<I", data, off)[0]; off += 4
        wide = flags & 1
        while count:
            if left() == 0:
                r, off = r + 1, 0
                wide = recs[r][1][off] & 1
                off += 1
            take = min(count, left() // (2 if wide else 1))
            off += take * (2 if wide else 1)
            count -= take
        skip = 4 * runs + ext
        while skip:
            if left() == 0:
                r, off = r + 1, 0
            take = min(skip, left())
            off += take
            skip -= take
    return starts


def check(stream):
    faults = []
    sst, in_sst, extsst = [], False, None
    for pos, rtype, data in records(stream):
        if rtype == BOUNDSHEET:
            target = struct.unpack_from("<I", data)[0]
            if type_at(stream, target) != BOF:
                faults.append("BOUNDSHEET at %d points at %d, no BOF" % (pos, target))
        elif rtype == INDEX:
            defcol = struct.unpack_from("<I", data, 12)[0]
            if defcol and type_at(stream, defcol) != DEFCOLWIDTH:
                faults.append("INDEX at %d: %d is no DEFCOLWIDTH" % (pos, defcol))
            for k in range(16, len(data), 4):
                cell = struct.unpack_from("<I", data, k)[0]
                if type_at(stream, cell) != DBCELL:
                    faults.append("INDEX at %d: %d is no DBCELL" % (pos, cell))
        elif rtype == DBCELL:
            back = struct.unpack_from("<I", data)[0]
            if type_at(stream, pos - back) != ROW:
                faults.append("DBCELL at %d: %d back is no ROW" % (pos, back))
        in_sst = rtype == SST or (in_sst and rtype == CONTINUE)
        if in_sst:
            sst.append((pos, data))
        if rtype == EXTSST:
            extsst = (pos, data)
    if sst:
        starts = string_starts(sst)
        if extsst is None:
            faults.append("SST without EXTSST")
        else:
            data = extsst[1]
            per_bucket = struct.unpack_from("<H", data)[0]
            buckets = (len(data) - 2) // 8
            expected = starts[::per_bucket] if per_bucket else []
            if buckets != len(expected):
                faults.append("EXTSST has %d buckets, %d expected" % (buckets, len(expected)))
            for i in range(min(buckets, len(expected))):
                ib, cb = struct.unpack_from("<IH", data, 2 + 8 * i)
                if (ib, cb) != expected[i]:
                    faults.append("EXTSST bucket %d: %r, string starts at %r" % (i, (ib, cb), expected[i]))
    return faults


def main():
    with open(sys.argv[1], "rb") as f:
        doc = compdoc.CompDoc(f.read(), logfile=sys.stderr)
    stream = doc.get_named_stream("Workbook")
    faults = check(stream)
    print("\n".join(faults) if faults else "ok")
    sys.exit(1 if faults else 0)


if __name__ == "__main__":
    main()
