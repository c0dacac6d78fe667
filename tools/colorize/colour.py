"""The colour space, the photo list and photo reading of the colour-model tools, without PyTorch,
so the evaluation tools run where only the application's set-up is installed.

The colour space is full-range YCbCr (the JPEG form of BT.601). Its conversion from RGB is linear
and centred, so luminance and chroma split and recombine with 1x1 convolutions that carry no bias:
a grey pixel has exactly zero chroma and comes back grey.
"""
import json
import os
import sys

import numpy as np

HERE = os.path.dirname(os.path.abspath(__file__))
REPO = os.path.dirname(os.path.dirname(HERE))
WORK = os.path.join(REPO, "tools", "work", "colorize")
sys.path.insert(0, os.path.dirname(HERE))

import photolist  # noqa: E402

# Rows give Y, Cb, Cr from R, G, B in 0..255; Cb and Cr are centred on 0.
RGB_TO_YCBCR = np.array([
    [0.299, 0.587, 0.114],
    [-0.168735892, -0.331264108, 0.5],
    [0.5, -0.418687589, -0.081312411],
], dtype=np.float64)
YCBCR_TO_RGB = np.linalg.inv(RGB_TO_YCBCR)


def load_settings():
    with open(os.path.join(HERE, "settings.json")) as f:
        return json.load(f)


def read_photos(split):
    """Paths of the photos of one split ("train", "colour", "eval", "valid" or "stamp") of tools/photos.tsv."""
    return photolist.photo_paths(split)


def package_repeats(times):
    """How often to draw each training photo of the packages in `times` ({package: N}), by the
    path read_photos gives for it."""
    return {photolist.local_path(path): times[package]
            for _split, package, _licence, path in photolist.rows() if package in times}


def read_rgb(path):
    """A photo as an RGB uint8 array (H, W, 3)."""
    import cv2
    bgr = cv2.imread(path, cv2.IMREAD_COLOR)
    if bgr is None:
        raise SystemExit(f"cannot read {path}")
    return cv2.cvtColor(bgr, cv2.COLOR_BGR2RGB)


def rgb_to_ycbcr(rgb):
    """(..., 3) float RGB 0..255 to (..., 3) Y, Cb, Cr."""
    return rgb.astype(np.float64) @ RGB_TO_YCBCR.T


def chroma_bins(step, limit):
    """Centres of the square chroma grid, (Q, 2) as (Cb, Cr), before pruning to what photos use."""
    axis = np.arange(-limit, limit + 1e-9, step)
    cb, cr = np.meshgrid(axis, axis, indexing="ij")
    return np.stack([cb.ravel(), cr.ravel()], axis=1)
