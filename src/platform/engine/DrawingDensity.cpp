#include "platform/engine/DrawingDensity.h"

#include <algorithm>

namespace engine {

namespace {
// Longer than this since the last frame, the page was stalled (a hidden tab, a debugger):
// not the drawing's cost.
constexpr double kStallMs = 250.0;
// A frame later than this many intervals missed its refresh.
constexpr double kLateIntervals = 1.5;
// Windows after a step up in which going late makes it a failed one.
constexpr int kProbationWindows = 3;
// How much slower frames must come than those lowering did not help, to try it again.
constexpr double kNewCause = 1.5;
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
    lowest_ = int(ladder_.size()) - 1;
}

void DrawingDensity::change(int level) {
    level_ = level;
    settle_ = kSettle;
    drawn_ = late_ = calm_ = still_ = 0;
    spent_ = 0;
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
    ++drawn_;
    spent_ += sinceLastMs;
    if (late) ++late_;
    // Frames this late need not wait for the window's end.
    if (drawn_ < kWindow && late_ < kLateToLower) return false;

    const double mean = spent_ / drawn_;
    const int lateFrames = late_;
    drawn_ = late_ = 0;
    spent_ = 0;
    if (sinceUp_ >= 0 && ++sinceUp_ > kProbationWindows) sinceUp_ = -1;

    if (meanBeforeLowering_ >= 0) {
        const double before = meanBeforeLowering_;
        meanBeforeLowering_ = -1;
        if (mean > before * (1 - kGain)) {
            lowest_ = level_ - 1;
            meanWithoutGain_ = mean;
            change(level_ - 1);
            return true;
        }
    }
    if (lateFrames >= kLateToLower) {
        calm_ = 0;
        // Frames much slower than those that lowering did not help: a new cause, worth a try.
        if (meanWithoutGain_ > 0 && mean > kNewCause * meanWithoutGain_) {
            lowest_ = int(ladder_.size()) - 1;
            meanWithoutGain_ = -1;
        }
        if (level_ >= lowest_) return false;
        if (sinceUp_ >= 0) calmNeeded_ = std::min(calmNeeded_ * 2, kMaxCalmWindows);
        change(level_ + 1);
        meanBeforeLowering_ = mean;
        return true;
    }
    if (lateFrames > 1) {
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
