#!/usr/bin/env python3
"""Writes the recorded playthroughs of The Hollow (level 1) that CTest replays headless:

  level1_complete.txt  start to finish: the pause menu, every checkpoint, the finish
  level1_deaths.txt    dies on each hazard kind (the meadow's spikes, fire, acid, then the low road's spikes);
                       restarts from the start, and once pays for the last checkpoint

A replay is one input event a line (`FRAME down CODE`, `axis NAME VALUE`, `click PATH`, `joystick X Y`), frames
counted from the program's first frame. The level is deterministic, so the same inputs give the same run; the
routes below were found by driving the game headless (--screenshot-every, --log) and adjusting the waits. After
changing the level, run this script again and check both replays with the CTest (Level1Replay*).

Anything in the level that moves on the scene's clock is waited for with wait_phase (the pause menu stops that
clock), instead of counting on how long the way there took. Run from anywhere: python3 tests/scenes/make_level1_replays.py
"""
import os

KEYS = {"D": 100, "A": 97, "W": 119, "S": 115, "SPACE": 32, "F": 102, "SHIFT": 304, "ESC": 27}
# The same actions on the first gamepad: the stick's axes and the saved bindings (jump 352, action 353).
PAD_AXES = {"D": ("Horizontal", 1), "A": ("Horizontal", -1), "W": ("Vertical", -1), "S": ("Vertical", 1)}
PAD_KEYS = {"SPACE": 352, "F": 353}


class Script:
    def __init__(self):
        self.f = 0
        # The recordings press the on-screen buttons, as a touch-screen player does: they show from a touch on.
        self.lines = [(0, "# a touch-screen player: the on-screen controls show"), (0, "touch")]
        self.held = set()
        self.scene_start = 0  # frame the current scene instance was loaded in (its clocks start there)
        self.pad = False  # play with the gamepad instead of the keyboard

    def wait_phase(self, period, phase):
        """Waits until the scene's clock, in seconds, is at phase within period (the next such frame)."""
        p, ph = int(round(period * 60)), int(round(phase * 60))
        t = self.f - self.scene_start
        self.f += (ph - t) % p
        return self

    def note(self, text):
        self.lines.append((self.f, "# " + text))
        return self

    def wait(self, n):
        self.f += int(n)
        return self

    def down(self, k):
        if self.pad and k in PAD_AXES:
            self.lines.append((self.f, "axis %s %d" % PAD_AXES[k]))
        else:
            self.lines.append((self.f, "down %d" % (PAD_KEYS[k] if self.pad and k in PAD_KEYS else KEYS[k])))
        self.held.add(k)
        return self

    def up(self, k):
        if self.pad and k in PAD_AXES:
            self.lines.append((self.f, "axis %s 0" % PAD_AXES[k][0]))
        else:
            self.lines.append((self.f, "up %d" % (PAD_KEYS[k] if self.pad and k in PAD_KEYS else KEYS[k])))
        self.held.discard(k)
        return self

    def pause(self, n, resume="/HUD/PauseMenu/Panel/Resume"):
        """Opens the pause menu with the pause key and closes it n frames later with its resume button. The scene's
        clocks stand still meanwhile."""
        self.tap("ESC").wait(n).click(resume).wait(2)
        self.scene_start += n + 3
        return self

    def hold(self, k, n):
        self.down(k).wait(n).up(k)
        return self

    def tap(self, k):
        return self.hold(k, 1)

    def click(self, path):
        self.lines.append((self.f, "click " + path))
        return self

    def joystick(self, x, y):
        self.lines.append((self.f, "joystick %g %g" % (x, y)))
        return self

    def quit(self):
        self.lines.append((self.f, "quit"))
        return self

    def text(self):
        out = []
        for f, l in self.lines:
            out.append(l if l.startswith("#") else "%d %s" % (f, l))
        return "\n".join(out) + "\n"

    def write(self, path, header=""):
        with open(path, "w") as fh:
            fh.write(header + self.text())


# --- The route, in segments that start where the previous one ends ----------------------------------------


JUMP = "/HUD/Controls/JumpButton"
ROCK_JUMP = 120  # frames of walking from the start, over the grate, to the jump over the low rock
SPIKE_JUMP = 102  # frames from that jump to the one over the meadow's spikes (the first spikes within reach)


def start_to_shaft(s):
    s.note("walk right over the grate and jump the rock, then the spikes (with the on-screen jump button)")
    s.wait(10).down("D").wait(ROCK_JUMP).click(JUMP).wait(SPIKE_JUMP).click(JUMP).wait(1)
    s.note("on past checkpoint 0, under the pillar into the shaft; stop short of its wall").wait(180).up("D").wait(20)


def shaft(s):
    s.note("the wall-jump shaft: jump at the right wall, then from wall to wall")
    s.down("D").tap("SPACE").wait(24)
    for d in ["A", "D", "A", "D"]:
        other = "D" if d == "A" else "A"
        s.up(other).down(d).wait(2).tap("SPACE").wait(28)
    s.wait(40).up("D")


def plateau_to_pit(s, run=90, on=60):
    s.note("over the fire, then down into the crate pit, short of the crate")
    s.down("D").wait(run).tap("SPACE").wait(on).up("D").wait(30)


def crate_pit(s, to=40, push=420):
    s.note("the crate stands in the open: walk up to it, grab it and push it to the ledge wall")
    s.hold("D", to).wait(4).tap("F").wait(6).hold("D", push).wait(4).tap("F").wait(6)


def onto_ledge(s):
    s.note("back off, hop onto the crate, then up onto the ledge")
    s.hold("A", 8).wait(4).down("D").tap("SPACE").wait(20).up("D").wait(60)
    s.tap("SPACE").wait(8).hold("D", 50).wait(10)


def ladder(s):
    s.note("past checkpoint 2 to the ladder: jump at it from a step away (walking into it would only meet the wall"
           " behind), then climb over its top")
    s.down("D").wait(130).tap("SPACE").wait(20).up("D").down("W").wait(230).up("W").wait(30)


def high_ground(s):
    s.note("along the high ground and over the acid")
    s.down("D").wait(105).tap("SPACE").wait(86).up("D").wait(10)
    s.note("on along the high ground and drop to the low road")
    s.down("D").wait(180).up("D")


ROAD_JUMP = 140  # frames of walking from the top of the step to the jump over the low road's spikes


def corner_crate(s, back=42, settle=20, pull=240):
    s.note("past checkpoint 3 the second crate sits in the corner: walk back to it and pull it out")
    s.hold("A", back).wait(settle).tap("F").wait(10).hold("D", pull).wait(4).tap("F").wait(6)
    s.note("step back, jump over it, land behind it")
    s.hold("D", 12).wait(4).down("A").tap("SPACE").wait(44).up("A").wait(45)
    s.note("push it to the step")
    s.hold("D", 3).wait(4).tap("F").wait(6).hold("D", 400).wait(4).tap("F").wait(6)
    onto_ledge(s)


def low_road(s):
    s.note("over the step, walk on to the spikes and jump them")
    s.down("D").wait(ROAD_JUMP).tap("SPACE").wait(55)
    s.note("through the teleporter and on to the finish")
    s.wait(520).up("D").wait(60)


def complete(path):
    s = Script()
    s.note("open the pause menu with the pause key, close it with its resume button")
    s.wait(20).pause(40)
    start_to_shaft(s)
    shaft(s)
    plateau_to_pit(s)
    crate_pit(s)
    onto_ledge(s)
    ladder(s)
    high_ground(s)
    corner_crate(s)
    low_road(s)
    s.note("the level-complete panel shows 0.2 s after the finish; look at it a moment, then stop").wait(60).quit()
    s.write(path)


# --- Deaths --------------------------------------------------------------------------------------------------


OVER = "/HUD/GameOver/Panel/"
RELOAD = 3  # frames from a click on a panel button to the first frame of the reloaded scene's clock


def restart(s, button, settle=30):
    s.click(OVER + button)
    s.scene_start = s.f + RELOAD
    s.wait(RELOAD + settle)


def game_over_wait(s, delay):
    """Waits out the death's delay, a possible advert, and a little more."""
    s.wait(int((delay + 6.5) * 60))


def deaths(path):
    s = Script()
    s.note("attempt 1: with the on-screen joystick over the grate and the rock, then into the spikes")
    s.wait(10).joystick(1, 0).wait(ROCK_JUMP).click(JUMP).wait(SPIKE_JUMP + 40).joystick(0, 0)
    game_over_wait(s, 4)
    restart(s, "Restart")

    s.note("attempt 2: up the shaft to checkpoint 1 with the gamepad, then into the fire")
    s.pad = True
    start_to_shaft(s)
    shaft(s)
    s.down("D").wait(120).up("D")
    s.pad = False
    game_over_wait(s, 4)
    s.note("pay for checkpoint 1: the level reloads there")
    restart(s, "Checkpoint")

    s.note("attempt 3: from checkpoint 1 through the crate pit and up the ladder, into the acid")
    plateau_to_pit(s, run=81)
    crate_pit(s)
    onto_ledge(s)
    ladder(s)
    s.down("D").wait(140).up("D")
    game_over_wait(s, 4)
    s.note("the next restart costs 20 coins: not enough, so decline the store and restart the level")
    s.click(OVER + "Checkpoint").wait(20).click("/HUD/NotEnoughCoins/Panel/No").wait(20)
    restart(s, "Restart")

    def to_high_ground():
        start_to_shaft(s)
        shaft(s)
        plateau_to_pit(s)
        crate_pit(s)
        onto_ledge(s)
        ladder(s)

    s.note("attempt 4: the whole way again, down to the low road, into its spikes")
    to_high_ground()
    high_ground(s)
    corner_crate(s)
    s.down("D").wait(ROAD_JUMP + 30).up("D")
    game_over_wait(s, 4)
    s.quit()
    s.write(path)


if __name__ == "__main__":
    here = os.path.dirname(os.path.abspath(__file__))
    complete(os.path.join(here, "level1_complete.txt"))
    deaths(os.path.join(here, "level1_deaths.txt"))
