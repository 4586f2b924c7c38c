// The single-property interval actions: move, scale, rotate, jump, fade, tint, spline,
// delay. Each reads its start value from the target in startWithTarget and sets the exact
// end value at t = 1.
#include <algorithm>
#include <cmath>

#include "platform/engine/Actions.h"
#include "platform/engine/Node.h"

namespace engine {

namespace {

// At t = 1 the end value is returned as it is, because a + (b - a) can round: from 1e8 to 1 the
// difference rounds to -1e8 and the sum would be 0.
float lerp(float a, float b, float t) { return t == 1.0f ? b : a + (b - a) * t; }
Vec2 lerp(Vec2 a, Vec2 b, float t) { return t == 1.0f ? b : a + (b - a) * t; }

// Rounds to the nearest step, so 0 to 255 at t = 0.5 gives 128. The clamp matters when t leaves
// [0, 1]: at t = 1.2 the value would be 306, which the cast to a byte cannot represent.
uint8_t lerpByte(uint8_t a, uint8_t b, float t) {
    float v = std::round(lerp(static_cast<float>(a), static_cast<float>(b), t));
    return static_cast<uint8_t>(std::clamp(v, 0.0f, 255.0f));
}

// Gives a fresh copy the tag of its source, since the create functions take none. Copies are built
// from the settings alone; start values are not carried over and are read when the copy itself is
// started.
template <class T>
std::shared_ptr<T> withTag(std::shared_ptr<T> copy, int tag) {
    copy->setTag(tag);
    return copy;
}

}  // namespace

// --- MoveTo / MoveBy ------------------------------------------------------------------

std::shared_ptr<MoveTo> MoveTo::create(float duration, Vec2 to) {
    auto a = std::make_shared<MoveTo>();
    a->initWithDuration(duration);
    a->to_ = to;
    return a;
}
void MoveTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Read at the start and not in create, so the move begins wherever the node is by then.
    // Without a target the value is unused, as update does nothing.
    from_ = target ? target->getPosition() : Vec2();
}
void MoveTo::update(float t) {
    if (target_) target_->setPosition(lerp(from_, to_, t));
}
ActionPtr MoveTo::clone() const { return withTag(create(duration_, to_), tag_); }

std::shared_ptr<MoveBy> MoveBy::create(float duration, Vec2 delta) {
    auto a = std::make_shared<MoveBy>();
    a->initWithDuration(duration);
    a->delta_ = delta;
    return a;
}
void MoveBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    start_ = target ? target->getPosition() : Vec2();
}
// Computed from the stored start each time instead of adding steps, so no rounding error builds
// up. It also means that a position set by others during the action is overwritten at the next
// update.
void MoveBy::update(float t) {
    if (target_) target_->setPosition(start_ + delta_ * t);
}
ActionPtr MoveBy::clone() const { return withTag(create(duration_, delta_), tag_); }
// Undoes the offset, not the position: the copy reads its own start, so it returns to the old
// place only if the node has not moved in between.
ActionPtr MoveBy::reverse() const { return withTag(create(duration_, -delta_), tag_); }

// --- ScaleTo / ScaleBy ----------------------------------------------------------------

std::shared_ptr<ScaleTo> ScaleTo::create(float duration, float s) { return create(duration, s, s); }
std::shared_ptr<ScaleTo> ScaleTo::create(float duration, float sx, float sy) {
    auto a = std::make_shared<ScaleTo>();
    a->initWithDuration(duration);
    a->toX_ = sx;
    a->toY_ = sy;
    return a;
}
void ScaleTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (!target) return;
    fromX_ = target->getScaleX();
    fromY_ = target->getScaleY();
}
void ScaleTo::update(float t) {
    if (target_) target_->setScale(lerp(fromX_, toX_, t), lerp(fromY_, toY_, t));
}
ActionPtr ScaleTo::clone() const { return withTag(create(duration_, toX_, toY_), tag_); }

std::shared_ptr<ScaleBy> ScaleBy::create(float duration, float s) {
    auto a = std::make_shared<ScaleBy>();
    a->initWithDuration(duration);
    a->by_ = s;
    return a;
}
// The factor applies to the scale found here, separately for x and y, so a node scaled unevenly
// keeps its proportions.
void ScaleBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (!target) return;
    fromX_ = target->getScaleX();
    fromY_ = target->getScaleY();
}
// From scale 2 with a factor of 3 the end is 6, and t = 0.5 gives 4: the scale grows linearly, not
// by equal ratios.
void ScaleBy::update(float t) {
    if (target_) target_->setScale(lerp(fromX_, fromX_ * by_, t), lerp(fromY_, fromY_ * by_, t));
}
ActionPtr ScaleBy::clone() const { return withTag(create(duration_, by_), tag_); }
// The inverse factor undoes the change: 2 times 4 is 8, and 8 times 0.25 is 2 again. A factor of 0
// has no inverse, so 0 is used to avoid the division.
ActionPtr ScaleBy::reverse() const { return withTag(create(duration_, by_ != 0 ? 1.0f / by_ : 0.0f), tag_); }

// --- RotateTo / RotateBy --------------------------------------------------------------

std::shared_ptr<RotateTo> RotateTo::create(float duration, float degrees) {
    auto a = std::make_shared<RotateTo>();
    a->initWithDuration(duration);
    a->to_ = degrees;
    return a;
}
void RotateTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    from_ = target ? target->getRotation() : 0.0f;
    // Shortest way round: the turn lies in [-180, 180].
    diff_ = std::fmod(to_ - from_, 360.0f);
    // fmod keeps the sign and leaves less than a full turn, so one correction is enough. From 350
    // to 10 the difference is -340, which becomes 20: the node turns on to 370 and then gets the
    // equal angle 10.
    if (diff_ > 180.0f) diff_ -= 360.0f;
    if (diff_ < -180.0f) diff_ += 360.0f;
}
void RotateTo::update(float t) {
    // The end is the asked angle itself; it differs from from_ + diff_ by whole turns only.
    if (target_) target_->setRotation(t == 1.0f ? to_ : from_ + diff_ * t);
}
ActionPtr RotateTo::clone() const { return withTag(create(duration_, to_), tag_); }

std::shared_ptr<RotateBy> RotateBy::create(float duration, float degrees) {
    auto a = std::make_shared<RotateBy>();
    a->initWithDuration(duration);
    a->by_ = degrees;
    return a;
}
void RotateBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    from_ = target ? target->getRotation() : 0.0f;
}
// The angle is not reduced to the shortest way, so 720 makes two full turns.
void RotateBy::update(float t) {
    if (target_) target_->setRotation(from_ + by_ * t);
}
ActionPtr RotateBy::clone() const { return withTag(create(duration_, by_), tag_); }
ActionPtr RotateBy::reverse() const { return withTag(create(duration_, -by_), tag_); }

// --- JumpTo ---------------------------------------------------------------------------

std::shared_ptr<JumpTo> JumpTo::create(float duration, Vec2 to, float height, int jumps) {
    auto a = std::make_shared<JumpTo>();
    a->initWithDuration(duration);
    a->to_ = to;
    a->height_ = height;
    // At least one jump; with 0 the fraction in update would stay 0 and the node would slide along
    // a straight line.
    a->jumps_ = std::max(1, jumps);
    return a;
}
void JumpTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    from_ = target ? target->getPosition() : Vec2();
}
void JumpTo::update(float t) {
    if (!target_) return;
    if (t == 1.0f) {
        target_->setPosition(to_);
        return;
    }
    // The fraction is the progress within the current jump. With 2 jumps, t = 0.25 gives 0.5, the
    // top of the first arc, and t = 0.5 gives 0, the landing between them.
    float frac = std::fmod(t * static_cast<float>(jumps_), 1.0f);
    // fmod is negative for a negative t, which would put the arc below the path; -0.1 becomes 0.9.
    if (frac < 0) frac += 1.0f;
    // A parabola that is 0 at both ends; the factor 4 makes its peak exactly height_, since 0.5 *
    // 0.5 * 4 = 1.
    float y = height_ * 4.0f * frac * (1.0f - frac);
    target_->setPosition(lerp(from_, to_, t) + Vec2(0, y));
}
ActionPtr JumpTo::clone() const { return withTag(create(duration_, to_, height_, jumps_), tag_); }

// --- FadeTo / FadeOut / FadeIn --------------------------------------------------------

std::shared_ptr<FadeTo> FadeTo::create(float duration, uint8_t opacity) {
    auto a = std::make_shared<FadeTo>();
    a->initWithDuration(duration);
    a->to_ = opacity;
    return a;
}
void FadeTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    from_ = target ? target->getOpacity() : uint8_t{255};
}
void FadeTo::update(float t) {
    if (target_) target_->setOpacity(lerpByte(from_, to_, t));
}
ActionPtr FadeTo::clone() const { return withTag(create(duration_, to_), tag_); }

std::shared_ptr<FadeOut> FadeOut::create(float duration) {
    auto a = std::make_shared<FadeOut>();
    a->initWithDuration(duration);
    a->to_ = 0;
    return a;
}
ActionPtr FadeOut::clone() const { return withTag(create(duration_), tag_); }
// The reverse heads for full opacity, not for the value before the fade: a node that was at 100
// ends at 255.
ActionPtr FadeOut::reverse() const { return withTag(FadeIn::create(duration_), tag_); }

std::shared_ptr<FadeIn> FadeIn::create(float duration) {
    auto a = std::make_shared<FadeIn>();
    a->initWithDuration(duration);
    a->to_ = 255;
    return a;
}
ActionPtr FadeIn::clone() const { return withTag(create(duration_), tag_); }
ActionPtr FadeIn::reverse() const { return withTag(FadeOut::create(duration_), tag_); }

// --- TintTo ---------------------------------------------------------------------------

std::shared_ptr<TintTo> TintTo::create(float duration, Color3B to) {
    auto a = std::make_shared<TintTo>();
    a->initWithDuration(duration);
    a->to_ = to;
    return a;
}
void TintTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    from_ = target ? target->getColor() : Color3B::white();
}
// Each channel is blended on its own; 200 to 100 at t = 0.25 gives 175.
void TintTo::update(float t) {
    if (!target_) return;
    target_->setColor(
        {lerpByte(from_.r, to_.r, t), lerpByte(from_.g, to_.g, t), lerpByte(from_.b, to_.b, t)});
}
ActionPtr TintTo::clone() const { return withTag(create(duration_, to_), tag_); }

// --- CardinalSplineTo -----------------------------------------------------------------

std::shared_ptr<CardinalSplineTo> CardinalSplineTo::create(float duration, std::vector<Vec2> points,
                                                           float tension) {
    auto a = std::make_shared<CardinalSplineTo>();
    a->initWithDuration(duration);
    a->points_ = std::move(points);
    a->tension_ = tension;
    return a;
}

// Point on the curve through all the given points, for t from 0 to 1. Values outside that range
// stop at the ends, so an eased t cannot run past the path.
Vec2 CardinalSplineTo::pointAt(const std::vector<Vec2>& points, float tension, float t) {
    if (points.empty()) return {};
    const size_t n = points.size();
    // A single point must leave here, because n - 2 below would wrap around.
    if (n == 1 || t <= 0.0f) return points.front();
    if (t >= 1.0f) return points.back();
    // Equal time per segment; the ends are repeated so the first and last segments have
    // tangents too.
    const float segments = static_cast<float>(n - 1);
    const float pos = t * segments;
    // With 4 points, t = 0.5 gives pos 1.5: segment 1, halfway along. The limit guards against pos
    // rounding up to n - 1 just before t = 1, where seg + 1 would be past the end.
    const size_t seg = std::min(n - 2, static_cast<size_t>(pos));
    const float u = pos - static_cast<float>(seg);
    const Vec2 p0 = points[seg == 0 ? 0 : seg - 1];
    const Vec2 p1 = points[seg];
    const Vec2 p2 = points[seg + 1];
    const Vec2 p3 = points[std::min(n - 1, seg + 2)];
    // Tension 0 gives half the distance between a point's neighbours as its tangent; tension 1
    // gives no tangent, and the path becomes straight lines.
    const float s = 0.5f * (1.0f - tension);
    const Vec2 m1 = (p2 - p0) * s;
    const Vec2 m2 = (p3 - p1) * s;
    const float u2 = u * u, u3 = u2 * u;
    // Cubic Hermite weights: at u = 0 only p1 counts and at u = 1 only p2, so segments meet at the
    // points. At u = 0.5 they are 0.5, 0.125, 0.5 and -0.125.
    const float h00 = 2 * u3 - 3 * u2 + 1;
    const float h10 = u3 - 2 * u2 + u;
    const float h01 = -2 * u3 + 3 * u2;
    const float h11 = u3 - u2;
    return p1 * h00 + m1 * h10 + p2 * h01 + m2 * h11;
}

// The node's own position is not read: the points are absolute, so the node jumps to the first one
// at t = 0.
void CardinalSplineTo::startWithTarget(Node* target) { ActionInterval::startWithTarget(target); }
void CardinalSplineTo::update(float t) {
    // Without points pointAt returns the origin, and the node would be moved there; it is left
    // alone instead.
    if (target_ && !points_.empty()) target_->setPosition(pointAt(points_, tension_, t));
}
ActionPtr CardinalSplineTo::clone() const { return withTag(create(duration_, points_, tension_), tag_); }
ActionPtr CardinalSplineTo::reverse() const {
    std::vector<Vec2> back(points_.rbegin(), points_.rend());
    return withTag(create(duration_, std::move(back), tension_), tag_);
}

// --- DelayTime ------------------------------------------------------------------------

std::shared_ptr<DelayTime> DelayTime::create(float duration) {
    auto a = std::make_shared<DelayTime>();
    a->initWithDuration(duration);
    return a;
}
ActionPtr DelayTime::clone() const { return withTag(create(duration_), tag_); }
// Waiting is the same in both directions.
ActionPtr DelayTime::reverse() const { return clone(); }

}  // namespace engine
