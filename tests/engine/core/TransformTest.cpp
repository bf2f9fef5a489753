/*
 * Fixes the conventions of rotations and node transforms by comparing results with hand-worked
 * vectors. The Euler tests set which way each angle turns the axes and what range angles read back
 * in. The transform tests then build small node trees and check parenting, movement in local and
 * world space, and that a world matrix read earlier is renewed when a node above it changes.
 */
#include <gtest/gtest.h>

#include "engine/core/Math.h"
#include "engine/core/World.h"

using namespace gloam;

namespace {
// Compares by component with a small tolerance, since rotated vectors carry rounding error.
void expectNear(const Vec3& a, const Vec3& b, float eps = 1e-5f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}
}  // namespace

TEST(Euler, ConventionTable) {
    // Each row holds where the local +z, +y and +x axes end up. A pitch of 90 turns forward down
    // to -y, a yaw of 90 turns it to +x, and a roll of 90 turns right up to +y, so a flipped sign
    // or swapped axis fails a row.
    struct Case {
        Vec3 euler;
        Vec3 forward, up, right;
    } cases[] = {
        {{0, 0, 0}, {0, 0, 1}, {0, 1, 0}, {1, 0, 0}},     {{90, 0, 0}, {0, -1, 0}, {0, 0, 1}, {1, 0, 0}},
        {{0, 180, 0}, {0, 0, -1}, {0, 1, 0}, {-1, 0, 0}}, {{0, 90, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, -1}},
        {{0, -90, 0}, {-1, 0, 0}, {0, 1, 0}, {0, 0, 1}},  // a camera looking along -x: screen right is +z
        {{0, 0, 90}, {0, 0, 1}, {-1, 0, 0}, {0, 1, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "euler " << c.euler.x << "," << c.euler.y << "," << c.euler.z);
        const Quat q = eulerToQuat(c.euler);
        expectNear(q * Vec3(0, 0, 1), c.forward);
        expectNear(q * Vec3(0, 1, 0), c.up);
        expectNear(q * Vec3(1, 0, 0), c.right);
    }
}

TEST(Euler, AnglesTheGameWritesReadBackExactly) {
    const Vec3 written[] = {{0, 0, 0},   {0, 180, 0}, {0, 90, 0},  {0, 270, 0},  {90, 0, 0},
                            {270, 0, 0}, {0, 0, 90},  {0, 0, 180}, {30, 45, 60}, {10, 200, 350}};
    for (const Vec3& e : written) {
        SCOPED_TRACE(testing::Message() << e.x << "," << e.y << "," << e.z);
        // Different angle triples can describe one rotation, so the angles themselves are not
        // compared here. Two axes that land in the same place settle the third, and with it the
        // rotation.
        const Vec3 back = quatToEuler(eulerToQuat(e));
        expectNear(eulerToQuat(back) * Vec3(0, 0, 1), eulerToQuat(e) * Vec3(0, 0, 1));
        expectNear(eulerToQuat(back) * Vec3(0, 1, 0), eulerToQuat(e) * Vec3(0, 1, 0));
        // Read-back angles lie in [0, 360), with 360 itself excluded.
        for (float a : {back.x, back.y, back.z}) {
            EXPECT_GE(a, 0.0f);
            EXPECT_LT(a, 360.0f);
        }
    }
    // The two facings of the character must compare equal to the literals game code tests against.
    EXPECT_EQ(quatToEuler(eulerToQuat({0, 180, 0})), Vec3(0, 180, 0));
    EXPECT_EQ(quatToEuler(eulerToQuat({0, 0, 0})), Vec3(0, 0, 0));
    // A negative angle comes back as its positive equal: -90 + 360 = 270.
    EXPECT_EQ(quatToEuler(eulerToQuat({0, -90, 0})), Vec3(0, 270, 0));
}

TEST(Transform, ParentingComposesAndKeepsWorldPose) {
    World w;
    Node* parent = w.createNode("parent");
    parent->setLocalPosition({0, 1, 2});
    parent->setLocalEulerAngles({0, 180, 0});
    parent->setLocalScale({2, 2, 2});
    Node* child = w.createNode("child", parent);
    child->setLocalPosition({0, 0, 1});
    expectNear(child->position(), {0, 1, 0});  // forward of the parent is -z, scaled by 2
    expectNear(child->forward(), {0, 0, -1});

    child->setParent(nullptr);  // keeps its world pose
    expectNear(child->position(), {0, 1, 0});
    expectNear(child->forward(), {0, 0, -1});
    // The scale that came from the parent has to move into the child's own when it is detached, or
    // the child would shrink to half its size.
    expectNear(child->lossyScale(), {2, 2, 2});

    child->setPosition({5, 5, 5});
    // Attaching also keeps the world pose, so the local position is worked out anew: (5, 5, 5)
    // less the parent's (0, 1, 2) is (5, 4, 3), turned back by 180 about y is (-5, 4, -3), and
    // halved is (-2.5, 2, -1.5).
    child->setParent(parent);
    expectNear(child->position(), {5, 5, 5});
    expectNear(parent->inverseTransformPoint(child->position()), child->localPosition());
    EXPECT_EQ(child->path(), "/parent/child");
}

TEST(Transform, TranslateAndRotateInBothSpaces) {
    World w;
    Node* n = w.createNode("n");
    n->setEulerAngles({0, 180, 0});
    // Without a space argument the move follows the node's own axes, and at a yaw of 180 its +z is
    // the world's -z. The world-space move after it cancels this one.
    n->translate({0, 0, 1});
    expectNear(n->position(), {0, 0, -1});
    n->translate({0, 0, 1}, Space::World);
    expectNear(n->position(), {0, 0, 0});
    // A second half turn adds up to 360, so the node faces +z again.
    n->rotate({0, 180, 0});
    expectNear(n->forward(), {0, 0, 1});
    // The argument is a point and not a direction. They agree here because the node is back at the
    // origin.
    n->lookAt({0, 0, -10});
    expectNear(n->forward(), {0, 0, -1});
}

TEST(Transform, AKeptWorldMatrixFollowsEveryWayANodeOrOneAboveItMoves) {
    // The grandchild's matrix is read (and kept) before each change, then compared with the product taken
    // afresh: a change anywhere above that failed to reach it would leave the old matrix.
    struct Case {
        const char* name;
        // Plain function pointers are enough, as the lambdas capture nothing. Each case moves the
        // leaf's parent, its grandparent, or the node that becomes its new parent.
        void (*change)(Node& grandparent, Node& parent, Node& other);
    } cases[] = {
        {"local position",
         [](Node& g, Node&, Node&) {
             g.setLocalPosition({1, 2, 3});
         }},
        {"local rotation",
         [](Node& g, Node&, Node&) {
             g.setLocalRotation(eulerToQuat({0, 90, 0}));
         }},
        {"local euler",
         [](Node&, Node& p, Node&) {
             p.setLocalEulerAngles({30, 0, 0});
         }},
        {"local scale",
         [](Node& g, Node&, Node&) {
             g.setLocalScale({2, 3, 4});
         }},
        {"world position",
         [](Node&, Node& p, Node&) {
             p.setPosition({-4, 0, 9});
         }},
        {"world rotation",
         [](Node& g, Node&, Node&) {
             g.setRotation(eulerToQuat({0, 0, 45}));
         }},
        {"translate",
         [](Node& g, Node&, Node&) {
             g.translate({0, 0, 2});
         }},
        {"rotate in self",
         [](Node&, Node& p, Node&) {
             p.rotate({0, 45, 0});
         }},
        {"look at",
         [](Node& g, Node&, Node&) {
             g.lookAt({5, 5, 5});
         }},
        {"new parent", [](Node&, Node& p, Node& o) { p.setParent(&o, false); }},
        {"the new parent moving after",
         [](Node&, Node& p, Node& o) {
             // Reparenting here keeps the world pose, so it is the move on the next line that has
             // to reach the leaf through its new chain.
             p.setParent(&o);
             o.setLocalPosition({0, 3, 0});
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        World w;
        Node* other = w.createNode("other");
        // Placed and scaled unlike the grandparent, so that hanging the parent here with its local
        // pose kept gives the leaf a different matrix.
        other->setLocalPosition({7, -1, 2});
        other->setLocalScale({0.5f, 1, 1});
        Node* g = w.createNode("grandparent");
        g->setLocalPosition({0, 1, 0});
        Node* p = w.createNode("parent", g);
        p->setLocalPosition({0, 0, 1});
        Node* leaf = w.createNode("leaf", p);
        leaf->setLocalPosition({1, 0, 0});
        const Mat4 before = leaf->localToWorldMatrix();
        c.change(*g, *p, *other);
        // Each ancestor's local matrix is multiplied on the left, from the parent up to the root,
        // which gives grandparent * parent * leaf.
        Mat4 fresh = leaf->localMatrix();
        for (const Node* n = leaf->parent(); n; n = n->parent()) fresh = n->localMatrix() * fresh;
        // Guards the test itself: if the change did not move the leaf, a stale matrix would pass
        // the next check.
        EXPECT_NE(before, fresh);
        EXPECT_EQ(leaf->localToWorldMatrix(), fresh);
    }
}
