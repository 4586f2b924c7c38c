#include "platform/engine/DisplayScale.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string_view>

#ifdef BONBON_HAVE_X11
#include <X11/Xlib.h>
#endif

namespace engine {

namespace {

constexpr float kMaxScale = 4.0f;

std::string_view trimmed(const char* text) {
    std::string_view s = text ? text : "";
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\n')) s.remove_suffix(1);
    return s;
}

// The whole text as a number, or 0.
template <typename T>
T parsed(const char* text) {
    const std::string_view s = trimmed(text);
    T value{};
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    return !s.empty() && ec == std::errc() && end == s.data() + s.size() ? value : T{};
}

}  // namespace

float x11ScaleFrom(const char* xftDpi, const char* gdkScale) {
    float scale = 1.0f;
    if (const long whole = parsed<long>(gdkScale); whole >= 1) {
        scale = whole > long(kMaxScale) ? kMaxScale : float(whole);
    } else if (const double dpi = parsed<double>(xftDpi); std::isfinite(dpi) && dpi > 0) {
        scale = float(dpi / 96.0);
    }
    return std::clamp(scale, 1.0f, kMaxScale);
}

float x11Scale() {
    const char* gdkScale = std::getenv("GDK_SCALE");
#ifdef BONBON_HAVE_X11
    if (Display* display = XOpenDisplay(nullptr)) {
        // Xlib owns the text: read it before the display goes.
        const float scale = x11ScaleFrom(XGetDefault(display, "Xft", "dpi"), gdkScale);
        XCloseDisplay(display);
        return scale;
    }
#endif
    return x11ScaleFrom(nullptr, gdkScale);
}

}  // namespace engine
