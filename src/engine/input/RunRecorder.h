#pragma once
// Writes a run's input to a replay file as the run goes: every event the input back ends apply, in the
// replay format, plus each frame's time step, so the file plays the run back exactly. Lines are gathered in
// small batches and written by a thread of their own, so a frame never waits on the disk, and a crash keeps
// all but the last batch.
#include <sys/types.h>

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "engine/input/Input.h"

namespace gloam {

class RunRecorder : public InputRecorder {
  public:
    // The file stops growing here, with a line that says so: well under what a replay may hold, so the record
    // always plays back, and hours of play at 60 frames a second (a window writes a step line each frame).
    static constexpr std::size_t kMaxBytes = 16u << 20;
    // A batch goes to the disk once it holds this much, or is this many frames old (half a second).
    static constexpr std::size_t kBatchBytes = 4096;
    static constexpr uint64_t kBatchFrames = 30;

    // Starts a record in `file`, creating its folder. With `previous`, a file already at `file` is moved
    // there first (replacing the one before). Only a regular file is written (a FIFO or a device in its
    // place is refused). Returns null and says why in `why` when the file cannot be started.
    static std::unique_ptr<RunRecorder> start(const std::filesystem::path& file,
                                              const std::optional<std::filesystem::path>& previous,
                                              std::string& why);
    ~RunRecorder() override;
    RunRecorder(const RunRecorder&) = delete;
    RunRecorder& operator=(const RunRecorder&) = delete;

    // A comment line (`# TEXT`) at the current place.
    void comment(const std::string& text);
    // `0 run seed=N size=WxH scene=N`: how the run started, so a playback starts the same way.
    void runHeader(uint64_t seed, int width, int height, int scene);
    void record(uint64_t frame, std::string_view event) override;
    // The time step of `frame`; written only when it differs from the step before.
    void step(uint64_t frame, double seconds);
    // The frame is over: a batch big or old enough goes to the writer.
    void endFrame(uint64_t frame);
    // Writes everything still held and stops the writer. Returns the first write error, empty when none.
    std::string finish();

    const std::filesystem::path& file() const { return file_; }
    // The size cap was reached: nothing more is kept.
    bool isFull() const { return full_; }

  private:
    RunRecorder(std::filesystem::path file, int fd);
    void append(const std::string& line);
    void handOver();
    void writerLoop();

    std::filesystem::path file_;
    int fd_ = -1;
    // Frame thread only.
    std::string batch_;
    uint64_t batchSince_ = 0;
    std::size_t accepted_ = 0;
    std::optional<double> lastStep_;
    bool full_ = false;
    // Shared with the writer.
    std::mutex mutex_;
    std::condition_variable wake_;
    std::string pending_;
    bool stop_ = false;
    std::string error_;
    std::thread writer_;
};

}  // namespace gloam
