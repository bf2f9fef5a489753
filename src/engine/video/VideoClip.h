#pragma once
// A short silent video: an image sequence (PNG files) or a generated clip (see GeneratedVideo.h).
//
// Asset names: "videos/walk" is assets/videos/walk.json —
//   {"//": "...", "version": 1, "type": "generated", "size": [256, 144], "frameRate": 20, "length": 3,
//    "prepareTime": 0.3, "sky": [...], "shapes": [...]}
//   {"type": "sequence", "folder": "videos/walk_frames", "frameRate": 12, "prepareTime": 0.3}
// — or, with no JSON, the folder assets/videos/walk/ whose PNG files (in name order) are the frames at
// 12 frames per second. All frames of a sequence must have the size of the first.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/video/GeneratedVideo.h"

namespace gloam {

class Assets;

struct VideoClip {
    enum class Kind { Generated, Sequence };

    std::string name;    // asset name, "videos/walk"
    std::string source;  // file or folder it came from, for messages
    Kind kind = Kind::Generated;
    int width = 0, height = 0;  // pixels
    double frameRate = 12;      // frames per second
    int frameCount = 0;
    double prepareTime = 0.25;  // least real time a prepare() takes, s: the game must cope with the wait
    std::vector<std::filesystem::path> files;  // Sequence: one PNG per frame
    GeneratedVideo generated;                  // Generated: what to paint

    double length() const { return frameRate > 0 ? frameCount / frameRate : 0.0; }
    size_t frameBytes() const { return static_cast<size_t>(width) * height * 4; }
    // Paints or decodes frame i (RGBA, rows top first) into out, frameBytes() long. Safe on a worker thread:
    // reads only this clip. Throws std::runtime_error naming the file when a frame cannot be decoded.
    void renderFrame(int i, uint8_t* out) const;
};

// The frames of a clip may take at most this much memory once prepared.
inline constexpr size_t kMaxVideoBytes = 64u << 20;

std::shared_ptr<VideoClip> loadVideoClipAsset(Assets& assets, const std::string& name);

}  // namespace gloam
