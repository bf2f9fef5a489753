#pragma once
// Where a value being read comes from, so every data error names file, node path and field, and the
// references that must wait until the whole scene exists.
#include <functional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace gloam {

class Node;
class World;
class Assets;

// A mistake in data: thrown by the loaders, caught by the program, which prints it and exits with status 2.
class LoadError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// Throws LoadError "WHERE: MESSAGE" for readers that track their position as a string.
[[noreturn]] inline void failAt(const std::string& where, const std::string& message) {
    throw LoadError(where + ": " + message);
}

class LoadContext {
  public:
    std::string file;          // the data file being read
    std::string nodePath;      // node being read, "/HUD/Canvas"
    std::string field;         // component and field being read, "PlayerController.maxSpeed"
    World* world = nullptr;    // null for plain records (the save store)
    Assets* assets = nullptr;  // null when assets may not be referenced
    Node* root = nullptr;      // what a path starting with "/" starts from
    Node* self = nullptr;      // what a path starting with "." starts from
    bool checkRanges =
        true;  // numbers must lie in their kind's range; off for records the game stored itself

    [[noreturn]] void fail(const std::string& message) const;
    std::string where() const;

    // Runs fn once every node of the scene or template exists; fn sees this context's location.
    void defer(std::function<void(const LoadContext&)> fn);
    // Runs and clears the deferred work.
    void runDeferred();

    // "/A/B" from root, "." or "./A/B" or "../A" from self. Throws LoadError when nothing is there.
    Node* resolveNode(const std::string& path) const;

    // Notes that this file gives a value for the named field of object; a second value for the same field
    // fails the load. A list read twice would also free the elements that deferred reference writes point
    // into, so this is what keeps those writes safe until runDeferred.
    void claimField(const void* object, const std::string& name);

  private:
    struct Deferred {
        std::string nodePath, field;
        Node* self;
        Node* root;
        std::function<void(const LoadContext&)> fn;
    };
    std::vector<Deferred> deferred_;
    std::set<std::pair<const void*, std::string>> given_;
};

}  // namespace gloam
