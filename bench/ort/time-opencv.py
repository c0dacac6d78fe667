#!/usr/bin/python3
"""Times one ONNX network in OpenCV's dnn module with all cores, fed as bench/ort/time-onnx.mjs
feeds ONNX Runtime: every input [1, 3, SIDE, SIDE] filled with (i * 37) % 256.

usage: time-opencv.py MODEL.onnx [RUNS] [SIDE]
Prints one JSON line, in seconds: the load, each run, the cold total and the best warm run."""
import json
import os
import sys
import time

import cv2
import numpy as np

path = sys.argv[1]
runs = int(sys.argv[2]) if len(sys.argv) > 2 else 3
side = int(sys.argv[3]) if len(sys.argv) > 3 else 512
cv2.setNumThreads(os.cpu_count())

start = time.perf_counter()
net = cv2.dnn.readNetFromONNX(path)
net.setPreferableBackend(cv2.dnn.DNN_BACKEND_OPENCV)
load = time.perf_counter() - start

values = (np.arange(3 * side * side, dtype=np.int64) * 37 % 256).astype(np.float32).reshape(1, 3, side, side)
inputs = ["image", "ab"] if "colorizer_tail" in path else [""]
seconds = []
for _ in range(runs):
    begin = time.perf_counter()
    for name in inputs:
        net.setInput(values, name)
    net.forward()
    seconds.append(time.perf_counter() - begin)
print(json.dumps({"runtime": "opencv " + cv2.__version__, "loadSeconds": load, "runSeconds": seconds,
                  "coldSeconds": load + seconds[0], "bestWarmSeconds": min(seconds[1:]) if len(seconds) > 1 else None}))
