#!/usr/bin/env python3
"""Writes the recorded playthroughs of The Crypt (level 4) that CTest replays headless:

  level4_complete.txt  start to finish: the first spike grate, the boss lured onto the second, the crate pushed
                       onto the cannon's plate in the beam stage, the cannon shot, the death cutscene, the finish
  level4_deaths.txt    burnt by the boss's beam (then resumes at checkpoint 2 for coins), then walks into the boss

The replay format and the Script helper are level 1's (make_level1_replays.py). The level is deterministic from
the program's seed: the boss's beam waits are drawn from it, so the routes below hold for the default seed. They
were found by driving the game headless (--screenshot-every, --log) and adjusting the waits. After changing the
level, run this script again and check both replays with the CTest (Level4Replay*).
Run from anywhere: python3 tests/scenes/make_level4_replays.py
"""
import os

from make_level1_replays import OVER, Script, game_over_wait, restart

STAGE2_FRAME = 1111  # the frame the lured boss steps onto the spike grate (the log's "boss stage2")
CLEARED_FRAME = 2615  # shortly after the death cutscene has handed the character back


def to_the_boss(s):
    s.note("along the gallery: jump the first spike grate, past checkpoint 1, down into the hall")
    s.wait(10).down("D").wait(138).tap("SPACE").wait(442)
    s.note("over the stone coffin and the crate, past checkpoint 2; stop short of the grate in the boss's reach")
    s.tap("SPACE").wait(124).tap("SPACE").wait(168).up("D")


def lure(s):
    s.note("wait in reach: the boss wakes and slams its way forward onto the grate; the spikes rise into it")
    s.wait(STAGE2_FRAME - s.f)


def cannon(s):
    s.note("run back before its beam comes, jump the crate and push it onto the cannon's plate, hiding behind it")
    s.wait(5).down("A").wait(79).tap("SPACE").wait(60).up("A").wait(20)
    s.hold("D", 10).wait(4).tap("F").wait(6).hold("D", 200).wait(4).tap("F")
    s.note("stay behind the crate: the cannon fires 4.5 s after the crate reached the plate; the boss dies")


def to_the_finish(s):
    s.note("the cutscene over, jump the crate and the raised spikes and walk out through the finish")
    s.wait(CLEARED_FRAME - s.f).hold("A", 15).wait(5).down("D").wait(12).tap("SPACE").wait(99).tap("SPACE")
    s.wait(400).up("D")


def complete(path):
    s = Script()
    to_the_boss(s)
    lure(s)
    cannon(s)
    to_the_finish(s)
    s.note("the level-complete panel shows 0.2 s after the finish; look at it a moment, then stop").wait(120).quit()
    s.write(path)


def deaths(path):
    s = Script()
    s.note("attempt 1: stay in the open after the boss has reached the spikes; its beam burns the character")
    to_the_boss(s)
    lure(s)
    s.wait(700)
    game_over_wait(s, 4)
    s.note("pay for checkpoint 2: the level reloads there, the boss asleep again")
    restart(s, "Checkpoint")
    s.note("attempt 2: wake it, jump the grate and walk into the boss")
    s.down("D").wait(32).tap("SPACE").wait(150).up("D")
    game_over_wait(s, 4)
    s.quit()
    s.write(path)


if __name__ == "__main__":
    here = os.path.dirname(os.path.abspath(__file__))
    complete(os.path.join(here, "level4_complete.txt"))
    deaths(os.path.join(here, "level4_deaths.txt"))
