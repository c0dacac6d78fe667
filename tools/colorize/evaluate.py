#!/usr/bin/python3
"""Measures the colour models on photos through OpenCV's dnn module, in the app's two stages:
each photo is made grey, squeezed to 256 x 256 for colorizer_core, the small colour result is
scaled back up to the photo's size, and colorizer_tail recombines every 500 x 500 tile of the grey
photo with the matching tile of that colour image.

Prints, per photo and on average, the RGB PSNR against the original of the grey copy (the
baseline) and of the colorized photo, and the Hasler-Suesstrunk colourfulness of the original and
of the colorized photo. Saves original | grey | colorized side by side as PNGs when asked.

    tools/colorize/evaluate.py [--models resources/models] [--save DIR] [PHOTO_OR_FOLDER ...]

Without photos it takes the evaluation split of tools/photos.tsv. The functions are meant to be reused
(grey_copy, colorize, psnr, colourfulness).
"""
import argparse
import os
import sys

import cv2
import numpy as np

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import colour as common  # noqa: E402

TILE = 500
CORE_SIZE = 256
EXTENSIONS = (".jpg", ".jpeg", ".png", ".webp", ".bmp", ".tif", ".tiff")


def grey_copy(rgb):
    """The photo's luminance in all three channels, as 8-bit RGB."""
    y = np.rint(common.rgb_to_ycbcr(rgb)[..., 0]).clip(0, 255).astype(np.uint8)
    return np.repeat(y[..., None], 3, axis=2)


def to_blob(rgb):
    return np.ascontiguousarray(rgb.transpose(2, 0, 1)[None], dtype=np.float32)


def to_bytes(planar):
    """[1, 3, h, w] float 0..255 to (h, w, 3) uint8, clamped, as the app converts its outputs."""
    return np.rint(planar[0].transpose(1, 2, 0)).clip(0, 255).astype(np.uint8)


def colorize(rgb, models):
    """Colorizes an 8-bit RGB photo with the two models in `models` (a folder)."""
    h, w = rgb.shape[:2]
    core = cv2.dnn.readNetFromONNX(os.path.join(models, "colorizer_core.onnx"))
    small = cv2.resize(rgb, (CORE_SIZE, CORE_SIZE), interpolation=cv2.INTER_AREA)
    core.setInput(to_blob(small), "image_small")
    colour_small = to_bytes(core.forward("colorized_small_image"))
    colour = cv2.resize(colour_small, (w, h), interpolation=cv2.INTER_LINEAR)
    out = np.zeros_like(rgb)
    for y in range(0, h, TILE):
        for x in range(0, w, TILE):
            tail = cv2.dnn.readNetFromONNX(os.path.join(models, "colorizer_tail.onnx"))
            tail.setInput(to_blob(rgb[y:y + TILE, x:x + TILE]), "image")
            tail.setInput(to_blob(colour[y:y + TILE, x:x + TILE]), "ab")
            out[y:y + TILE, x:x + TILE] = to_bytes(tail.forward("colorized_image"))
    return out


def psnr(a, b):
    mse = np.mean((a.astype(np.float64) - b.astype(np.float64)) ** 2)
    return float("inf") if mse == 0 else 10 * np.log10(255.0 ** 2 / mse)


def colourfulness(rgb):
    """Hasler and Suesstrunk's colourfulness of an 8-bit RGB image."""
    r, g, b = (rgb[..., i].astype(np.float64) for i in range(3))
    rg, yb = r - g, 0.5 * (r + g) - b
    return float(np.sqrt(rg.std() ** 2 + yb.std() ** 2) + 0.3 * np.sqrt(rg.mean() ** 2 + yb.mean() ** 2))


def vivid_and_wrong(result, original):
    """The share of pixels that come out vivid in a colour the photo does not have: the result's
    chroma |(Cb, Cr)| (BT.601, 0..255) above 18 while the original's is below 9 or its hue lies
    more than 75 degrees away. A person sees these as wrong colour; a faint tint is not counted."""
    r = common.rgb_to_ycbcr(result)[..., 1:]
    o = common.rgb_to_ycbcr(original)[..., 1:]
    r_chroma, o_chroma = np.hypot(r[..., 0], r[..., 1]), np.hypot(o[..., 0], o[..., 1])
    cosine = (r * o).sum(-1) / np.maximum(r_chroma * o_chroma, 1e-9)
    wrong_hue = cosine < np.cos(np.radians(75))
    return float(((r_chroma > 18) & ((o_chroma < 9) | wrong_hue)).mean())


def sheet_name(path):
    """A file name for the side-by-side sheet of a photo."""
    name = os.path.splitext(os.path.basename(path))[0]
    parts = path.split(os.sep)
    if len(parts) > 4 and parts[-3:-1] == ["contents", "images"]:  # Plasma names files by size
        name = parts[-4]
    return name


def side_by_side(images, width=1800):
    h, w = images[0].shape[:2]
    each = width // len(images)
    size = (each, max(1, round(h * each / w)))
    return np.concatenate([cv2.resize(i, size, interpolation=cv2.INTER_AREA) for i in images], axis=1)


def photo_paths(args):
    if not args:
        return common.read_photos("eval")
    paths = []
    for a in args:
        if os.path.isdir(a):
            paths += sorted(os.path.join(a, f) for f in os.listdir(a) if f.lower().endswith(EXTENSIONS))
        else:
            paths.append(a)
    return paths


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--models", default=os.path.join(common.REPO, "resources", "models"))
    ap.add_argument("--save", help="folder for side-by-side PNGs (original | grey | colorized)")
    ap.add_argument("photos", nargs="*")
    args = ap.parse_args()
    cv2.setNumThreads(3)
    rows = []
    for path in photo_paths(args.photos):
        original = common.read_rgb(path)
        grey = grey_copy(original)
        result = colorize(grey, args.models)
        row = (psnr(grey, original), psnr(result, original), colourfulness(original), colourfulness(result))
        rows.append(row)
        print(f"{path}: psnr_db grey={row[0]:.2f} colorized={row[1]:.2f} "
              f"colourfulness original={row[2]:.1f} colorized={row[3]:.1f}", flush=True)
        if args.save:
            os.makedirs(args.save, exist_ok=True)
            sheet = side_by_side([original, grey, result])
            cv2.imwrite(os.path.join(args.save, sheet_name(path) + ".png"), cv2.cvtColor(sheet, cv2.COLOR_RGB2BGR))
    if not rows:
        sys.exit("no photos")
    m = np.mean(rows, axis=0)
    print(f"mean psnr_db grey={m[0]:.2f} colorized={m[1]:.2f} "
          f"colourfulness original={m[2]:.1f} colorized={m[3]:.1f}")


if __name__ == "__main__":
    main()
