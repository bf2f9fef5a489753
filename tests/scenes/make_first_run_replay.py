#!/usr/bin/env python3
"""Writes first_run.txt, the recorded first run of a new player that CTest replays headless:

the splash, the language screen (English chosen and confirmed), the main menu sending the player on to the menu
tutorial in the settings, its four pages, back to the menu, start, the chapter and the prologue on the level
select, the prologue read to its end, and the first frames of level 1.

Each step waits for the scene it needs: the script plays what it has so far, reads the frame the scene started
on from the event log, and places the next presses a moment after it. Run from the repository root after a
build: tests/scenes/make_first_run_replay.py [build/gloamhold]
"""
import os
import re
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
GAME = sys.argv[1] if len(sys.argv) > 1 else os.path.join(HERE, "..", "..", "build", "gloamhold")
OUT = os.path.join(HERE, "first_run.txt")


def scene_frames(lines, seconds):
    """Plays the replay so far on a fresh data folder; the frame each scene started on, in order."""
    with tempfile.TemporaryDirectory() as data:
        rep = os.path.join(data, "r.txt")
        with open(rep, "w") as f:
            f.write("\n".join(f"{fr} {ev}" for fr, ev in lines) + "\n")
        env = dict(os.environ, SDL_AUDIODRIVER="dummy", SDL_VIDEODRIVER="offscreen", DISPLAY="")
        run = subprocess.run([GAME, "--headless", "--no-draw", "--log", "--data-dir", data, "--replay", rep,
                              "--seconds", str(seconds)], env=env, capture_output=True, text=True)
        return [(int(m.group(1)), int(m.group(2))) for m in re.finditer(r"^(\d+) scene (\d+) ", run.stderr, re.M)]


def frame_of(lines, index, nth, seconds):
    starts = [f for f, i in scene_frames(lines, seconds) if i == index]
    if len(starts) < nth:
        sys.exit(f"scene {index} did not start (time {nth}) within {seconds} s")
    return starts[nth - 1]


def main():
    lines = []
    lang = frame_of(lines, 1, 1, 10)
    lines += [(lang + 40, "click /Canvas/Languages/Lang1_English"), (lang + 80, "click /Canvas/Confirm")]
    settings = frame_of(lines, 3, 1, 25)
    for page in range(4):
        lines.append((settings + 40 + 40 * page, f"click /Canvas/MenuTut/Page{page}/Card/Next"))
    lines.append((settings + 220, "click /Canvas/Exit"))
    menu = frame_of(lines, 2, 2, 35)
    lines.append((menu + 40, "click /Canvas/Buttons/Start"))
    select = frame_of(lines, 4, 1, 45)
    lines += [(select + 30, "click /Canvas/ChapterPage/Chapter1"), (select + 60, "click /Canvas/LevelPage/Levels/Level0"),
              (select + 90, "click /Canvas/LevelPage/Play")]
    prologue = frame_of(lines, 5, 1, 55)
    with open(os.path.join(HERE, "prologue_complete.txt")) as f:
        for line in f:
            if line.strip() and not line.startswith("#"):
                fr, ev = line.split(" ", 1)
                lines.append((prologue + int(fr), ev.strip()))
    level1 = frame_of(lines, 6, 1, 150)
    lines.append((level1 + 30, "quit"))
    with open(OUT, "w") as f:
        f.write("# a new player's first run: language, menu tutorial, level select, prologue, level 1; "
                "written by make_first_run_replay.py\n")
        f.write("\n".join(f"{fr} {ev}" for fr, ev in lines) + "\n")
    print(f"wrote {OUT}: level 1 starts at frame {level1}")


if __name__ == "__main__":
    main()
