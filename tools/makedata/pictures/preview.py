#!/usr/bin/python3
"""Composes the show's pictures as the segments draw them, one PNG per moment, for review.

usage: preview.py DATA_DIR OUT_DIR   (needs ffmpeg and numpy)
"""
import os
import subprocess
import sys

import numpy as np

W, H = 640, 480


def load(path):
    probe = subprocess.run(['ffprobe', '-v', 'error', '-select_streams', 'v:0', '-show_entries',
                            'stream=width,height', '-of', 'csv=p=0', path],
                           capture_output=True, text=True, check=True).stdout.strip().split(',')
    w, h = int(probe[0]), int(probe[1])
    raw = subprocess.run(['ffmpeg', '-v', 'error', '-i', path, '-f', 'rawvideo', '-pix_fmt',
                          'rgb24', '-'], capture_output=True, check=True).stdout
    return np.frombuffer(raw, np.uint8).reshape(h, w, 3).astype(np.float32) / 255.0


def texture(data, colour, mask):
    rgb = load(os.path.join(data, colour))
    alpha = load(os.path.join(data, mask))[:, :, 2:3] if mask else np.ones(rgb.shape[:2] + (1,))
    return np.concatenate([rgb, alpha], axis=2)[::-1]  # row 0 = v 0, as GL uploads it


def sample(tex, s, t):
    h, w = tex.shape[:2]
    x = s * w - 0.5
    y = t * h - 0.5
    x0 = np.floor(x).astype(int)
    y0 = np.floor(y).astype(int)
    fx = (x - x0)[..., None]
    fy = (y - y0)[..., None]
    def px(xx, yy):
        return tex[np.mod(yy, h), np.mod(xx, w)]
    top = px(x0, y0) * (1 - fx) + px(x0 + 1, y0) * fx
    bottom = px(x0, y0 + 1) * (1 - fx) + px(x0 + 1, y0 + 1) * fx
    return top * (1 - fy) + bottom * fy


def quad(frame, tex, x, y, w, h, u, v, du, dv, blend='normal'):
    ys, xs = np.mgrid[0:H, 0:W]
    nx = (xs + 0.5) / W * 2 - 1
    ny = 1 - (ys + 0.5) / H * 2
    fx = (nx - x) / w
    fy = (ny - y) / h
    inside = (fx >= 0) & (fx < 1) & (fy >= 0) & (fy < 1)
    texel = sample(tex, u + fx * du, v + fy * dv)
    a = np.where(inside[..., None], texel[..., 3:4], 0)
    if blend == 'normal':
        frame[:] = frame * (1 - a) + texel[..., :3] * a
    else:
        frame[:] = np.minimum(1, frame + texel[..., :3] * a)


MOMENTS = {
    'loading': [('loading3.jpg', None, (-1, -0.5, 2, 1, 0, 0, 1, 1), 'normal')],
    'think2': [('think_marbloz2.jpg', None, (-1, -1, 2, 2, 0, 0, 1, 1), 'normal')],
    'title_seg1': [
        ('texte_1_mask.jpg', 'texte_1.jpg', (-0.4, 0.3, 1.8, 0.6, 0, 0.81, 1, 0.19), 'normal'),
        ('texte_1_mask.jpg', 'texte_1.jpg', (-0.1, -0.3, 1, 0.35, 0, 0.71, 1, 0.1), 'normal'),
        ('texte_1_mask.jpg', 'texte_1.jpg', (-0.9, -0.1, 1.7, 0.595, 0, 0.55, 1, 0.16),
         'normal')],
    'title_seg5': [
        ('texte_1_mask.jpg', 'texte_1.jpg', (-0.3, 0, 1, 0.2, 0, 0.35, 1, 0.2), 'normal'),
        ('texte_1_mask.jpg', 'texte_1.jpg', (-0.7, -0.5, 2, 0.7, 0, 0, 1, 0.35), 'normal')],
    'credits_2s': [('text1.jpg', 'text1-mask.jpg', (-0.9, -1, 0.8, 0.8, 0, 0, 1, 0.6), 'normal'),
                   ('name1.jpg', 'name1-mask.jpg', (0.1, -0.2, 1, 1.2, 0, 0, 1, 1), 'normal')],
    'credits_5s': [('text1.jpg', 'text1-mask.jpg', (-1, -0.9, 0.8, 0.8, 0, 0.6, 1, 0.4), 'normal'),
                   ('name2.jpg', 'name2-mask.jpg', (0.3, 0.3, 0.8, 0.8, 0, 0.45, 1, 0.6), 'normal')],
    'credits_8s': [('text2.jpg', 'text2-mask.jpg', (0.3, 0.1, 0.8, 0.8, 0, 0, 1, 0.6), 'normal'),
                   ('name4.jpg', 'name4-mask.jpg', (-0.9, -1, 0.8, 0.8, 0, 0.1, 1, 0.9), 'normal'),
                   ('pimpo.jpg', 'pimpo-mask.jpg', (0, -1, 0.8, 0.8, 0, 0.1, 1, 0.9), 'normal')],
    'credits_11s': [('text2.jpg', 'text2-mask.jpg', (0.3, 0.3, 0.8, 0.8, 0, 0.6, 1, 0.4), 'normal'),
                    ('name2.jpg', 'name2-mask.jpg', (-1, -0.9, 0.8, 0.8, 0, 0, 1, 0.45), 'normal')],
    'credits_14s': [('text3.jpg', 'text3-mask.jpg', (-0.9, -0.1, 1, 1, 0, 0, 1, 0.45), 'normal'),
                    ('name3.jpg', 'name3-mask.jpg', (0.2, -1, 0.9, 0.8, 0, 0.35, 1, 0.6), 'normal')],
    'credits_17s': [('text3.jpg', 'text3-mask.jpg', (-1, -1, 1, 1, 0, 0.45, 1, 0.55), 'normal'),
                    ('name3.jpg', 'name3-mask.jpg', (0.2, 0.1, 0.8, 0.7, 0, 0, 1, 0.35), 'normal')],
    'transition': [('transition2.jpg', None, (-1, -1, 2, 2, 0, 0, 1, 1), 'normal')],
    'zoom_think': [('think_marbloz.jpg', None, (-1.2, -1.2, 2.4, 2.4, 0, 0, 1, 1), 'add')],
    'zoom_scream': [('scream.jpg', None, (-1.2, -1.2, 2.4, 2.4, 0, 0, 1, 1), 'add')],
    'thanks': [('thanks.jpg', None, (-0.6, -0.1, 1.2, 1.2, 0, 0, 1, 1), 'add'),
               ('greetz6_m.jpg', None, (-0.6, -1, 1.2, 1.2, 0, 0, 1, 0.5), 'add')],
    'versus_1': [('versus/vs_back1.jpg', None, (-1, -1, 2, 2, 0.8, 0.8, 1, 1), 'normal'),
                 ('versus/vs_back2.jpg', 'versus/vs_back2.jpg', (-1, -1, 2, 2, 0, 0, 1, 1), 'add'),
                 ('versus/vs1.jpg', 'versus/vs1_mask.jpg', (-0.4, -8 / 15, 0.8, 16 / 15, 0, 0, 1, 1),
                  'normal')] +
                [('versus/vs_txt.jpg', 'versus/vs_txt.jpg', (-0.9, 0.4, 0.8, 0.31875, 0, 0.8, 1, 0.2),
                  'add')] * 16,
    'versus_2': [('versus/vs_back1.jpg', None, (-1, -1, 2, 2, -2, 2, 1, 1), 'normal'),
                 ('versus/vs_back2.jpg', 'versus/vs_back2.jpg', (-1, -1, 2, 2, 0, 0, 1, 1), 'add')] +
                [('versus/vs_txt.jpg', 'versus/vs_txt.jpg', (-0.4, -0.1, 0.8, 0.31875, 0, 0, 1, 0.25),
                  'add')] * 16 +
                [('versus/vs_txt.jpg', 'versus/vs_txt.jpg', (-0.4 + 0.3 * np.cos(i), -0.1 + 0.3 * np.sin(i),
                  0.8, 0.31875, 0, 0, 1, 0.25), 'add') for i in range(16)],
    'versus_3': [('versus/vs_back1.jpg', None, (-1, -1, 2, 2, -3, 3, 1, 1), 'normal'),
                 ('versus/vs_back2.jpg', 'versus/vs_back2.jpg', (-1, -1, 2, 2, 0, 0, 1, 1), 'add'),
                 ('versus/vs2.jpg', 'versus/vs2_mask.jpg', (-0.4, -0.8, 0.8, 1.6, 0, 0, 1, 1), 'normal')] +
                [('versus/vs_txt.jpg', 'versus/vs_txt.jpg', (0.1, -0.8, 0.8, 0.31875, 0, 0.55, 1, 0.25),
                  'add')] * 16,
    'bars': [('barre.jpg', 'barre_mask.jpg', (-0.88, 0.56, 0.5, 0.25, 0, 0, 1, 0.28), 'normal'),
             ('barre.jpg', 'barre_mask.jpg', (0.88 - 0.6, 0.56, 0.6, 0.25, 0, 0, -1, 0.28), 'normal'),
             ('barre.jpg', 'barre_mask.jpg', (0.1, 0.64, 0.9, 0.35, 0, 0.28, 1, 0.305), 'normal'),
             ('barre.jpg', 'barre_mask.jpg', (-1, 0.65, 0.9, 0.37, 0, 0.59, 1, 0.315), 'normal')],
    'explosion': [('explosion.jpg', None, (-0.1 - 0.3 * (i % 3) / 2, -0.1 - 0.1 * (i % 4),
                                           0.3 + 0.03 * i, 0.3 + 0.02 * i, 0, 0, 1, 1), 'add')
                  for i in range(10)],
    'zembra': [('zembra.jpg', None, (-1, -1, 2, 2, 0, 0, 1, 1), 'normal')],
    'greets_scroll': [('greets_1_mask.jpg', None, (-0.7, -1 + 1.0, 1.4, 2, 0, 0, 1, 1), 'normal'),
                      ('greets_2_mask.jpg', None, (-0.7, -3.2 + 1.0, 1.4, 2, 0, 0, 1, 1), 'normal')],
    'greets_page1': [('greets_1_mask.jpg', None, (-0.7, -1, 1.4, 2, 0, 0, 1, 1), 'normal')],
    'greets_page2': [('greets_2_mask.jpg', None, (-0.7, -1, 1.4, 2, 0, 0, 1, 1), 'normal')],
    'iris_0': [('rond.jpg', 'rond_m.jpg', (-1, -1, 2, 2, 0, 0, 1, 1), 'normal')],
    'iris_1': [('rond.jpg', 'rond_m.jpg', (-2, -2, 4, 4, 0, 0, 1, 1), 'normal')],
}

GREETINGS = [('greetz6_m.jpg', -1, -1, 0.5), ('greetz_m.jpg', -0.1, 0, 0), ('greetz_m.jpg', -0.2, -0.3, 0.5),
             ('greetz5_m.jpg', -0.8, -0.4, 0), ('greetz1_m.jpg', 0, -1, 0), ('greetz1_m.jpg', -0.8, 0.2, 0.5),
             ('greetz2_m.jpg', -1, -1, 0), ('greetz5_m.jpg', 0.1, -0.3, 0.5), ('greetz2_m.jpg', -0.3, -0.4, 0.5),
             ('greetz3_m.jpg', -1, -0.4, 0), ('greetz3_m.jpg', -1, -1, 0.5), ('greetz6_m.jpg', -0.6, -1, 0)]
for i, (f, x, y, v) in enumerate(GREETINGS):
    MOMENTS['greet_%02d' % (i + 1)] = [(f, None, (x, y, 1.2, 1.2, 0, v, 1, 0.5), 'add')]


def backdrop():
    ys, xs = np.mgrid[0:H, 0:W]
    c = 0.12 + 0.08 * np.sin(xs / 37.0) * np.cos(ys / 23.0)
    return np.stack([c * 0.6, c * 0.8, c * 1.4], axis=2).astype(np.float32)


def main():
    data, out = sys.argv[1], sys.argv[2]
    os.makedirs(out, exist_ok=True)
    only = sys.argv[3:]
    cache = {}
    for name, layers in MOMENTS.items():
        if only and not any(name.startswith(o) for o in only):
            continue
        frame = backdrop()
        for colour, mask, q, blend in layers:
            key = (colour, mask)
            if key not in cache:
                cache[key] = texture(data, colour, mask)
            quad(frame, cache[key], *q, blend=blend)
        raw = (np.clip(frame, 0, 1) * 255 + 0.5).astype(np.uint8).tobytes()
        subprocess.run(['ffmpeg', '-v', 'error', '-y', '-f', 'rawvideo', '-pix_fmt', 'rgb24', '-s',
                        '%dx%d' % (W, H), '-i', '-', os.path.join(out, name + '.png')],
                       input=raw, check=True)


main()
