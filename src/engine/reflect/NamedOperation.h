#pragma once
// An operation of another module's component reached by its registered type and operation names, for code
// that must not depend on that module (the character killing a zombie, ending the graveyard). Every one is
// declared once, at namespace scope, and the program checks them all against the registry when it starts, so
// a rename fails loudly there instead of doing nothing the first time it is needed.
//
//   const NamedOperation kKillEnemy{"ZombieControl", "killenemy"};
//   kKillEnemy.call(node);  // on the node's ZombieControl, if it has one
#include <string>
#include <vector>

namespace gloam {

class Component;
class Node;

class NamedOperation {
  public:
    NamedOperation(const char* type, const char* operation);
    NamedOperation(const NamedOperation&) = delete;
    NamedOperation& operator=(const NamedOperation&) = delete;

    const char* type() const { return type_; }
    const char* operation() const { return operation_; }

    // The node's live component of the type, or null.
    Component* componentOn(const Node& node) const;
    // Calls the operation (no argument) on the node's component of the type; false when there is none.
    bool call(const Node& node) const;

    // Every declared operation whose type is not registered or has no such operation taking no argument,
    // one message each ("ZombieControl.killenemy: ...").
    struct Problem {
        std::string message;
        bool typeMissing = false;  // the type itself is not registered (its module is not in this build)
    };
    static std::vector<Problem> verifyAll();

  private:
    const char* type_;
    const char* operation_;
};

}  // namespace gloam
