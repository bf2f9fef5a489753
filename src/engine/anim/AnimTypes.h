#pragma once
// Registration of the animation and timeline module: components, asset loaders and the system.
namespace gloam {

class World;

// Animator, Animation, PlayableDirector, LookAtConstraint, and the loaders of clips (anim/NAME), controllers
// (controllers/NAME) and timelines (timelines/NAME).
void registerAnimTypes();
// Adds the AnimationSystem that advances them each frame.
void installAnimation(World& world);

}  // namespace gloam
