/*
 * Picks the body's node when rigidbody resolves, else whatever node holds, possibly null.
 */
#include "engine/physics/Collision.h"

#include "engine/physics/Rigidbody.h"

namespace gloam {

Node* Collision::ownerNode() const {
    if (Rigidbody* rb = rigidbody.get()) return &rb->node();
    return node.get();
}

}  // namespace gloam
