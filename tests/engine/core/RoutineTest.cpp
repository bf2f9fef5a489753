/*
 * Drives coroutine routines through a test world and reads the order of their steps from a log. A
 * component's method makes the routine, startRoutine runs it to its first wait, and stepping the
 * world resumes it when the wait is over. The tests cover game and real time, waits on frames,
 * routines awaiting other routines, and what ends one early: a deactivated node, a destroyed owner
 * or an exception. The scheduler's count is checked for zero where nothing may be left waiting.
 */
#include <gtest/gtest.h>

#include <vector>

#include "TestWorld.h"
#include "engine/reflect/Reflect.h"

using namespace gloam;

namespace {
struct Runner : Component {
    std::vector<std::string> log;
    Routine waitGame(float s) {
        log.push_back("begin");
        co_await seconds(s);
        log.push_back("game");
    }
    Routine waitReal(float s) {
        co_await realSeconds(s);
        log.push_back("real");
    }
    Routine frames() {
        co_await nextFrame();
        log.push_back("frame1");
        co_await nextFrame();
        log.push_back("frame2");
        co_await endOfFrame();
        log.push_back("eof");
    }
    // Awaited by parent, which can log only after this routine has run to its end.
    Routine child() {
        co_await seconds(0.1f);
        log.push_back("child");
    }
    Routine parent() {
        co_await child();
        log.push_back("parent");
    }
    Routine deactivateSelf() {
        co_await nextFrame();
        node().setActive(false);
        log.push_back("after-deactivate");  // still runs: the frame is never torn down mid-execution
        co_await nextFrame();
        log.push_back("never");
    }
};

// A world with one node and a Runner on it. The raw pointer belongs to the world's node and
// dangles once that node is destroyed.
struct Holder {
    test::TestWorld tw;
    Runner* r;
    Holder() {
        tw.load(nlohmann::json::parse(R"({"nodes": [{"name": "R"}]})"));
        r = tw.find("/R")->addComponent<Runner>();
    }
};

int count(const std::vector<std::string>& v, const std::string& s) {
    return static_cast<int>(std::count(v.begin(), v.end(), s));
}
}  // namespace

TEST(Routine, GameTimeStandsStillAtTimeScaleZeroRealTimeDoesNot) {
    Holder h;
    h.r->startRoutine(h.r->waitGame(1.0f));
    h.r->startRoutine(h.r->waitReal(1.0f));
    EXPECT_EQ(h.r->log, std::vector<std::string>{"begin"}) << "a routine runs at once up to its first wait";
    // At scale zero, two seconds of running finish the one second real wait and add nothing to the
    // game wait.
    h.tw->time().setTimeScale(0);
    h.tw.run(2.0);
    EXPECT_EQ(h.r->log, (std::vector<std::string>{"begin", "real"}));
    h.tw->time().setTimeScale(1);
    // 0.9 s is short of the one second wait and the next 0.2 s brings it to 1.1 s, so the line
    // must appear between the two checks.
    h.tw.run(0.9);
    EXPECT_EQ(count(h.r->log, "game"), 0);
    h.tw.run(0.2);
    EXPECT_EQ(count(h.r->log, "game"), 1);
}

TEST(Routine, FramesEndOfFrameAndNesting) {
    Holder h;
    h.r->startRoutine(h.r->frames());
    h.r->startRoutine(h.r->parent());
    h.tw.step();
    EXPECT_EQ(h.r->log, std::vector<std::string>{"frame1"});
    h.tw.step();
    EXPECT_EQ(h.r->log, (std::vector<std::string>{"frame1", "frame2", "eof"}))
        << "end of frame is the same frame";
    // The two steps above already counted toward the child's 0.1 s wait, so another 0.1 s carries
    // it past the end.
    h.tw.run(0.1);
    EXPECT_EQ(count(h.r->log, "child"), 1);
    EXPECT_EQ(count(h.r->log, "parent"), 1);
    EXPECT_EQ(h.tw->scheduler().count(), 0u);
}

TEST(Routine, EndsWhenOwnerIsDestroyedOrDeactivated) {
    Holder h;
    h.r->startRoutine(h.r->waitGame(0.5f));
    h.tw.step();
    h.r->node().setActive(false);
    // Both runs are longer than the 0.5 s wait, so a routine that was only paused by the
    // deactivation would have logged by the end of the second.
    h.tw.run(1.0);
    h.r->node().setActive(true);
    h.tw.run(1.0);
    EXPECT_EQ(count(h.r->log, "game"), 0) << "deactivation ends the routine for good";

    h.r->startRoutine(h.r->deactivateSelf());
    h.tw.step(3);
    EXPECT_EQ(count(h.r->log, "after-deactivate"), 1);
    EXPECT_EQ(count(h.r->log, "never"), 0);

    // The routine before left the node inactive, and startRoutine does not run on an inactive
    // node, so it is switched on first.
    h.r->node().setActive(true);
    h.r->startRoutine(h.r->waitGame(0.2f));
    h.tw->destroy(&h.r->node());
    h.tw.run(0.5);  // must not touch the freed component (ASan checks)
    EXPECT_EQ(h.tw->scheduler().count(), 0u);
}

TEST(Routine, NotStartedOnAnInactiveNodeAndNeverStartedIsFreed) {
    Holder h;
    h.r->node().setActive(false);
    h.r->startRoutine(h.r->waitGame(0.1f));
    // waitGame logs "begin" before its first wait, so an empty log shows that no part of the body
    // ran.
    EXPECT_TRUE(h.r->log.empty());
    { Routine unused = h.r->waitGame(1.0f); }  // destroyed without running
    EXPECT_TRUE(h.r->log.empty());
}

namespace {
// Lives outside the components so that it can still be read after the one that wrote to it is
// destroyed. It is shared by the tests below, and Pair clears it.
std::vector<std::string>& chainJournal() {
    static std::vector<std::string> j;
    return j;
}

// Stands for a character whose dissolve reads its own state after every wait.
struct Dissolver : Component {
    std::string name = "body";
    Routine dissolve() {
        chainJournal().push_back("dissolve begins");
        co_await seconds(0.2f);
        chainJournal().push_back(name + " dissolves");  // would read a freed object
        co_await seconds(0.2f);
        chainJournal().push_back(name + " gone");
    }
    Routine fail() {
        co_await nextFrame();
        throw std::runtime_error("bad curve");
    }
};

// Stands for the killer, whose own routine awaits the victim's.
struct Killer : Component {
    Ref<Dissolver> victim;
    // Two objects are in play here: this frame belongs to the killer and the awaited one to the
    // victim, so the chain depends on both staying alive.
    Routine burn() {
        co_await victim->dissolve();
        chainJournal().push_back("burn ends");
    }
    Routine burnCatching() {
        try {
            co_await victim->fail();
            chainJournal().push_back("went on as if it finished");
        } catch (const std::runtime_error& e) {
            chainJournal().push_back(std::string("caught ") + e.what());
        }
    }
    Routine burnNotCatching() {
        co_await victim->fail();
        chainJournal().push_back("went on as if it finished");
    }
};

struct Pair {
    test::TestWorld tw;
    Killer* killer;
    Dissolver* victim;
    Pair() {
        chainJournal().clear();
        tw.load(nlohmann::json::parse(R"({"nodes": [{"name": "K"}, {"name": "V"}]})"));
        killer = tw.find("/K")->addComponent<Killer>();
        victim = tw.find("/V")->addComponent<Dissolver>();
        killer->victim = victim;
    }
};
}  // namespace

TEST(Routine, AChainEndsWhenAnyFrameHasLostItsObject) {
    Pair p;
    p.killer->startRoutine(p.killer->burn());
    // Stops halfway through the first 0.2 s wait, with the victim's frame suspended.
    p.tw.run(0.1);
    p.tw->destroy(&p.victim->node());  // destroyed mid-sequence, while its dissolve waits
    p.tw.run(1.0);
    EXPECT_EQ(chainJournal(), std::vector<std::string>{"dissolve begins"})
        << "neither the awaited frame nor the awaiting one resumes";
    EXPECT_EQ(p.tw->scheduler().count(), 0u);

    // Undisturbed, the same chain runs through.
    Pair q;
    q.killer->startRoutine(q.killer->burn());
    // The two waits of 0.2 s need 0.4 s in all, so one second covers the whole chain.
    q.tw.run(1.0);
    EXPECT_EQ(chainJournal(),
              (std::vector<std::string>{"dissolve begins", "body dissolves", "body gone", "burn ends"}));
}

TEST(Routine, AnExceptionInAnAwaitedRoutineReachesTheAwaiter) {
    Pair p;
    p.killer->startRoutine(p.killer->burnCatching());
    p.tw.step(3);
    EXPECT_EQ(chainJournal(), std::vector<std::string>{"caught bad curve"});

    chainJournal().clear();
    p.killer->startRoutine(p.killer->burnNotCatching());
    // An exception that got out of step would fail the test, so this also shows that an uncaught
    // one stays inside the scheduler's run.
    p.tw.step(3);
    EXPECT_TRUE(chainJournal().empty()) << "the awaiting routine ends too";
    EXPECT_EQ(p.tw->scheduler().count(), 0u);
}
