/*
 * Threads share one atomic countdown, so each source index goes to a single thread.
 */
#include "engine/audio/clip_baker.h"

#include <algorithm>

namespace ob {

ClipBaker::ClipBaker(std::vector<std::shared_ptr<PcmSource>> sources, unsigned threads)
    : sources_(std::move(sources)), next_(int(sources_.size())) {
    auto work = [this] {
        // With 3 sources the threads draw 2, 1 and 0; a negative draw ends a thread.
        for (int i = --next_; i >= 0 && !stop_; i = --next_) sources_[std::size_t(i)]->make();
    };
    const unsigned count = std::min<unsigned>(std::clamp(threads, 1u, 4u), unsigned(sources_.size()));
    for (unsigned t = 0; t < count; ++t) threads_.emplace_back(work);
}

ClipBaker::~ClipBaker() {
    stop_ = true;
    for (std::thread& t : threads_) t.join();
}

}  // namespace ob
