#!/usr/bin/env python3
"""Writes the recorded playthroughs of The Mill (level 3) that CTest replays headless:

  level3_complete.txt  start to finish: both plate-held doors, the flame throwers, the keg, the floating crate
  level3_deaths.txt    dies to each trap the level brings, and resumes at a paid checkpoint

The replay format, the Script helper and the restart timing are those of make_level1_replays.py. The flame
throwers and the mill hammer fire on loopEvent chains that run on the scene's clock, so the routes wait for
their phase with wait_phase. After changing the level, run this script again and check both replays with the
CTest (Level3Replay*). Run from anywhere: python3 tests/scenes/make_level3_replays.py
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_level1_replays import Script, restart, game_over_wait, OVER  # noqa: E402

def first_door(s):
    s.note("walk to the crate, take hold of it and push it until it covers the plate's near half: standing on the"
           " plate itself would close the door as soon as the character stepped off")
    s.wait(10).hold("D", 100).wait(4).tap("F").wait(6).hold("D", 130).wait(4).tap("F").wait(10)


def over_the_crate(s):
    s.note("hop over the crate (never onto the plate: leaving it would close the door) and through the door")
    s.wait(10).down("D").tap("SPACE").wait(120).up("D").wait(10)


def flames(s):
    s.note("past checkpoint 1 the three flame throwers fire in turn: set off as the first goes out")
    s.wait_phase(3.0, 0.9).down("D").wait(250).up("D")


def keg(s):
    s.note("the sensor lit the keg's fuse: wait out of its reach for the blast, then jump the broken boxes")
    s.wait(150).down("D").wait(60).tap("SPACE").wait(100).up("D")


def across(s):
    s.note("past checkpoint 2 to the acid sluice: hop onto the floating crate and on to the far side, past"
           " checkpoint 3; stop short of the hammer")
    s.hold("D", 70).wait(20).down("D").tap("SPACE").wait(53).up("D").wait(40)
    s.down("D").tap("SPACE").wait(120).up("D").wait(10)


def hammer(s):
    s.note("under the mill hammer just after it has risen again, on to the second crate")
    s.wait_phase(2.5, 1.3).down("D").wait(200).up("D").wait(4)


def second_door(s):
    s.note("push the second crate onto its plate's near half, hop over it and through the door")
    s.tap("F").wait(6).hold("D", 130).wait(4).tap("F").wait(10)
    over_the_crate(s)


def last_flame(s):
    s.note("past the lone flame thrower while it is out; stop short of the second row of flames")
    s.wait_phase(3.0, 0.5).down("D").wait(150).up("D").wait(10)


def to_finish(s):
    s.note("on to the finish")
    s.down("D").wait(700).up("D")


ROUTE = [first_door, over_the_crate, flames, keg, across, hammer, second_door, last_flame, flames, keg, across,
         to_finish]


def complete(path):
    s = Script()
    for segment in ROUTE:
        segment(s)
    s.note("the level-complete panel shows 0.2 s after the finish; look at it a moment, then stop")
    s.wait(60).quit()
    s.write(path)


def deaths(path):
    s = Script()
    s.note("attempt 1: through the first door, then into the first flame thrower as it fires")
    first_door(s)
    over_the_crate(s)
    s.wait_phase(3.0, 2.4).down("D").wait(100).up("D")
    game_over_wait(s, 4)
    restart(s, "Restart")

    s.note("attempt 2: past the flames, then straight on to the box wall while the keg's fuse burns")
    first_door(s)
    over_the_crate(s)
    flames(s)
    s.down("D").wait(90).up("D")
    game_over_wait(s, 4)
    s.note("pay for checkpoint 1: the level reloads there")
    restart(s, "Checkpoint")

    s.note("attempt 3: from checkpoint 1 past the flames, the keg and the sluice, then under the hammer as it drops")
    flames(s)
    keg(s)
    across(s)
    s.wait_phase(2.5, 2.2).down("D").wait(60).up("D")
    game_over_wait(s, 4)
    s.quit()
    s.write(path)


if __name__ == "__main__":
    here = os.path.dirname(os.path.abspath(__file__))
    complete(os.path.join(here, "level3_complete.txt"))
    deaths(os.path.join(here, "level3_deaths.txt"))
