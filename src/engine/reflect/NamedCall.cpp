/*
 * Looks up a component by its registered type name and fires one of its operations through
 * invokeCall, as an event list does.
 */
#include "engine/reflect/NamedCall.h"

#include "engine/core/Component.h"
#include "engine/core/Node.h"
#include "engine/reflect/EventList.h"

namespace gloam {

Component* componentNamed(const Node& n, std::string_view type) {
    for (auto& c : n.components())
        if (c->typeInfo() && c->typeInfo()->name == type && !c->node().isDestroying()) return c.get();
    return nullptr;
}

bool callOperation(Component* c, std::string_view method) {
    if (!c) return false;
    const MethodInfo* m = c->typeInfo()->method(method);
    if (!m) return false;
    // With no fixed argument set, an operation that takes one receives false, 0 or an empty
    // string.
    EventCall call;
    call.target = c;
    call.type = c->typeInfo();
    call.method = m;
    return invokeCall(call);
}

}  // namespace gloam
