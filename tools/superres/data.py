"""The committed settings and photo list, and reading a photo as 8-bit RGB."""
import json
import os

import numpy as np
from PIL import Image

HERE = os.path.dirname(os.path.abspath(__file__))


def load_settings():
    with open(os.path.join(HERE, "settings.json")) as f:
        return json.load(f)


def photo_paths(split, settings=None):
    """The photos of one split ("train" or "eval") from the committed list."""
    settings = settings or load_settings()
    paths = []
    with open(os.path.join(HERE, settings["photos"])) as f:
        for line in f:
            if line.startswith("#") or not line.strip():
                continue
            row_split, _package, path = line.rstrip("\n").split("\t")
            if row_split == split:
                paths.append(path)
    return paths


def load_rgb(path):
    with Image.open(path) as image:
        return np.asarray(image.convert("RGB"))
