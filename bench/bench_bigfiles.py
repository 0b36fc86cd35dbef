#!/usr/bin/env python3
"""Large subtitle files: memory and time in proportion to the file.

Usage: bench/bench_bigfiles.py [BUILD_DIR] (default: build)

Makes dialogue subtitles of about 5, 20 and 50 MB (bench/dialogue.py) and
50 KB, and prints, one line per figure, the ratios the program is held to:
- `dravik translate`: peak resident memory over the file size at each size,
  and the 50 MB time over the 20 MB time. The target is the source language
  itself (TARGET=en, the default), so that the figures are the program's own
  and not the engine's; TARGET=es runs the Apertium engine as well.
- the window (bench_bigwindow, a process per file): peak memory over the file
  size, the time to open and paint 50 MB over 5 MB, and the median and 99th
  percentile of one keystroke, one undo and one redo at 50 MB against 50 KB.
FORMAT=vtt or FORMAT=ass measures `dravik translate` on the same dialogue
as WebVTT or SubStation Alpha (the window figures are taken for SRT only).
Take the figures while no build runs on the machine.
"""
import os
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import dialogue  # noqa: E402

BUILD = sys.argv[1] if len(sys.argv) > 1 else "build"
DRAVIK = os.path.join(BUILD, "bin", "dravik")
WINDOW = os.path.join(BUILD, "bench", "bench_bigwindow")
TARGET = os.environ.get("TARGET", "en")
KEYS = os.environ.get("KEYS", "200")
SIZES_MB = [float(s) for s in os.environ.get("SIZES_MB", "5 20 50").split()]
FORMAT = os.environ.get("FORMAT", "srt")
if FORMAT not in ("srt", "vtt", "ass"):
    raise SystemExit("FORMAT is srt, vtt or ass")

ASS_HEAD = ("[Script Info]\r\nScriptType: v4.00+\r\n\r\n[V4+ Styles]\r\n"
            "Format: Name, Fontname, Fontsize, PrimaryColour, Bold, Italic\r\n"
            "Style: Default,Arial,20,&H00FFFFFF,0,0\r\n\r\n[Events]\r\n"
            "Format: Layer, Start, End, Style, Name, MarginL, MarginR, MarginV, Effect, Text\r\n")


def convert(srt, path):
    """Writes the SRT's entries as WebVTT or ASS, line by line: this process's
    own peak memory would count in the program's (a child starts with it)."""
    def clock(t):
        return f"{int(t[:2])}:{t[3:8]}.{t[9:11]}"

    def write_entry(g, entry):
        number, times, *lines = entry
        start, end = times.split(" --> ")
        if FORMAT == "vtt":
            g.write(f"{number}\r\n{start.replace(',', '.')} --> {end.replace(',', '.')}\r\n")
            g.write("\r\n".join(lines) + "\r\n\r\n")
        else:
            text = "\\N".join(lines).replace("<i>", "{\\i1}").replace("</i>", "{\\i0}")
            g.write(f"Dialogue: 0,{clock(start)},{clock(end)},Default,,0,0,0,,{text}\r\n")

    with open(srt, newline="") as f, open(path, "w", newline="") as g:
        g.write("WEBVTT\r\n\r\n" if FORMAT == "vtt" else ASS_HEAD)
        entry = []
        for line in f:
            line = line.rstrip("\r\n")
            if line:
                entry.append(line)
            elif entry:
                write_entry(g, entry)
                entry = []
        if entry:
            write_entry(g, entry)


def film(folder, megabytes, form="srt"):
    """A dialogue subtitle of about the given size in a format, made once per size."""
    path = os.path.join(folder, f"film-{megabytes:g}MB.{form}")
    if not os.path.exists(path):
        srt = os.path.join(folder, "film.srt")

        def write(n, target):
            dialogue.write_film(n, srt if form != "srt" else target, os.devnull)
            if form != "srt":
                convert(srt, target)

        sample = os.path.join(folder, f"sample.{form}")
        write(1000, sample)
        per_entry = os.path.getsize(sample) / 1000
        write(max(1, int(megabytes * 1e6 / per_entry)), path)
    return path


def run_measured(args, env):
    """Runs a program; returns its wall time in seconds, its peak resident
    memory in bytes and its standard output."""
    start = time.monotonic()
    process = subprocess.Popen(args, env=env, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
    out = process.stdout.read()
    _, status, usage = os.wait4(process.pid, 0)
    process.returncode = os.waitstatus_to_exitcode(status)
    if process.returncode != 0:
        raise SystemExit(f"{args[0]} ended with {process.returncode}")
    return time.monotonic() - start, usage.ru_maxrss * 1024, out.decode()


def isolated_env(folder):
    home = tempfile.mkdtemp(dir=folder)
    env = dict(os.environ, HOME=home, XDG_CONFIG_HOME=home + "/config", XDG_DATA_HOME=home + "/data",
               XDG_CACHE_HOME=home + "/cache", QT_QPA_PLATFORM="offscreen",
               DRAVIK_HOME_PAGE="http://127.0.0.1:9/")
    return env


def translate(folder, path):
    for name in os.listdir(folder):
        if name.startswith(os.path.basename(path)[:-4] + " ["):
            os.remove(os.path.join(folder, name))
    seconds, peak, _ = run_measured(
        [DRAVIK, "translate", "--from", "en", "--to", TARGET, "--no-cache", path], isolated_env(folder))
    return seconds, peak


def window(folder, path):
    _, _, out = run_measured([WINDOW, path, KEYS], isolated_env(folder))
    return {k: float(v) for k, v in (item.split("=") for item in out.split())}


def main():
    # Without a shell, whose own command line would hold the pattern.
    if subprocess.run(["pgrep", "-f", "cc1plus|ninja|clang"], stdout=subprocess.DEVNULL).returncode == 0:
        print("note: a build is running; the figures are taken under load")
    with tempfile.TemporaryDirectory() as folder:
        print(f"translate {FORMAT} (--to {TARGET}):")
        times = {}
        for mb in SIZES_MB:
            path = film(folder, mb, FORMAT)
            size = os.path.getsize(path)
            seconds, peak = translate(folder, path)
            times[mb] = seconds
            print(f"  {size / 1e6:6.1f} MB: {seconds:6.2f} s, peak {peak / 1e6:7.1f} MB = "
                  f"{peak / size:5.2f} x the file (target <= 4 at 20 and 50 MB)")
        if 20 in times and 50 in times:
            print(f"  time 50 MB / 20 MB = {times[50] / times[20]:.2f} (target <= 2.6)")
        if FORMAT != "srt":
            return

        print("window:")
        small = film(folder, 0.05)
        base = window(folder, small)
        figures = {}
        for mb in SIZES_MB:
            path = film(folder, mb)
            figures[mb] = f = window(folder, path)
            print(f"  {f['file_bytes'] / 1e6:6.1f} MB: open {f['open_ms']:8.1f} ms, first click "
                  f"{f['click_ms']:7.1f} ms, peak after open "
                  f"{f['peak_open_bytes'] / f['file_bytes']:5.2f} x, after editing "
                  f"{f['peak_bytes'] / f['file_bytes']:5.2f} x the file (target <= 10 at 20 MB)")
        if 5 in figures and 50 in figures:
            ratio = figures[50]['open_ms'] / figures[5]['open_ms']
            sizes = figures[50]['file_bytes'] / figures[5]['file_bytes']
            print(f"  open 50 MB / 5 MB = {ratio:.2f} (target <= 10); the files are {sizes:.2f} times apart, "
                  f"so per byte {ratio / sizes:.3f}")
        big = figures[max(figures)]
        print(f"  {big['file_bytes'] / 1e6:.1f} MB against {base['file_bytes'] / 1e3:.0f} KB "
              f"({KEYS} of each; target p99 <= 50 ms):")
        for what in ("key", "undo", "redo"):
            print(f"    {what:5}: median {big[what + '_median_ms']:7.2f} ms vs {base[what + '_median_ms']:6.2f} ms "
                  f"(x{big[what + '_median_ms'] / max(base[what + '_median_ms'], 0.01):.1f}), "
                  f"p99 {big[what + '_p99_ms']:7.2f} ms vs {base[what + '_p99_ms']:6.2f} ms")


if __name__ == "__main__":
    main()
