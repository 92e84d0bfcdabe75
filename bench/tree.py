#!/usr/bin/env python3
"""Makes and resets the benchmark's tree of patch files.

  tree.py make DIR N      N old-header .syx files in folders of 200, ten
                          folders to a group, plus one non-matching file
                          per folder
  tree.py make-quiet DIR N
                          a sample library: N empty .wav files in folders
                          of 1,000, and one old-header .syx file in a
                          folder of its own; for nearly the whole walk
                          there is no status line to show
  tree.py make-shape DIR SHAPE
                          SHAPE is N (make) or quiet-N (make-quiet); prints
                          the number of .syx files, and so of status lines
  tree.py restore DIR     puts the old header back into every .syx file
  tree.py converted DIR   prints how many .syx files begin with the new
                          header
"""
import os
import sys

OLD = bytes([0xF0, 0x00, 0x00, 0x7D])
NEW = bytes([0xF0, 0x00, 0x01, 0x74])
BODY = bytes(range(1, 120)) + bytes([0xF7])
PER_FOLDER = 200
FOLDERS_PER_GROUP = 10


def make(root, count):
    os.makedirs(root, exist_ok=True)
    for index in range(count):
        bank = index // PER_FOLDER
        folder = os.path.join(root, "group%03d" % (bank // FOLDERS_PER_GROUP), "bank%04d" % bank)
        if index % PER_FOLDER == 0:
            os.makedirs(folder, exist_ok=True)
            with open(os.path.join(folder, "notes.txt"), "wb") as notes:
                notes.write(b"not a patch\n")
        with open(os.path.join(folder, "patch%06d.syx" % index), "wb") as patch:
            patch.write(OLD + BODY)


SAMPLES_PER_FOLDER = 1000


def make_quiet(root, count):
    os.makedirs(os.path.join(root, "patches"), exist_ok=True)
    with open(os.path.join(root, "patches", "patch.syx"), "wb") as patch:
        patch.write(OLD + BODY)
    for index in range(count):
        folder = os.path.join(root, "samples", "bank%04d" % (index // SAMPLES_PER_FOLDER))
        if index % SAMPLES_PER_FOLDER == 0:
            os.makedirs(folder)
        os.close(os.open(os.path.join(folder, "sample%07d.wav" % index), os.O_CREAT | os.O_WRONLY, 0o644))


def restore(root):
    for folder, _, files in os.walk(root):
        for name in files:
            if name.lower().endswith(".syx"):
                fd = os.open(os.path.join(folder, name), os.O_WRONLY)
                os.pwrite(fd, OLD, 0)
                os.close(fd)


def converted(root):
    count = 0
    for folder, _, files in os.walk(root):
        for name in files:
            if name.lower().endswith(".syx"):
                with open(os.path.join(folder, name), "rb") as patch:
                    count += patch.read(4) == NEW
    return count


if __name__ == "__main__":
    if sys.argv[1] == "make":
        make(sys.argv[2], int(sys.argv[3]))
    elif sys.argv[1] == "make-quiet":
        make_quiet(sys.argv[2], int(sys.argv[3]))
    elif sys.argv[1] == "make-shape":
        shape = sys.argv[3]
        if shape.startswith("quiet-"):
            make_quiet(sys.argv[2], int(shape[len("quiet-"):]))
            print(1)
        else:
            make(sys.argv[2], int(shape))
            print(int(shape))
    elif sys.argv[1] == "converted":
        print(converted(sys.argv[2]))
    else:
        restore(sys.argv[2])
