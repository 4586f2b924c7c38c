#include "platform/engine/DrawingDensity.h"

#include <algorithm>

namespace engine {

namespace {
// Longer than this since the last frame, the page was stalled (a hidden tab, a debugger):
// not the drawing's cost.
constexpr double kStallMs = 250.0;
// A frame later than this many intervals missed its refresh.
constexpr double kLateIntervals = 1.5;
// Drawn frames after a step up in which going late makes it a failed one.
constexpr int kProbationFrames = 300;
}  // namespace

std::vector<float> DrawingDensity::ladder(float deviceRatio) {
    if (!(deviceRatio > 0)) deviceRatio = 1;
    std::vector<float> out{deviceRatio};
    // A step must be worth a new canvas: 2.05 does not step to 2.
    for (float r : {2.0f, 1.5f, 1.0f})
        if (r < deviceRatio - 0.05f) out.push_back(r);
    return out;
}

DrawingDensity::DrawingDensity(float deviceRatio, float pinned, double frameMs)
    : ladder_(ladder(deviceRatio)), device_(ladder_.front()), frameMs_(frameMs) {
    if (pinned > 0) {
        pinned_ = true;
        ladder_ = {std::clamp(pinned, std::min(1.0f, ladder_.front()), ladder_.front())};
    }
}

void DrawingDensity::change(int level) {
    level_ = level;
    settle_ = kSettle;
    late_ = calm_ = still_ = 0;
    times_.clear();
    sinceUp_ = -1;
}

bool DrawingDensity::frame(double sinceLastMs, bool drew) {
    if (pinned_ || ladder_.size() < 2) return false;
    if (!(sinceLastMs > 0) || sinceLastMs > kStallMs) return false;
    const bool late = sinceLastMs > kLateIntervals * frameMs_;
    if (!drew) {
        // A still screen on time is headroom too (else a still title would never step up);
        // a late one says nothing of the drawing.
        if (late) return false;
        if (++still_ < kWindow) return false;
        still_ = 0;
        return calmWindow();
    }
    if (settle_ > 0) {
        --settle_;
        return false;
    }
    if (sinceUp_ >= 0 && ++sinceUp_ > kProbationFrames) sinceUp_ = -1;
    if (hold_ > 0) --hold_;
    times_.push_back(sinceLastMs);
    if (late) ++late_;
    // Frames this late need not wait for the window's end.
    if (int(times_.size()) < kWindow && late_ < kLateToLower) return false;

    // The median: a screen being built (its pictures decoded) makes a few frames late
    // whatever the density.
    std::nth_element(times_.begin(), times_.begin() + times_.size() / 2, times_.end());
    const double typical = times_[times_.size() / 2];
    const double lateShare = double(late_) / double(times_.size());
    const int lateFrames = late_;
    late_ = 0;
    times_.clear();

    if (typicalBeforeLowering_ >= 0) {
        const double before = typicalBeforeLowering_;
        typicalBeforeLowering_ = -1;
        // Faster frames, or as fast but fewer of them late.
        const bool gain = typical <= before * (1 - kGain) || lateShare <= lateShareBeforeLowering_ / 2;
        if (!gain) {
            hold_ = holdNeeded_;
            holdNeeded_ = std::min(holdNeeded_ * 2, kMaxHoldFrames);
            change(level_ - 1);
            return true;
        }
    }
    if (lateFrames >= kLateToLower) {
        calm_ = 0;
        if (hold_ > 0 || level_ + 1 >= int(ladder_.size())) return false;
        if (sinceUp_ >= 0) calmNeeded_ = std::min(calmNeeded_ * 2, kMaxCalmWindows);
        change(level_ + 1);
        typicalBeforeLowering_ = typical;
        lateShareBeforeLowering_ = lateShare;
        return true;
    }
    if (lateFrames > 0) {
        calm_ = 0;
        return false;
    }
    return calmWindow();
}

bool DrawingDensity::calmWindow() {
    if (++calm_ < calmNeeded_ || level_ == 0) return false;
    change(level_ - 1);
    sinceUp_ = 0;
    return true;
}

}  // namespace engine
