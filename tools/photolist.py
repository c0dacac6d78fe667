"""The committed photo list (tools/photos.tsv) shared by the trainers and the evaluation tools.

Each line: split, Debian package, licence, path. Splits are "train", "eval" (set aside, never
trained on) and "stamp" (photographic cut-outs the colour trainer composites onto training crops).
"""
import os

LIST = os.path.join(os.path.dirname(os.path.abspath(__file__)), "photos.tsv")


def rows(path=LIST):
    """(split, package, licence, path) of every photo in the list."""
    with open(path) as f:
        for number, line in enumerate(f, 1):
            if line.startswith("#") or not line.strip():
                continue
            fields = line.rstrip("\n").split("\t")
            if len(fields) != 4:
                raise SystemExit(f"{path}:{number}: expected split, package, licence and path")
            yield tuple(fields)


def photo_paths(split, path=LIST):
    """The photo paths of one split, in the list's order."""
    return [row[3] for row in rows(path) if row[0] == split]

