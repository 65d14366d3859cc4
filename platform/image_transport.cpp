// The screen's size, from a short X connection of its own before Qt opens its one.
#include "platform/image_transport.h"

#include <cstdlib>
#include <xcb/xcb.h>

bool SharedMemoryPays(long width, long height) {
    return width > 0 && height > 0 && width * height > LargeScreenPixels;
}

void ChooseImageTransport() {
    if (std::getenv("QT_XCB_NO_MITSHM")) return; // the user's own choice
    bool shared = false;
    const char* display = std::getenv("DISPLAY");
    if (display && *display) {
        int number = 0;
        xcb_connection_t* connection = xcb_connect(nullptr, &number);
        if (connection && !xcb_connection_has_error(connection)) {
            const xcb_setup_t* setup = xcb_get_setup(connection);
            xcb_screen_iterator_t screen = xcb_setup_roots_iterator(setup);
            for (int i = 0; screen.rem > 0 && i < number; ++i) xcb_screen_next(&screen);
            if (screen.rem > 0 && screen.data)
                shared = SharedMemoryPays(screen.data->width_in_pixels, screen.data->height_in_pixels);
        }
        if (connection) xcb_disconnect(connection); // also frees a connection that failed
    }
    if (!shared) setenv("QT_XCB_NO_MITSHM", "1", 0);
}
