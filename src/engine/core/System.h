#pragma once
// An engine subsystem that takes part in the frame (physics, animation, audio, rendering). Systems are added
// to a world by the program; the world calls them at fixed points of the frame (see World.h).
namespace gloam {

class World;

class System {
  public:
    virtual ~System() = default;
    // After every component's fixedUpdate, once per fixed step (physics simulates and reports contacts here).
    virtual void fixedStep(World&, float /*dt*/) {}
    // After update and the routines, before lateUpdate (animation and audio advance here).
    virtual void frameUpdate(World&, float /*dt*/) {}
    // After lateUpdate: draw the frame.
    virtual void render(World&) {}
    // Before every node of the active scene is destroyed by a scene change.
    virtual void sceneUnloading(World&) {}
    // After a scene's nodes exist and have woken.
    virtual void sceneLoaded(World&) {}
};

}  // namespace gloam
