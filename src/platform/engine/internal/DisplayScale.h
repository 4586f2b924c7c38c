#pragma once
// The scale of an X11 screen. SDL reports none there (a window's points are its pixels), but
// the desktop says it in the Xft.dpi X resource (96 is 1) or in GDK_SCALE, as GTK reads it.

namespace engine {

// GDK_SCALE when it is a whole number of at least 1, else Xft.dpi / 96 when it is a positive
// number, else 1; kept within 1 to 4. Either text may be null.
float x11ScaleFrom(const char* xftDpi, const char* gdkScale);

// x11ScaleFrom of the X server's Xft.dpi (read through libX11) and the environment's
// GDK_SCALE; GDK_SCALE alone when the display cannot be opened or libX11 is not built in.
float x11Scale();

}  // namespace engine
