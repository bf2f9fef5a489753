/*
 * Constructing a NamedOperation puts its address on one list for the whole program, and verifyAll
 * checks that list against the Registry, so it must run after the types are registered. A call
 * searches for component and method by name each time and fires through invokeCall.
 */
#include "engine/reflect/NamedOperation.h"

#include "engine/core/Node.h"
#include "engine/reflect/EventList.h"
#include "engine/reflect/Reflect.h"

namespace gloam {

namespace {
// The local static is built on first use, so objects at namespace scope in other source files can
// register whatever the order of static initialisation.
std::vector<const NamedOperation*>& declared() {
    static std::vector<const NamedOperation*> all;
    return all;
}
}  // namespace

NamedOperation::NamedOperation(const char* type, const char* operation) : type_(type), operation_(operation) {
    // Nothing takes the pointer off the list again, so the object must outlive the last verifyAll.
    declared().push_back(this);
}

Component* NamedOperation::componentOn(const Node& node) const {
    for (auto& c : node.components())
        if (c->typeInfo() && c->typeInfo()->name == type_ && !c->node().isDestroying()) return c.get();
    return nullptr;
}

bool NamedOperation::call(const Node& node) const {
    Component* c = componentOn(node);
    if (!c) return false;
    const MethodInfo* m = c->typeInfo()->method(operation_);
    if (!m) return false;
    EventCall call;
    call.target = c;
    call.type = c->typeInfo();
    call.method = m;
    return invokeCall(call);
}

std::vector<NamedOperation::Problem> NamedOperation::verifyAll() {
    std::vector<Problem> out;
    for (const NamedOperation* op : declared()) {
        const std::string name = std::string(op->type_) + "." + op->operation_;
        const TypeInfo* t = Registry::instance().find(op->type_);
        if (!t || !t->isComponent) {
            out.push_back({name + ": no component type \"" + op->type_ + "\" is registered", true});
            // Without a type there are no methods to check, so it yields one problem.
            continue;
        }
        const MethodInfo* m = t->method(op->operation_);
        if (!m)
            out.push_back({name + ": " + op->type_ + " has no operation \"" + op->operation_ + "\"", false});
        else if (m->arg != ArgKind::None)
            out.push_back(
                {name + ": the operation takes " + argKindName(m->arg) + ", the caller gives none", false});
    }
    return out;
}

}  // namespace gloam
