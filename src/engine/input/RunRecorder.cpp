/*
 * Gathers replay lines on the frame thread and has a second thread write them to a file
 * descriptor. Lines pass through append into batch_, which needs no lock; endFrame moves a ripe
 * batch into pending_ under the mutex, and writerLoop swaps that out and writes it with the mutex
 * released. finish hands over the rest, joins the writer, and only then closes the descriptor and
 * reads error_, so calls that add lines belong before it.
 */
#include "engine/input/RunRecorder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

#include "engine/input/ScriptedInput.h"

namespace gloam {

namespace {
constexpr const char* kFullNote = "# the record stops here: it reached its size cap\n";

std::string errnoText(int err) {
    return std::error_code(err, std::generic_category()).message();
}
}  // namespace

std::unique_ptr<RunRecorder> RunRecorder::start(const std::filesystem::path& file,
                                                const std::optional<std::filesystem::path>& previous,
                                                std::string& why) {
    std::error_code ec;
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
    if (ec) {
        why = file.parent_path().string() + ": " + ec.message();
        return nullptr;
    }
    // symlink_status looks at the link itself, so a dangling link in the way is moved aside too;
    // O_NOFOLLOW would make the open below fail on it.
    if (previous && std::filesystem::exists(std::filesystem::symlink_status(file))) {
        std::filesystem::rename(file, *previous, ec);
        if (ec) {
            why = "cannot keep " + file.string() + " as " + previous->string() + ": " + ec.message();
            return nullptr;
        }
    }
    // Non-blocking, so a FIFO with no reader fails at once instead of holding the start-up.
    const int fd =
        ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) {
        why = file.string() + ": " + errnoText(errno);
        return nullptr;
    }
    struct stat st {};
    // Asks the descriptor rather than the path, so the answer is about the very file to be
    // written. A FIFO that does have a reader opens without error and is turned away here.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        why = file.string() + ": not a regular file";
        return nullptr;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return std::unique_ptr<RunRecorder>(new RunRecorder(file, fd));
}

RunRecorder::RunRecorder(std::filesystem::path file, int fd) : file_(std::move(file)), fd_(fd) {
    writer_ = std::thread([this] { writerLoop(); });
}

RunRecorder::~RunRecorder() {
    finish();
}

void RunRecorder::append(const std::string& line) {
    if (full_) return;
    // Room for the note is held back: it is 49 bytes, so lines are taken up to 16777216 - 49 =
    // 16777167 bytes and the file still ends within the cap.
    if (accepted_ + line.size() + std::strlen(kFullNote) > kMaxBytes) {
        batch_ += kFullNote;
        full_ = true;
        return;
    }
    batch_ += line;
    accepted_ += line.size();
}

void RunRecorder::comment(const std::string& text) {
    std::string line = "# ";
    // A newline kept here would make the rest of the text an event line of its own.
    for (char c : text) line += c == '\n' ? ' ' : c;
    append(line + "\n");
}

void RunRecorder::runHeader(uint64_t seed, int width, int height, int scene) {
    append("0 run seed=" + std::to_string(seed) + " size=" + std::to_string(width) + "x" +
           std::to_string(height) + " scene=" + std::to_string(scene) + "\n");
}

void RunRecorder::record(uint64_t frame, std::string_view event) {
    std::string line = std::to_string(frame);
    line += ' ';
    line += event;
    line += '\n';
    append(line);
}

void RunRecorder::step(uint64_t frame, double seconds) {
    if (lastStep_ && *lastStep_ == seconds) return;
    lastStep_ = seconds;
    append(std::to_string(frame) + " step " + replayNumber(seconds) + "\n");
}

void RunRecorder::endFrame(uint64_t frame) {
    // Age counts from the last frame that ended with nothing held: if frame 100 ends empty and a
    // line comes in 101, the batch is due at the end of frame 130.
    if (batch_.empty()) {
        batchSince_ = frame;
        return;
    }
    if (batch_.size() >= kBatchBytes || frame - batchSince_ >= kBatchFrames || full_) {
        handOver();
        batchSince_ = frame;
    }
}

void RunRecorder::handOver() {
    if (batch_.empty()) return;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        pending_ += batch_;
    }
    batch_.clear();
    wake_.notify_one();
}

std::string RunRecorder::finish() {
    // False on a second call, so the destructor can run this again after an explicit finish.
    if (writer_.joinable()) {
        handOver();
        {
            std::lock_guard<std::mutex> lock(mutex_);
            stop_ = true;
        }
        wake_.notify_one();
        writer_.join();
    }
    if (fd_ >= 0) {
        // The run is over, so the wait is no frame's: the record survives a power cut from here on.
        ::fdatasync(fd_);
        ::close(fd_);
        fd_ = -1;
    }
    return error_;
}

void RunRecorder::writerLoop() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stop_ || !pending_.empty(); });
        std::string out;
        out.swap(pending_);
        // Read under the same lock as the swap. If stop_ is set during the write below, the next
        // pass finds it without waiting and also takes whatever was handed over meanwhile.
        const bool stopping = stop_;
        lock.unlock();
        // A write may take only part of the text, hence the loop. After the first error later
        // batches are swapped out and dropped, so pending_ does not grow.
        for (size_t done = 0; done < out.size() && error_.empty();) {
            const ssize_t n = ::write(fd_, out.data() + done, out.size() - done);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) {
                error_ = file_.string() + ": " + errnoText(n < 0 ? errno : ENOSPC);
                break;
            }
            done += static_cast<size_t>(n);
        }
        lock.lock();
        if (stopping && pending_.empty()) return;
    }
}

}  // namespace gloam
