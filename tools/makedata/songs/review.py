#!/usr/bin/python3
"""Summary of the generated songs for review: review.py DIR (holding the seven songs marbN.xm,
timeline.txt as the timeline tool prints it and, when present, their renders marbN.wav). One row a song: length, tempo, channels, instruments,
frequency table, effects used and, from the render, peak and loudness."""
import struct
import sys
import wave

KEYS = ["D minor", "B-flat major", "E minor", "C minor", "A minor", "G major", "F major"]
LETTERS = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ"
VOLUME_COLUMN = {1: "vol", 2: "vol", 3: "vol", 4: "vol", 5: "vol", 6: "slide-", 7: "slide+", 8: "fine-", 9: "fine+", 10: "vibspeed",
                 11: "vibrato", 12: "pan", 13: "pan<", 14: "pan>", 15: "porta"}


def cells(data, offset, channels, rows):
    for _ in range(channels * rows):
        b = data[offset]
        offset += 1
        if b & 0x80:
            fields = []
            for bit in range(5):
                if b & (1 << bit):
                    fields.append(data[offset])
                    offset += 1
                else:
                    fields.append(0)
        else:
            fields = [b] + list(data[offset:offset + 4])
            offset += 4
        yield fields


def census(path):
    d = open(path, "rb").read()
    header = struct.unpack_from("<I", d, 60)[0]
    length, restart, channels, patterns, instruments, flags, speed, bpm = struct.unpack_from(
        "<8H", d, 64)
    p = 60 + header
    effects, volumes, keyoff = set(), set(), False
    tempos = {bpm}
    for _ in range(patterns):
        hl, _, rows, size = struct.unpack_from("<IBHH", d, p)
        for note, _, vol, fx, param in cells(d, p + hl, channels, rows):
            keyoff |= note == 97
            if vol:
                volumes.add(VOLUME_COLUMN.get(vol >> 4, "?"))
            if fx or param:
                name = LETTERS[fx]
                if fx in (0xE, 0x21):
                    name += LETTERS[param >> 4]
                if fx == 0xF and param >= 32:
                    tempos.add(param)
                effects.add(name)
        p += hl + size
    features = set()
    for _ in range(instruments):
        size = struct.unpack_from("<I", d, p)[0]
        count = struct.unpack_from("<H", d, p + 27)[0]
        if count > 1:
            features.add("multi-sample")
        vt, pt = d[p + 233], d[p + 234]
        if vt & 2:
            features.add("vol-sustain")
        if vt & 4:
            features.add("vol-loop")
        if pt & 1:
            features.add("pan-envelope")
        if d[p + 237]:
            features.add("auto-vibrato")
        if struct.unpack_from("<H", d, p + 239)[0]:
            features.add("fade-out")
        q = p + size
        total = 0
        for _ in range(count):
            n, _, _, _, _, kind = struct.unpack_from("<IIIBbB", d, q)
            features.add("16-bit" if kind & 16 else "8-bit")
            features.add({0: "one-shot", 1: "forward", 2: "ping-pong", 3: "ping-pong"}[kind & 3])
            total += n
            q += 40
        p = q + total
    if keyoff:
        effects.add("key-off")
    return dict(length=length, restart=restart, channels=channels, instruments=instruments,
                linear=bool(flags & 1), speed=speed, tempos=sorted(tempos), effects=effects,
                volumes=volumes, features=features, bytes=len(d))


def loudness(path, seconds):
    try:
        w = wave.open(path)
    except OSError:
        return None
    frames = w.readframes(min(w.getnframes(), int(seconds * w.getframerate())))
    values = struct.unpack("<%dh" % (len(frames) // 2), frames)
    peak = max(abs(v) for v in values) / 32768
    rms = (sum(v * v for v in values) / len(values)) ** 0.5 / 32768
    return peak, rms


def segment_lengths(path):
    """Seconds of the segment that plays each song, from the show's timeline."""
    lengths = []
    for line in open(path):
        name, start, seconds, song, scene = line.rstrip("\n").split("\t")
        if song != "-":
            lengths.append(float(seconds))
    return lengths


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else "data"
    SEGMENTS = segment_lengths(f"{folder}/timeline.txt")
    print("| song | segment | BPM | speed | ch | ins | table | key | bytes | peak | rms | effects |")
    print("|---|---|---|---|---|---|---|---|---|---|---|---|")
    allEffects = set()
    for i in range(7):
        c = census(f"{folder}/marb{i + 1}.xm")
        allEffects |= c["effects"]
        level = loudness(f"{folder}/marb{i + 1}.wav", SEGMENTS[i])
        peak, rms = ("%.2f" % level[0], "%.3f" % level[1]) if level else ("-", "-")
        print(f"| marb{i + 1} | {SEGMENTS[i]} s | {'/'.join(map(str, c['tempos']))} "
              f"| {c['speed']} | {c['channels']} | {c['instruments']} "
              f"| {'linear' if c['linear'] else 'Amiga'} | {KEYS[i]} | {c['bytes']} | {peak} "
              f"| {rms} | {' '.join(sorted(c['effects']))}; vol: {' '.join(sorted(c['volumes']))} |")
        print(f"|  |  |  |  |  |  |  |  |  |  |  | instruments: {' '.join(sorted(c['features']))} |")
    print("effects across the songs:", " ".join(sorted(allEffects)))


if __name__ == "__main__":
    main()
