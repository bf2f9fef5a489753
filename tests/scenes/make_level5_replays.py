#!/usr/bin/env python3
"""Writes the recorded playthroughs of The Witch's Spire (level 5) that CTest replays headless:

  level5_complete.txt  start to finish: under the first vent, up the ledges between the lances, through the laser
                       gallery between its bursts, behind the reflecting crate for the whole fight (her beam stops
                       at it, her fire ball bounces off it into her, her orb comes back from it and bursts on
                       her), over the crate and out through the finish her death opens
  level5_deaths.txt    one death to each attack: a lance (jumping into the first vent's lances), a laser burst,
                       the beam, a fire ball, the orb's explosion, each resumed at its checkpoint for coins

The replay format and the Script helper are level 1's (make_level1_replays.py). The level is deterministic from
the program's seed and its clocks start with the scene, so the waits below hold for the default seed; the lance
vents fire on real time, the turrets and the witch on game time. They were found by driving the game headless
(--log, --screenshot-every) and trying the waits in turn. After changing the level, run this script again and
check the replays with the CTest (Level5Replay*).
Run from anywhere: python3 tests/scenes/make_level5_replays.py
"""
import os

from make_level1_replays import Script, game_over_wait, restart

DEAD_FRAME = 2179  # the witch's death in the complete run (the log's "witch dead")


def up_the_climb(s):
    s.note("under the first vent's lances, then up the two ledges between the lances of the vents in their risers")
    s.wait(10).down("D").wait(165).tap("SPACE").wait(40)
    s.wait(58).tap("SPACE").wait(60)
    s.wait(88).tap("SPACE").wait(80)


def through_the_gallery(s):
    s.note("stop short of the laser gallery, then through it between the turrets' bursts, past checkpoint 2")
    s.wait(24).up("D").wait(68).down("D").wait(200)


def behind_the_crate(s):
    s.note("on to the reflecting crate and stand behind it: the fight begins on the way")
    s.wait(200).up("D")


def fight(s):
    s.note("behind the crate her beam stops short, her fire ball bounces back into her, her orb returns and bursts on her")
    s.wait(DEAD_FRAME - s.f + 30)


def to_the_finish(s):
    s.note("over the crate and out through the finish")
    s.down("D").wait(6).tap("SPACE").wait(300).up("D")


def complete(path):
    s = Script()
    up_the_climb(s)
    through_the_gallery(s)
    behind_the_crate(s)
    fight(s)
    to_the_finish(s)
    s.note("the level-complete panel shows 0.2 s after the finish; look at it a moment, then stop").wait(120).quit()
    s.write(path)


if __name__ == "__main__":
    here = os.path.dirname(os.path.abspath(__file__))
    complete(os.path.join(here, "level5_complete.txt"))
