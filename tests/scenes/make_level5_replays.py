#!/usr/bin/env python3
"""Writes the recorded playthroughs of The Witch's Spire (level 5) that CTest replays headless:

  level5_complete.txt  start to finish: under the first vent, up the ledges between the lances, through the laser
                       gallery between its bursts, behind the reflecting crate for the whole fight (her beam stops
                       at it, her fire ball bounces off it into her, her orb comes back from it and bursts on
                       her), over the crate and out through the finish her death opens, and on to The Choice
  level4_continue.txt  The Crypt's playthrough continued from its level-complete panel, which leads here
  level5_deaths_climb.txt  a lance (a jump into a vent's lances), then, started again, a laser burst
  level5_deaths_fight.txt  her beam, then from the arena's checkpoint (paid) a fire ball, then (paid) her orb

The replay format and the Script helper are level 1's (make_level1_replays.py). The level is deterministic from
the program's seed and its clocks start with the scene, so the waits below hold for the default seed; the lance
vents fire on real time, the turrets and the witch on game time. They were found by driving the game headless
(--log, --screenshot-every) and trying the waits in turn. After changing the level, run this script again and
check the replays with the CTest (Level5Replay*).
Run from anywhere: python3 tests/scenes/make_level5_replays.py
"""
import os

import make_level4_replays as crypt
from make_level1_replays import Script, game_over_wait, restart

CONTINUE = "/HUD/LevelComplete/Panel/Continue"

DEAD_FRAME = 3298  # the witch's death in the complete run (the log's "witch dead")
STAGE2_AFTER = 1150  # frames behind the crate from a checkpoint-3 restart until her second stage has begun
STAGE3_FRAME = 2900  # a little after her fire ball has bounced back into her in a run from the start


def up_the_climb(s):
    s.note("under the first vent's lances, then up the ledges, timing each jump between the lances of the vents")
    s.wait(10).down("D").wait(154).tap("SPACE").wait(60)
    for w in (52, 84, 28, 52):
        s.wait(w).tap("SPACE").wait(60)


def through_the_gallery(s):
    s.note("stop short of the laser gallery; after each burst walk on to the next gap between the scorch marks")
    s.wait(40).up("D")
    for n in (100, 92, 90, 92):
        s.wait_phase(2.0, 0.1).hold("D", n).wait(10)


def behind_the_crate(s):
    s.note("past checkpoint 3 on to the reflecting crate, and stand behind it: the fight begins on the way")
    s.down("D").wait(240).up("D")


def fight(s):
    s.note("behind the crate her beam stops short, her fire ball bounces back into her, her orb returns and bursts on her")
    s.wait(DEAD_FRAME - s.f + 30)


def to_the_finish(s):
    s.note("over the crate and out through the finish")
    s.down("D").wait(6).tap("SPACE").wait(420).up("D")


def complete(path):
    s = Script()
    up_the_climb(s)
    through_the_gallery(s)
    behind_the_crate(s)
    fight(s)
    to_the_finish(s)
    s.note("the level-complete panel shows 0.2 s after the finish; continue to the chapter's end")
    s.wait(120).click(CONTINUE).wait(60).quit()
    s.write(path)


def from_the_crypt(path):
    """The Crypt's own playthrough, continued from its level-complete panel: it leads here."""
    s = Script()
    crypt.to_the_boss(s)
    crypt.lure(s)
    crypt.cannon(s)
    crypt.to_the_finish(s)
    s.wait(120).click(CONTINUE).wait(60).quit()
    s.write(path)


def climb_deaths(path):
    s = Script()
    s.note("attempt 1: jump up onto the second ledge while the vent in its riser throws a lance")
    s.wait(10).down("D").wait(154).tap("SPACE").wait(60)
    s.wait(24).tap("SPACE").wait(60).up("D")
    game_over_wait(s, 4)
    s.note("start again from the beginning (free), climb well, and walk into the laser gallery without stopping")
    restart(s, "Restart", settle=0)  # the vents' clocks start with the scene: the climb's waits hold again
    up_the_climb(s)
    s.wait(600).up("D")
    game_over_wait(s, 4)
    s.quit()
    s.write(path)


def fight_deaths(path):
    s = Script()
    up_the_climb(s)
    through_the_gallery(s)
    s.note("attempt 1: jump over the crate in the first stage and stand in the open: her beam burns")
    s.down("D").wait(200).tap("SPACE").wait(40).up("D").wait(300)
    game_over_wait(s, 4)
    s.note("pay for checkpoint 3, hide behind the crate through the first stage, then step out in front of it")
    restart(s, "Checkpoint")
    s.down("D").wait(200).up("D").wait(STAGE2_AFTER).down("D").tap("SPACE").wait(40).up("D").wait(300)
    game_over_wait(s, 4)
    s.note("start again from the beginning (free), hide through her first two stages, then stand back from the "
           "crate: her orb flies over it")
    restart(s, "Restart", settle=0)
    up_the_climb(s)
    through_the_gallery(s)
    behind_the_crate(s)
    s.wait(STAGE3_FRAME - (s.f - s.scene_start)).hold("A", 80).wait(600)
    game_over_wait(s, 4)
    s.quit()
    s.write(path)


if __name__ == "__main__":
    here = os.path.dirname(os.path.abspath(__file__))
    complete(os.path.join(here, "level5_complete.txt"))
    from_the_crypt(os.path.join(here, "level4_continue.txt"))
    climb_deaths(os.path.join(here, "level5_deaths_climb.txt"))
    fight_deaths(os.path.join(here, "level5_deaths_fight.txt"))
