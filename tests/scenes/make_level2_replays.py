#!/usr/bin/env python3
"""Writes the recorded playthroughs of The Graveyard (level 2) that CTest replays headless:

  level2_complete.txt  start to finish: the opening cutscene, every checkpoint, the finish
  level2_deaths.txt    dies to a zombie and to each trap the level brings, and resumes at a paid checkpoint

The replay format, the Script helper and the restart timing are those of make_level1_replays.py. The level is
deterministic; the crusher starts on the character's approach and the pendulum and floor blades run on the
scene's clock, so the routes wait for their phase with wait_phase. After changing the level, run this script
again and check both replays with the CTest (Level2Replay*). Run from anywhere:
python3 tests/scenes/make_level2_replays.py
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_level1_replays import Script, restart, game_over_wait, OVER  # noqa: E402

CUTSCENE = 380  # frames of the opening look over the graveyard and the 0.5 s hand-back

# --- The route, in segments that start where the previous one ends ----------------------------------------


def churchyard(s):
    s.note("the opening cutscene owns the character; then walk right past checkpoint 0 and jump the open grave")
    s.wait(CUTSCENE).down("D").wait(135).tap("SPACE").wait(60)


def crusher(s):
    s.note("on past the crusher's sensor without stopping: it drops 1.5 s after the character comes near")
    s.wait(200)


def trampoline(s):
    s.note("hop onto the trampoline and ride its bounce up the rampart wall")
    s.tap("SPACE").wait(150)


def rampart(s, jump=45):
    s.note("past checkpoint 1, jump the saw, stop short of the pendulum")
    s.wait(jump).tap("SPACE").wait(60).up("D").wait(20)


def pendulum(s, phase=0.1):
    s.note("follow the pendulum out as it swings east, pass under it at the top of its swing, drop to the lawn")
    s.wait_phase(4.0, phase).down("D").wait(175).up("D").wait(20)


def blades(s):
    s.note("wait for the floor blades to sink, walk over them, on past checkpoint 2")
    s.wait_phase(2.0, 1.9).down("D").wait(100)


def tombs(s):
    s.note("up onto the first tomb, and from its far edge over the zombie onto the next")
    s.wait(20).tap("SPACE").wait(62).tap("SPACE").wait(120).up("D")


def tombs2(s):
    s.note("onto the second tomb, down the far side, up the third and over the second zombie")
    s.down("D").tap("SPACE").wait(150).tap("SPACE").wait(62).tap("SPACE").wait(120)


def last_grave(s):
    s.note("onto the last tomb, past checkpoint 3 and the second crusher, over the second open grave")
    s.tap("SPACE").wait(300).tap("SPACE").wait(60)


def mausoleum(s):
    s.note("the second trampoline up onto the mausoleum roof, checkpoint 4")
    s.wait(75).tap("SPACE").wait(150)


def last_pit(s):
    s.note("over the last open grave to the finish")
    s.wait(30).tap("SPACE").wait(560)


ROUTE = [churchyard, crusher, trampoline, rampart, pendulum, blades, tombs, tombs2, last_grave, mausoleum,
         lambda s: rampart(s, jump=35), pendulum, blades, last_pit]


def complete(path):
    s = Script()
    for segment in ROUTE:
        segment(s)
    s.note("the rock falls onto the last grave; the level-complete panel shows 6 s after the finish, then stop")
    s.up("D").wait(420).quit()
    s.write(path)


# --- Deaths --------------------------------------------------------------------------------------------------


def deaths(path):
    s = Script()
    s.note("attempt 1: walk into the zombie standing in the open grave; the walk key is held from the start, but the"
           " cutscene keeps the character still until it hands it back")
    s.wait(20).down("D").wait(CUTSCENE - 20 + 200).up("D")
    game_over_wait(s, 4)
    restart(s, "Restart")

    s.note("attempt 2: over the grave, then stop under the crusher as it wakes")
    churchyard(s)
    s.wait(A2).up("D")
    game_over_wait(s, 4)
    restart(s, "Restart")

    s.note("attempt 3: up the rampart to checkpoint 1, then jump too late for the saw")
    churchyard(s)
    crusher(s)
    trampoline(s)
    rampart(s, jump=60)
    game_over_wait(s, 8)
    s.note("pay for checkpoint 1: the level reloads there, without the opening cutscene")
    restart(s, "Checkpoint")

    s.note("attempt 4: from checkpoint 1 over the saw, then walk into the pendulum's swing")
    s.down("D")
    rampart(s, jump=A4)
    s.wait_phase(4.0, 2.5).down("D").wait(150).up("D")
    game_over_wait(s, 4)
    s.note("the next checkpoint costs 20 coins, more than are left: restart the level")
    restart(s, "Restart")

    s.note("attempt 5: the whole way to the lawn, then onto the floor blades as they rise")
    for segment in ROUTE[:5]:
        segment(s)
    s.wait_phase(2.0, 0.7).down("D").wait(100).up("D")
    game_over_wait(s, 8)
    s.quit()
    s.write(path)


A2 = 125  # frames from the grave jump to standing under the crusher as it falls
A4 = 35  # frames from the checkpoint-1 spawn to the saw jump


if __name__ == "__main__":
    here = os.path.dirname(os.path.abspath(__file__))
    complete(os.path.join(here, "level2_complete.txt"))
    deaths(os.path.join(here, "level2_deaths.txt"))
