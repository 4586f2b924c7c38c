/*
 * Loads an SVG through librsvg, draws it onto a cairo surface of the wanted size, then converts
 * the pixels from cairo's premultiplied form to straight RGBA. The library objects sit in owning
 * pointers with their own release functions, so the early exits by exception free them too.
 * Failure to load or draw throws with the file name and the library's reason.
 */
#include "SvgRenderer.h"

#include <cairo.h>
#include <librsvg/rsvg.h>

#include <memory>
#include <stdexcept>

Image renderSvg(const std::filesystem::path& file, int width, int height) {
    GError* error = nullptr;
    std::unique_ptr<RsvgHandle, void (*)(gpointer)> handle(rsvg_handle_new_from_file(file.c_str(), &error),
                                                           &g_object_unref);
    if (!handle) {
        // The message is copied before g_error_free, which releases the text it points to.
        std::string why = error ? error->message : "unknown error";
        if (error) g_error_free(error);
        throw std::runtime_error("cannot load " + file.string() + ": " + why);
    }
    std::unique_ptr<cairo_surface_t, void (*)(cairo_surface_t*)> surface(
        cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height), &cairo_surface_destroy);
    std::unique_ptr<cairo_t, void (*)(cairo_t*)> cr(cairo_create(surface.get()), &cairo_destroy);
    RsvgRectangle viewport{0, 0, static_cast<double>(width), static_cast<double>(height)};
    // Stretch, not letterbox: the recipe's size is the picture's size.
    double svgW = 0, svgH = 0;
    if (rsvg_handle_get_intrinsic_size_in_pixels(handle.get(), &svgW, &svgH) && svgW > 0 && svgH > 0) {
        // A 100 x 50 drawing for 256 x 256 texels is scaled by 2.56 and 5.12. The viewport must
        // then be in the drawing's own units, because the scale already applies to it. Without a
        // usable pixel size, the target size stays the viewport.
        cairo_scale(cr.get(), width / svgW, height / svgH);
        viewport = {0, 0, svgW, svgH};
    }
    if (!rsvg_handle_render_document(handle.get(), cr.get(), &viewport, &error)) {
        std::string why = error ? error->message : "unknown error";
        if (error) g_error_free(error);
        throw std::runtime_error("cannot render " + file.string() + ": " + why);
    }
    // Cairo requires a flush before its pixels are read directly.
    cairo_surface_flush(surface.get());

    // Cairo holds premultiplied native-endian ARGB; the game wants straight RGBA.
    Image image(width, height);
    const unsigned char* data = cairo_image_surface_get_data(surface.get());
    const int stride = cairo_image_surface_get_stride(surface.get());
    for (int y = 0; y < height; ++y) {
        const uint32_t* src = reinterpret_cast<const uint32_t*>(data + y * stride);
        for (int x = 0; x < width; ++x) {
            const uint32_t p = src[x];
            const uint8_t a = p >> 24;
            uint8_t* dst = image.at(x, y);
            dst[3] = a;
            // Fully transparent pixels hold no colour to recover, and the division below would be
            // by zero.
            if (a == 0) continue;
            // Undoes the premultiplication, with a / 2 added to round to nearest: a stored 64 at
            // alpha 128 gives (64 * 255 + 64) / 128 = 128. The cap keeps the result within a byte.
            dst[0] = static_cast<uint8_t>(std::min(255u, (((p >> 16) & 0xff) * 255 + a / 2) / a));
            dst[1] = static_cast<uint8_t>(std::min(255u, (((p >> 8) & 0xff) * 255 + a / 2) / a));
            dst[2] = static_cast<uint8_t>(std::min(255u, ((p & 0xff) * 255 + a / 2) / a));
        }
    }
    return image;
}
