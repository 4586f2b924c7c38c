#include <gtest/gtest.h>

#include "platform/engine/Application.h"
#include "platform/engine/internal/DisplayScale.h"

namespace {

TEST(DisplayScaleTest, X11ScaleFromXftDpiAndGdkScale) {
    const struct {
        const char* xftDpi;
        const char* gdkScale;
        float scale;
    } cases[] = {
        {nullptr, nullptr, 1.0f},   // neither set
        {"96", nullptr, 1.0f},      // the X default
        {"192", nullptr, 2.0f},     // a 200 % desktop
        {"144", nullptr, 1.5f},     // fractional desktops say it in Xft.dpi only
        {"120.0", nullptr, 1.25f},  // xrdb keeps what it was given
        {" 192\n", nullptr, 2.0f},  // spaces around it
        {"72", nullptr, 1.0f},      // never smaller than the design
        {"9600", nullptr, 4.0f},    // nor absurdly large
        {"0", nullptr, 1.0f},       // nonsense counts as unset
        {"-192", nullptr, 1.0f},
        {"192dpi", nullptr, 1.0f},
        {"", nullptr, 1.0f},
        {"nan", nullptr, 1.0f},
        {"inf", nullptr, 1.0f},
        {"96", "2", 2.0f},  // GDK_SCALE wins, as in GTK
        {"192", "1", 1.0f},
        {nullptr, "3", 3.0f},
        {"144", "1.5", 1.5f},  // not a whole number: GDK_SCALE is ignored
        {"144", "0", 1.5f},
        {"144", "two", 1.5f},
        {"144", "", 1.5f},
        {nullptr, "12", 4.0f},
        {nullptr, "99999999999999999999", 1.0f},  // overflows: ignored
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "Xft.dpi=" << (c.xftDpi ? c.xftDpi : "(unset)")
                                        << " GDK_SCALE=" << (c.gdkScale ? c.gdkScale : "(unset)"));
        EXPECT_FLOAT_EQ(engine::x11ScaleFrom(c.xftDpi, c.gdkScale), c.scale);
    }
}

TEST(DisplayScaleTest, TheScaleSizesTheFirstWindowOnlyWhenTheScreenIsUnknown) {
    using engine::Size;
    // A known screen is fitted as it is: X11 gives it in pixels already.
    EXPECT_EQ(engine::firstWindowSize(Size(3840, 2120), Size(480, 800), 2.0f), Size(1145, 1908));
    EXPECT_EQ(engine::firstWindowSize(Size(0, 0), Size(480, 800), 2.0f), Size(960, 1600));
    EXPECT_EQ(engine::firstWindowSize(Size(0, 0), Size(480, 800), 1.25f), Size(600, 1000));
    EXPECT_EQ(engine::firstWindowSize(Size(0, 0), Size(480, 800), 1.0f), Size(480, 800));
}

}  // namespace
