// Renders the game's icon art (an SVG from assets/art) to a square PNG of the size the
// desktop wants, the way the asset baker renders its pictures.
//   bonbon_icon <in.svg> <out.png> <size>
#include <cairo.h>
#include <librsvg/rsvg.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

// Exits with 2 for bad arguments, 1 when loading, rendering or writing fails, and 0 once the PNG
// is written.
int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s <in.svg> <out.png> <size>\n", argv[0]);
        return 2;
    }
    // Text without leading digits gives 0, which the range test then rejects along with sizes such
    // as 15 or 1025.
    const int size = std::atoi(argv[3]);
    if (size < 16 || size > 1024) {
        std::fprintf(stderr, "bonbon_icon: size %s is not in 16..1024\n", argv[3]);
        return 2;
    }
    // Must be null before each call that may fill it. A successful load leaves it null, so the
    // render call can reuse it; each failure path frees it after printing.
    GError* error = nullptr;
    std::unique_ptr<RsvgHandle, void (*)(gpointer)> handle(rsvg_handle_new_from_file(argv[1], &error),
                                                           &g_object_unref);
    if (!handle) {
        std::fprintf(stderr, "bonbon_icon: cannot load %s: %s\n", argv[1],
                     error ? error->message : "unknown error");
        if (error) g_error_free(error);
        return 1;
    }
    std::unique_ptr<cairo_surface_t, void (*)(cairo_surface_t*)> surface(
        cairo_image_surface_create(CAIRO_FORMAT_ARGB32, size, size), &cairo_surface_destroy);
    // Declared after the surface it draws on, so it is destroyed first.
    std::unique_ptr<cairo_t, void (*)(cairo_t*)> cr(cairo_create(surface.get()), &cairo_destroy);
    // The drawing is scaled to fit this box, so the SVG's own size does not decide the picture's.
    const RsvgRectangle viewport{0, 0, static_cast<double>(size), static_cast<double>(size)};
    if (!rsvg_handle_render_document(handle.get(), cr.get(), &viewport, &error)) {
        std::fprintf(stderr, "bonbon_icon: cannot render %s: %s\n", argv[1],
                     error ? error->message : "unknown error");
        if (error) g_error_free(error);
        return 1;
    }
    // Completes pending drawing before the pixels are read for the PNG, as the context is still
    // alive here.
    cairo_surface_flush(surface.get());
    if (cairo_surface_write_to_png(surface.get(), argv[2]) != CAIRO_STATUS_SUCCESS) {
        std::fprintf(stderr, "bonbon_icon: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
