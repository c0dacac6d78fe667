"""The committed photo list (tools/photos.tsv) shared by the trainers and the evaluation tools.

Each line: split, Debian package, licence, path. Splits are "train", "eval" (set aside, never
trained on), "valid" (set aside for choosing settings, never trained on), "colour" (training photos
for the colour model only) and "stamp" (photographic cut-outs the colour trainer composites onto
training crops). A path ARCHIVE!MEMBER names a picture
inside a Qt resource archive or a zip file; it is extracted once into tools/work/photos/ and read
from there.

    tools/photolist.py        extracts every archived photo and checks that each listed one is there
"""
import os
import sys
import zipfile

HERE = os.path.dirname(os.path.abspath(__file__))
LIST = os.path.join(HERE, "photos.tsv")
EXTRACTED = os.path.join(HERE, "work", "photos")

sys.path.insert(0, HERE)
import qtresources  # noqa: E402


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


def local_path(path):
    """The file to read a listed photo from: the path itself, or the extracted archive member."""
    if "!" not in path:
        return path
    archive, member = path.split("!", 1)
    parts = [p for p in member.split("/") if p]
    if not parts or any(p in (".", "..") for p in parts):
        raise SystemExit(f"{path}: not a member path")
    target = os.path.join(EXTRACTED, os.path.basename(archive), *parts)
    if not os.path.exists(target):
        try:
            if archive.endswith(".zip"):
                with zipfile.ZipFile(archive) as z:
                    data = z.read(member.lstrip("/"))
            else:
                data = qtresources.read(archive, member)
        except (OSError, KeyError, zipfile.BadZipFile, qtresources.ArchiveError) as error:
            raise SystemExit(f"{path}: {error}") from error
        os.makedirs(os.path.dirname(target), exist_ok=True)
        with open(target + ".tmp", "wb") as f:
            f.write(data)
        os.replace(target + ".tmp", target)
    return target


def photo_paths(split, path=LIST):
    """The files of the photos of one split, in the list's order."""
    return [local_path(row[3]) for row in rows(path) if row[0] == split]


def main():
    missing = 0
    for split, package, _licence, path in rows():
        try:
            if not os.path.isfile(local_path(path)):
                raise SystemExit(f"{path}: no such file")
        except SystemExit as error:
            print(f"missing: {error} (from {package})", file=sys.stderr)
            missing += 1
    return 1 if missing else 0


if __name__ == "__main__":
    sys.exit(main())
