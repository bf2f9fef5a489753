/*
 * Sends log messages to one replaceable handler, which prints to stderr by default, and writes
 * frame-stamped events separately through EventLog.
 */
#include "engine/core/Log.h"

#include <cstdio>

namespace gloam {

namespace {
void printToStderr(Severity severity, std::string_view message) {
    const char* prefix = severity == Severity::Error     ? "error: "
                         : severity == Severity::Warning ? "warning: "
                                                         : "";
    // A string_view need not end in a null character, so its length is passed along.
    std::fprintf(stderr, "%s%.*s\n", prefix, static_cast<int>(message.size()), message.data());
}

DiagnosticHandler& handler() {
    // Built on first use, so logging already works while other statics are being set up.
    static DiagnosticHandler h = printToStderr;
    return h;
}
}  // namespace

DiagnosticHandler setDiagnosticHandler(DiagnosticHandler h) {
    DiagnosticHandler old = std::move(handler());
    // An empty handler restores the default, so the log functions have something to call.
    handler() = h ? std::move(h) : DiagnosticHandler(printToStderr);
    return old;
}

void logInfo(std::string_view m) {
    handler()(Severity::Info, m);
}
void logWarning(std::string_view m) {
    handler()(Severity::Warning, m);
}
void logError(std::string_view m) {
    handler()(Severity::Error, m);
}

EventLog& EventLog::instance() {
    static EventLog log;
    return log;
}

void EventLog::event(std::string_view category, std::string_view details) {
    // The observer sees events even when printing is disabled.
    if (observer_) observer_(category, details);
    if (!enabled_) return;
    std::fprintf(stderr, "%llu %.*s%s%.*s\n", static_cast<unsigned long long>(frame_),
                 static_cast<int>(category.size()), category.data(), details.empty() ? "" : " ",
                 static_cast<int>(details.size()), details.data());
}

}  // namespace gloam
