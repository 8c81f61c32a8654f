// Which display platform the program starts on, for each thing the environment may offer.
#include "Platform.h"

#include <gtest/gtest.h>

namespace zelp::test {
namespace {

TEST(ChoosePlatform, TheUsersChoiceElseWaylandWhereACompositorIsNamedElseX11) {
    struct Case {
        DisplayOffer offer;
        const char* chosen;
    };
    const Case cases[] = {
        {{"wayland", true, true}, "wayland"}, // named: always wins
        {{"xcb", true, true}, "xcb"},         // named, even on a Wayland desktop
        {{"xcb", false, true}, "xcb"},        // named, even with no X server
        {{"offscreen", false, false}, "offscreen"},
        {{"wayland;xcb", false, false}, "wayland;xcb"},
        {{"", true, true}, "wayland;xcb"}, // a Wayland desktop with its XWayland: native first
        {{"", false, true}, "wayland"},    // only Wayland
        {{"", true, false}, "xcb"},        // only X11
        {{"", false, false}, "xcb"},       // neither: X11's failure names DISPLAY
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ChoosePlatform(c.offer), c.chosen)
            << "named \"" << c.offer.named << "\" x11 " << c.offer.x11 << " wayland "
            << c.offer.wayland;
    }
}

} // namespace
} // namespace zelp::test
