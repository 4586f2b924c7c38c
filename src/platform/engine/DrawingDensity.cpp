#include "platform/engine/DrawingDensity.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
// Longer than this since the last frame, the page was stalled (a hidden tab, a debugger):
// not the drawing's cost.
constexpr double kStallMs = 250.0;
// A frame later than this many intervals missed its refresh.
constexpr double kLateIntervals = 1.5;
// Drawn frames after a step up in which going late makes it a failed one.
constexpr int kProbationFrames = 300;
// Frames on a beat of whole refreshes: within this share of it, this many of a window.
constexpr double kBeatTolerance = 0.08;
constexpr double kOnBeatShare = 0.8;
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

    const int cadence = cadenceOf(times_);
    const int lateFrames = late_;
    late_ = 0;
    times_.clear();

    // Frames held to the same slower beat after the step down as before it: the browser
    // holds them back, not the drawing (which, slower or faster, misses refreshes by how
    // many pixels it fills).
    if (cadenceBeforeLowering_ >= 0) {
        const int before = cadenceBeforeLowering_;
        cadenceBeforeLowering_ = -1;
        if (before >= 2 && cadence == before) {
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
        cadenceBeforeLowering_ = cadence;
        return true;
    }
    if (lateFrames > 0) {
        calm_ = 0;
        return false;
    }
    return calmWindow();
}

int DrawingDensity::cadenceOf(std::vector<double>& times) const {
    if (times.empty()) return 0;
    // The median: a screen being built makes a few frames much later than the rest.
    std::nth_element(times.begin(), times.begin() + long(times.size() / 2), times.end());
    const long k = std::lround(times[times.size() / 2] / frameMs_);
    if (k < 2) return 0;
    const double beat = double(k) * frameMs_;
    const auto onBeat = std::count_if(
        times.begin(), times.end(), [beat](double t) { return std::abs(t - beat) <= kBeatTolerance * beat; });
    return double(onBeat) >= kOnBeatShare * double(times.size()) ? int(k) : 0;
}

bool DrawingDensity::calmWindow() {
    if (++calm_ < calmNeeded_ || level_ == 0) return false;
    change(level_ - 1);
    sinceUp_ = 0;
    return true;
}

}  // namespace engine
