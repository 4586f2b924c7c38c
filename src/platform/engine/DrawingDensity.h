#pragma once
// How many canvas pixels a browser page draws per CSS pixel. A device that keeps up draws at
// its own ratio; one whose frames come late (the GPU cannot fill that many pixels in time)
// draws one step lower, down to one canvas pixel per CSS pixel, rather than drop frames. It
// steps back up only after a long calm run, a longer one after each step up that failed, so it
// never swings to and fro; a step down after which the frames keep the same slower beat of
// whole refreshes is undone, and the next one waits, longer each time (the browser holds
// them back for another reason: a 30 Hz power saver).
// Only frames that drew tell lateness; a still screen on time is headroom.
#include <vector>

namespace engine {

class DrawingDensity {
public:
    // `pinned` > 0: that ratio (at most the device's), never adapted.
    explicit DrawingDensity(float deviceRatio, float pinned = 0, double frameMs = 1000.0 / 60.0);

    float ratio() const { return ladder_[level_]; }
    float deviceRatio() const { return device_; }
    bool pinned() const { return pinned_; }
    // One animation frame: the time since the one before (ms) and whether it drew. True
    // when the ratio changed: the next frame is drawn at it.
    bool frame(double sinceLastMs, bool drew);

    // The ratios tried, from the device's own down: 2, 1.5 and 1 below it.
    static std::vector<float> ladder(float deviceRatio);

    // Drawn frames judged at a time (a second at 60 Hz); late ones that step down as soon as
    // a window has them (five hitches a second show); windows in a row without a
    // late frame before the first step up (doubled after each failed one).
    static constexpr int kWindow = 60;
    static constexpr int kLateToLower = 5;
    static constexpr int kCalmWindows = 30;
    static constexpr int kMaxCalmWindows = 160;
    // Drawn frames not judged after a change (the new canvas is drawn whole).
    static constexpr int kSettle = 10;
    // Drawn frames after a step down that did not help before another is tried (doubled after
    // each one that did not help either).
    static constexpr int kHoldFrames = 600;
    static constexpr int kMaxHoldFrames = 9600;

private:
    void change(int level);
    // One more window without late frames; true when that steps up.
    bool calmWindow();
    // The refreshes a frame most of the window's frames took, when they keep to such a
    // beat of two or more (a browser giving 30 or 20 frames a second); else 0.
    int cadenceOf(std::vector<double>& times) const;

    std::vector<float> ladder_;
    float device_;
    bool pinned_ = false;
    double frameMs_;
    int level_ = 0;
    int settle_ = 0;
    std::vector<double> times_;  // of this window's drawn frames (ms)
    int late_ = 0;
    int still_ = 0;  // on-time frames that drew nothing, since the last window of them
    int calm_ = 0;
    int calmNeeded_ = kCalmWindows;
    // Drawn frames since the last step up; going late this soon makes it a failure.
    int sinceUp_ = -1;
    // The beat of the window that stepped down; -1: no step down to judge.
    int cadenceBeforeLowering_ = -1;
    // Drawn frames before a step down may be tried again, after one that did not help.
    int hold_ = 0;
    int holdNeeded_ = kHoldFrames;
};

}  // namespace engine
