#!/usr/bin/env python3
"""Writes the recorded playthroughs of the story scenes that CTest replays headless (StoryReplayTest):

  prologue_complete.txt  the prologue read line by line with the next button, to level 1
  choice_yes.txt         the walk to the summit, the offer read through, the yes answer, the planet's end
  choice_no.txt          the same, the no answer, the dialogue after it and the way back to the menu

A replay is one input event a line (`FRAME down CODE`, `click PATH`), frames counted from the program's first
frame. The box types a line in one step per 0.04 s of real time (3 frames at 60 a second) after its first
line's 0.5 s opening pause, so each click of the next button is placed a reader's pause after the line is
complete; a click that came early would be lost and the CTest would miss a line. The lines come from
scripts/story_texts.py, so changing a text and running this script again keeps the replays in step.
Run from anywhere: python3 tests/scenes/make_story_replays.py
"""
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "scripts"))
from story_texts import CHOICE, PROLOGUE  # noqa: E402

FRAMES_PER_STEP = 3  # 0.04 s of real time at 60 frames a second
SLACK = 2            # frames allowed for the click's press and release
READ = 50            # frames a reader looks at a complete line
OPEN_PAUSE = 30      # the 0.5 s before an opening's first line


def units(text):
    return len(text.encode("utf-16-le")) // 2


def read_set(lines, start, first_line_frame, next_path, longest):
    """Clicks through one set whose first line starts typing at first_line_frame; the frame after the last click."""
    f = first_line_frame
    out = []
    for _, texts in lines:
        done = f + FRAMES_PER_STEP * (units(longest(texts)) + 1) + SLACK
        click = done + READ
        out.append("%d click %s" % (click, next_path))
        f = click + SLACK
    return out, f


def longest(texts):
    # Every language's line is read with the same clicks, so wait for the longest of the ten.
    return max(texts.values(), key=units)


def write(name, comment, lines):
    with open(os.path.join(HERE, name), "w", encoding="utf-8") as f:
        f.write("# " + comment + "\n")
        f.write("\n".join(lines) + "\n")


def prologue():
    # The still (1.5 s) and the fade (5 s) end at frame 391; the first line types 0.5 s later.
    clicks, end = read_set(PROLOGUE[0], 0, 422, "/Dialogue/Box/Next", longest)
    write("prologue_complete.txt", "the prologue read line by line; the fade out then leads to level 1", clicks)
    return end


def choice(answer):
    lines = ["# walk right to the summit, where the Old Voice speaks", "10 down 100", "200 up 100"]
    clicks, end = read_set(CHOICE[0], 0, 225, "/Dialogue/Box/Next", longest)
    lines += ["# read the offer"] + clicks
    # The box closes in 0.5 s and the choice panel shows.
    answer_at = end + 30 + 40
    lines.append("%d click /Story/Choice/Panel/%s" % (answer_at, "Yes" if answer == "yes" else "No"))
    if answer == "yes":
        # The flash, the giant's 5 s stand and its rise bring the planet scene 482 frames after the answer; its
        # end panel shows 14.45 s into it, and its button leads back to the start-up scene.
        lines.append("# on through the planet to its end panel, and back to the start")
        lines.append("%d click /Canvas/EndPanel/Panel/Menu" % (answer_at + 482 + 900))
    if answer == "no":
        clicks, end = read_set(CHOICE[1], 0, answer_at + 2 + OPEN_PAUSE + 1, "/Dialogue/Box/Next", longest)
        lines += ["# the dialogue after the refusal, while the character is sent away"] + clicks
        # The box closes (0.5 s) and the to-be-continued panel follows within a second.
        lines.append("%d click /Story/ToBeContinued/Menu" % (end + 30 + 60 + 60))
    write("choice_%s.txt" % answer, "the top of the spire, answered %s" % answer, lines)


if __name__ == "__main__":
    prologue()
    choice("yes")
    choice("no")
