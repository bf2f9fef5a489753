#!/usr/bin/env python3
"""Writes tutorial_complete.txt, the recorded playthrough of the tutorial level (scene 16).

The course is the first stretch of level 1, so the moves are level 1's recorded ones up to the top of the
ladder, then a walk to the finish. Each tutorial stop freezes the game until its OK button is pressed: the
script plays the replay, finds the frame a stop opened on (the `tutorial show N` log line), presses OK a
moment later and shifts every later move by the frames the game stood still, then plays again until the
finish's end panel shows and its button leads back to the menu.

Run from the repository root after a build: tests/scenes/make_tutorial_replay.py [build/gloamhold]
"""
import os
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
GAME = sys.argv[1] if len(sys.argv) > 1 else os.path.join(HERE, "..", "..", "build", "gloamhold")
OK = "/TutorialUI/VideoPanel/Card/Ok"
MENU = "/TutorialUI/EndPanel/Card/Menu/Label"
SHOWN = 90  # frames each clip is watched before OK
# how each stop's panel is closed: its OK clicked, or by keyboard (Return presses the OK the panel focuses,
# Escape presses it as the panel's cancel button without opening the pause menu behind it)
CLOSE = {1: "key 13", 3: "key 27"}

def base_moves():
    """Level 1's moves up to the top of the ladder, then on to the finish."""
    moves = []
    with open(os.path.join(HERE, "level1_complete.txt")) as f:
        for line in f:
            line = line.strip()
            if not line or line.startswith("#"):
                continue
            frame, rest = line.split(" ", 1)
            if int(frame) > 2117:
                break
            moves.append((int(frame), rest))
    moves += [(2161, "down 100"), (2240, "up 100")]
    return moves

def play(lines, prepared):
    # a fresh copy each time: a checkpoint reached in one run would place the next run's start there
    data = tempfile.mkdtemp()
    shutil.copytree(prepared, data, dirs_exist_ok=True)
    with tempfile.NamedTemporaryFile("w", suffix=".txt", delete=False) as f:
        f.write("\n".join(lines) + "\n")
        path = f.name
    env = dict(os.environ, SDL_AUDIODRIVER="dummy", SDL_VIDEODRIVER="offscreen", DISPLAY="")
    out = subprocess.run([GAME, "--headless", "--no-draw", "--scene", "16", "--log", "--replay", path,
                          "--data-dir", data], capture_output=True, text=True, env=env).stderr
    os.unlink(path)
    shutil.rmtree(data)
    return out.splitlines()

def render(moves, stops):
    lines = ["# the tutorial level played to its end panel; written by make_tutorial_replay.py"]
    for frame, what in sorted(moves + stops, key=lambda m: m[0]):
        lines.append(f"{frame} {what}")
    return lines

def main():
    data = tempfile.mkdtemp()
    # the saved data as the main menu leaves it on a first run
    subprocess.run([GAME, "--headless", "--no-draw", "--scene", "2", "--frames", "5", "--data-dir", data],
                   check=True, env=dict(os.environ, SDL_AUDIODRIVER="dummy"))
    moves, stops, handled = base_moves(), [], set()
    while True:
        log = play(render(moves, stops) + [f"{max(m[0] for m in moves) + 400} quit"], data)
        shown = [(int(l.split()[0]), int(l.split()[3])) for l in log if " tutorial show " in l]
        new = [(f, n) for f, n in shown if n not in handled]
        if not new:
            break
        frame, number = new[0]
        handled.add(number)
        how = CLOSE.get(number, "click")
        if how == "click":
            stops.append((frame + SHOWN, "click " + OK))
        else:
            key = how.split()[1]
            stops += [(frame + SHOWN, "down " + key), (frame + SHOWN + 1, "up " + key)]
        moves = [(f + SHOWN + 1 if f > frame else f, w) for f, w in moves]
        print(f"stop {number} at frame {frame}")
    ends = [int(l.split()[0]) for l in log if l.split()[1:3] == ["tutorial", "end"]]
    if not ends or len(handled) != 7:
        sys.exit(f"the course was not finished: stops {sorted(handled)}, end {ends}")
    lines = render(moves, stops) + [f"{ends[0] + 120} click {MENU}", f"{ends[0] + 130} quit"]
    with open(os.path.join(HERE, "tutorial_complete.txt"), "w") as f:
        f.write("\n".join(lines) + "\n")
    print(f"end panel at frame {ends[0]}")

if __name__ == "__main__":
    main()
