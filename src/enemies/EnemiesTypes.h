#pragma once
namespace gloam {
// Registers the enemies: zombies, the zombie boss with its reach zone and signal receivers, and the witch's
// attacks, projectiles, reflecting crate, ice lances and laser bolts.
void registerEnemiesTypes();
}  // namespace gloam
