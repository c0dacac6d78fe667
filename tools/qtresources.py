"""Reads the files inside a Qt resource archive (.rcc), the form in which some packages ship their
pictures (GCompris keeps each activity's images in one). Only what the archive itself says is
read: every offset and length is checked against the file, so a damaged archive is an error.

    members(archive)          {"/path/inside/name.jpg": (flags, offset)} of every file
    read(archive, member)     the member's bytes, uncompressed
"""
import functools
import struct
import zlib

COMPRESSED, DIRECTORY, COMPRESSED_ZSTD = 1, 2, 4


class ArchiveError(Exception):
    pass


@functools.lru_cache(maxsize=4)  # extracting a list of photos reads the same few archives over and over
def _load(archive):
    with open(archive, "rb") as f:
        blob = f.read()
    if len(blob) < 20 or blob[:4] != b"qres":
        raise ArchiveError(f"{archive}: not a Qt resource archive")
    version, tree, data, names = struct.unpack(">IIII", blob[4:20])
    if version not in (1, 2, 3):
        raise ArchiveError(f"{archive}: unknown archive version {version}")
    node_size = 14 if version == 1 else 22
    return blob, tree, data, names, node_size


def _take(blob, start, length, archive):
    if start < 0 or length < 0 or start + length > len(blob):
        raise ArchiveError(f"{archive}: an entry points outside the file")
    return blob[start:start + length]


def _name(blob, names, offset, archive):
    (length,) = struct.unpack(">H", _take(blob, names + offset, 2, archive))
    return _take(blob, names + offset + 6, 2 * length, archive).decode("utf-16-be")


def members(archive):
    """Every file in the archive, by its path inside it, with its flags and data offset."""
    return dict(_members(archive))


@functools.lru_cache(maxsize=4)
def _members(archive):
    blob, tree, data, names, node_size = _load(archive)
    found = {}
    pending = [(0, "")]
    seen = set()
    while pending:
        index, prefix = pending.pop()
        if index in seen:
            raise ArchiveError(f"{archive}: the directory tree loops")
        seen.add(index)
        node = _take(blob, tree + index * node_size, 14, archive)
        name_offset, flags = struct.unpack(">IH", node[:6])
        name = "" if index == 0 else _name(blob, names, name_offset, archive)
        path = f"{prefix}/{name}" if index else ""
        if flags & DIRECTORY:
            count, first = struct.unpack(">II", node[6:14])
            for child in range(first, first + count):
                pending.append((child, path))
        else:
            (offset,) = struct.unpack(">I", node[10:14])
            found[path] = (flags, data + offset)
    return found


def read(archive, member):
    """The bytes of one member of the archive."""
    blob = _load(archive)[0]
    entry = _members(archive).get(member)
    if entry is None:
        raise ArchiveError(f"{archive}: no member {member}")
    flags, offset = entry
    (length,) = struct.unpack(">I", _take(blob, offset, 4, archive))
    payload = _take(blob, offset + 4, length, archive)
    if flags & COMPRESSED_ZSTD:
        raise ArchiveError(f"{archive}: {member} is zstd-compressed, which this reader does not take")
    if flags & COMPRESSED:
        if length < 4:
            raise ArchiveError(f"{archive}: {member} is damaged")
        try:
            return zlib.decompress(payload[4:])
        except zlib.error as error:
            raise ArchiveError(f"{archive}: {member}: {error}") from error
    return payload
