#pragma once
namespace gloam {
// Registers the enemies: zombies and the zombie boss with its reach zone and signal receivers.
void registerEnemiesTypes();
}  // namespace gloam
