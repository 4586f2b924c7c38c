/*
 * Works out a display scale from 1 to 4 out of two texts, the GDK_SCALE variable first and the X
 * server's Xft.dpi setting second; text that does not parse counts as 0 and is passed over.
 */
#include "platform/engine/internal/DisplayScale.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <locale>
#include <sstream>
#include <string>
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

// The whole text as a whole number, or 0.
long parsedWhole(const char* text) {
    const std::string_view s = trimmed(text);
    long value = 0;
    // from_chars skips no leading blanks, hence the trimming; the end check turns "1.5" or "2x"
    // into 0 rather than 1 or 2.
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    return !s.empty() && ec == std::errc() && end == s.data() + s.size() ? value : 0;
}

// The whole text as a decimal number, read the same in any locale, or 0.
double parsedDecimal(const char* text) {
    std::istringstream in{std::string(trimmed(text))};
    in.imbue(std::locale::classic());
    double value = 0;
    in >> value;
    // The stream is tested before peek(), which sets failbit on a stream already at its end.
    return in && in.peek() == std::char_traits<char>::eof() ? value : 0;
}

}  // namespace

float x11ScaleFrom(const char* xftDpi, const char* gdkScale) {
    float scale = 1.0f;
    if (const long whole = parsedWhole(gdkScale); whole >= 1) {
        scale = whole > long(kMaxScale) ? kMaxScale : float(whole);
    } else if (const double dpi = parsedDecimal(xftDpi); std::isfinite(dpi) && dpi > 0) {
        // 96 dpi is scale 1, so 144 gives 1.5; 72 gives 0.75, which the clamp below raises to 1.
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
    // Reached when no display opens or X11 is not built in: only GDK_SCALE counts, else the result
    // is 1.
    return x11ScaleFrom(nullptr, gdkScale);
}

}  // namespace engine
