"""The committed settings and photo list, and reading a photo as 8-bit RGB."""
import json
import os
import sys

import numpy as np
from PIL import Image

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.dirname(HERE))

import photolist  # noqa: E402


def load_settings():
    with open(os.path.join(HERE, "settings.json")) as f:
        return json.load(f)


def photo_paths(split, settings=None):
    """The photos of one split ("train" or "eval") from the committed list."""
    settings = settings or load_settings()
    return photolist.photo_paths(split, os.path.join(HERE, settings["photos"]))


def load_rgb(path):
    with Image.open(path) as image:
        return np.asarray(image.convert("RGB"))
