#!/usr/bin/env python3
"""compare_frames.py WEB_DIR DESKTOP_DIR MAX_MEAN MAX_FAR_SHARE — each web frame against the
desktop capture's frame of the same step: the mean absolute difference of the colour bytes, and
the share of pixels with a channel off by more than 48. A frame passes when both are within
bounds and it is nearer its own moment than any other kept moment (so a black or frozen picture
cannot pass)."""
import glob
import os
import subprocess
import sys


def pixels(path):
    return subprocess.run(['ffmpeg', '-loglevel', 'error', '-i', path, '-f', 'rawvideo',
                           '-pix_fmt', 'rgb24', '-'], check=True, capture_output=True).stdout


def difference(a, b):
    if len(a) != len(b):
        return 255.0, 1.0
    total = sum(abs(x - y) for x, y in zip(a, b))
    far = 0
    for i in range(0, len(a), 3):
        if max(abs(a[i] - b[i]), abs(a[i + 1] - b[i + 1]), abs(a[i + 2] - b[i + 2])) > 48:
            far += 1
    return total / len(a), far * 3 / len(a)


def main():
    web_dir, desktop_dir, max_mean, max_far = sys.argv[1], sys.argv[2], float(sys.argv[3]), float(sys.argv[4])
    names = sorted(os.path.basename(p) for p in glob.glob(os.path.join(web_dir, 'frame_*.png')))
    if not names:
        sys.exit('no web frames')
    web = {n: pixels(os.path.join(web_dir, n)) for n in names}
    desktop = {n: pixels(os.path.join(desktop_dir, n)) for n in names}
    failed = False
    for n in names:
        mean, far = difference(web[n], desktop[n])
        nearest = min(names, key=lambda other: sum(abs(x - y) for x, y in
                                                  zip(web[n][::97], desktop[other][::97])))
        ok = mean <= max_mean and far <= max_far and nearest == n
        failed |= not ok
        print(f"{'same' if ok else 'DIFFERENT'}: {n} mean {mean:.2f}, {100 * far:.2f}% of pixels far"
              f"{'' if nearest == n else ', nearer ' + nearest}")
    sys.exit(1 if failed else 0)


main()
