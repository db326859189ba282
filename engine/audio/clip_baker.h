#pragma once
// Makes clips' samples ahead of their first play, on background threads, so that a play finds them
// ready and the main thread never waits for the synthesiser. Private to engine/audio.
#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include "engine/audio/audio_clip.h"

namespace ob {

class ClipBaker {
public:
    /// Starts up to `threads` threads [1, 4] that make every source's samples, the last first.
    ClipBaker(std::vector<std::shared_ptr<PcmSource>> sources, unsigned threads);
    /// Lets each thread finish the clip in hand, then joins it; the rest are made on first play.
    ~ClipBaker();
    ClipBaker(const ClipBaker&) = delete;
    ClipBaker& operator=(const ClipBaker&) = delete;

private:
    std::vector<std::shared_ptr<PcmSource>> sources_;
    std::atomic<int> next_;
    std::atomic<bool> stop_{false};
    std::vector<std::thread> threads_;
};

}  // namespace ob
