#pragma once
// Diagnostics and the event log.
//
// Warnings and errors go through one overridable handler so tests can capture them. The event log is the
// `--log` stream: one line per game event, "FRAME CATEGORY DETAILS", on standard error.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace gloam {

enum class Severity { Info, Warning, Error };

using DiagnosticHandler = std::function<void(Severity, std::string_view message)>;

// Replaces the handler (the default prints to standard error); returns the previous one.
DiagnosticHandler setDiagnosticHandler(DiagnosticHandler handler);
void logInfo(std::string_view message);
void logWarning(std::string_view message);
void logError(std::string_view message);

class EventLog {
  public:
    static EventLog& instance();

    void setEnabled(bool on) { enabled_ = on; }
    bool isEnabled() const { return enabled_; }
    // The frame number printed at the start of each line.
    void setFrame(uint64_t frame) { frame_ = frame; }
    // Tests observe events without parsing standard error.
    void setObserver(std::function<void(std::string_view category, std::string_view details)> observer) {
        observer_ = std::move(observer);
    }

    void event(std::string_view category, std::string_view details);

  private:
    bool enabled_ = false;
    uint64_t frame_ = 0;
    std::function<void(std::string_view, std::string_view)> observer_;
};

inline void logEvent(std::string_view category, std::string_view details) {
    EventLog::instance().event(category, details);
}

}  // namespace gloam
