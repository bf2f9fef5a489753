#pragma once
// A list of calls set up in data ("on click, call langselect.sellang(3)") plus listeners added by code.
// Buttons, sliders, drop-downs, animation events, timeline signals and event components all fire these.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/reflect/Reflect.h"

namespace gloam {

struct EventCall {
    Ref<Object> target;              // the node or component called
    const TypeInfo* type = nullptr;  // type whose operation is called ("Node" for node operations)
    const MethodInfo* method = nullptr;
    MethodArg arg;            // fixed argument from data; monostate takes the value the event fires with
    std::string description;  // "/Canvas/Lang:langselect.sellang" for dumps and warnings
};

class EventList {
  public:
    // Calls every data call in order, then every listener. value is passed to calls without a fixed argument.
    void invoke(const MethodArg& value = {}) const;
    void addListener(std::function<void(const MethodArg&)> listener) {
        listeners_.push_back(std::move(listener));
    }
    void removeAllListeners() { listeners_.clear(); }
    void addCall(EventCall call) { calls_.push_back(std::move(call)); }
    const std::vector<EventCall>& calls() const { return calls_; }
    void clearCalls() { calls_.clear(); }

  private:
    std::vector<EventCall> calls_;
    std::vector<std::function<void(const MethodArg&)>> listeners_;
};

// Data form: [{"target": "/Canvas/Lang:langselect", "method": "sellang", "arg": 3}, ...].
// A target without ":Type" is the node itself ("setActive"). Checked when the scene loads.
template <>
struct Codec<EventList> {
    static void read(EventList& out, const nlohmann::json& j, LoadContext& ctx);
    static nlohmann::json write(const EventList& e);
};

// Resolves one call; throws LoadError naming the problem (also used by animation events and signals).
EventCall resolveEventCall(const std::string& target, const std::string& method, const nlohmann::json& arg,
                           const LoadContext& ctx);
// Calls one operation on an object, converting the argument if needed. False when the target is gone.
bool invokeCall(const EventCall& call, const MethodArg& value = {});

}  // namespace gloam
