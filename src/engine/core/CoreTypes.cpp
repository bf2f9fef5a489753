#include "engine/core/CoreTypes.h"

#include "engine/reflect/Reflect.h"

namespace gloam {

// Event lists in data call these on a node target: {"target": "/Door", "method": "setActive", "arg": false}.
struct NodeOperations {
    static void reflect(Reflector<Node>& r) { r.method("setActive", &Node::setActive); }
};

void registerCoreTypes() {
    TypeInfo& info = Registry::instance().add<Node>("Node");
    if (info.methods.empty()) {
        Reflector<Node> r(info);
        NodeOperations::reflect(r);
    }
}

}  // namespace gloam
