#!/usr/bin/python3
"""Reads an SRT file with other programs' SRT readers and prints what each saw.

One line per entry and reader: READER<TAB>START_MS<TAB>END_MS<TAB>TEXT, the
text with its line breaks written as \\n. Readers: python3-srt ("srt"),
ffprobe ("ffprobe", no text) and Gaupol's aeidon ("aeidon"), each only when
it is installed; a reader that is missing prints "missing<TAB>NAME".
"""

import json
import subprocess
import sys


def text_of(raw):
    for signature, coding in ((b"\xef\xbb\xbf", "utf-8-sig"), (b"\xff\xfe", "utf-16"), (b"\xfe\xff", "utf-16")):
        if raw.startswith(signature):
            return raw.decode(coding), "utf_8_sig" if coding == "utf-8-sig" else "utf_16"
    return raw.decode("utf-8"), "utf_8"


def show(reader, start_ms, end_ms, text):
    print("\t".join([reader, str(start_ms), str(end_ms), text.replace("\r", "").replace("\n", "\\n")]))


def main(path):
    with open(path, "rb") as file:
        text, coding = text_of(file.read())
    try:
        import srt

        for entry in srt.parse(text):
            show("srt", entry.start // srt.timedelta(milliseconds=1), entry.end // srt.timedelta(milliseconds=1),
                 entry.content)
    except ImportError:
        print("missing\tsrt")

    try:
        probe = subprocess.run(["ffprobe", "-v", "error", "-of", "json", "-show_entries",
                                "packet=pts_time,duration_time", path],
                               capture_output=True, check=True, text=True)
        for packet in json.loads(probe.stdout).get("packets", []):
            start = round(float(packet["pts_time"]) * 1000)
            show("ffprobe", start, start + round(float(packet["duration_time"]) * 1000), "")
    except FileNotFoundError:
        print("missing\tffprobe")

    try:
        import aeidon

        project = aeidon.Project()
        project.open_main(path, coding)
        for subtitle in project.subtitles:
            show("aeidon", round(subtitle.start_seconds * 1000), round(subtitle.end_seconds * 1000),
                 subtitle.main_text)
    except ImportError:
        print("missing\taeidon")


if __name__ == "__main__":
    main(sys.argv[1])
