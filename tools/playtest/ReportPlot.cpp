#include "ReportPlot.h"

#include <cairo.h>

#include <algorithm>
#include <memory>

#include "platform/engine/Log.h"

namespace playbot {

namespace {

constexpr int kWidth = 1400, kHeight = 600;
constexpr double kLeft = 60, kRight = 20, kTop = 40, kBottom = 50;
constexpr int kLevelsAWorld = 48;

struct Colour {
    double r, g, b;
};
// By persona: greedy, casual, thinker, random.
constexpr Colour kColours[kPolicyCount] = {
    {0.15, 0.35, 0.8}, {0.85, 0.3, 0.1}, {0.1, 0.6, 0.25}, {0.55, 0.25, 0.7}};
constexpr double kNoRescueDash[] = {5, 3};

struct SurfaceFree {
    void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
};
struct ContextFree {
    void operator()(cairo_t* c) const { cairo_destroy(c); }
};

}  // namespace

bool drawPlot(const std::vector<LevelSummary>& levels, const std::string& path, std::string* error) {
    std::unique_ptr<cairo_surface_t, SurfaceFree> surface(
        cairo_image_surface_create(CAIRO_FORMAT_RGB24, kWidth, kHeight));
    std::unique_ptr<cairo_t, ContextFree> owner(cairo_create(surface.get()));
    cairo_t* cr = owner.get();
    int highest = 1;
    for (const LevelSummary& s : levels) highest = std::max(highest, s.level);
    const double plotW = kWidth - kLeft - kRight, plotH = kHeight - kTop - kBottom;
    auto x = [&](double level) { return kLeft + plotW * (level - 0.5) / highest; };
    auto y = [&](double share) { return kTop + plotH * (1 - share); };

    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    cairo_select_font_face(cr, "sans-serif", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, 12);

    // Grid every 10 %, the 15 % and 95 % marks of the curve, world borders.
    cairo_set_line_width(cr, 1);
    for (int p = 0; p <= 100; p += 10) {
        cairo_set_source_rgb(cr, 0.88, 0.88, 0.88);
        cairo_move_to(cr, kLeft, y(p / 100.0));
        cairo_line_to(cr, kLeft + plotW, y(p / 100.0));
        cairo_stroke(cr);
        cairo_set_source_rgb(cr, 0.3, 0.3, 0.3);
        cairo_move_to(cr, 8, y(p / 100.0) + 4);
        cairo_show_text(cr, engine::format("%d %%", p).c_str());
    }
    const double dash[] = {4, 4};
    cairo_set_dash(cr, dash, 2, 0);
    cairo_set_source_rgb(cr, 0.5, 0.5, 0.5);
    for (double mark : {0.15, 0.95}) {
        cairo_move_to(cr, kLeft, y(mark));
        cairo_line_to(cr, kLeft + plotW, y(mark));
        cairo_stroke(cr);
    }
    cairo_set_dash(cr, nullptr, 0, 0);
    for (int border = kLevelsAWorld; border < highest; border += kLevelsAWorld) {
        cairo_set_source_rgb(cr, 0.4, 0.4, 0.4);
        cairo_move_to(cr, x(border + 0.5), kTop);
        cairo_line_to(cr, x(border + 0.5), kTop + plotH);
        cairo_stroke(cr);
    }
    const int step = highest > 60 ? 12 : highest > 24 ? 4 : 1;
    cairo_set_source_rgb(cr, 0.3, 0.3, 0.3);
    for (int level = 1; level <= highest; ++level) {
        if (level != 1 && level % step != 0) continue;
        cairo_move_to(cr, x(level) - 6, kTop + plotH + 16);
        cairo_show_text(cr, std::to_string(level).c_str());
    }
    cairo_move_to(cr, kLeft + plotW / 2 - 30, kHeight - 12);
    cairo_show_text(cr, "level");

    bool withRescue = false;
    for (const LevelSummary& s : levels) withRescue = withRescue || s.rescue;
    int legend = 0;
    for (Policy policy : kAllPolicies) {
        const Colour c = kColours[static_cast<int>(policy)];
        bool drawn = false;
        for (bool rescue : {true, false}) {
            std::vector<const LevelSummary*> line;
            for (const LevelSummary& s : levels)
                if (s.policy == policy && s.rescue == rescue) line.push_back(&s);
            if (line.empty()) continue;
            drawn = true;
            // Interval bars for the main setting (the rescue when it was played), side by side.
            if (rescue == withRescue) {
                cairo_set_source_rgba(cr, c.r, c.g, c.b, 0.3);
                cairo_set_line_width(cr, 2);
                const double shift = 1.5 * static_cast<int>(policy) - 2.25;
                for (const LevelSummary* s : line) {
                    cairo_move_to(cr, x(s->level) + shift, y(s->winLow));
                    cairo_line_to(cr, x(s->level) + shift, y(s->winHigh));
                    cairo_stroke(cr);
                }
            }
            cairo_set_source_rgb(cr, c.r, c.g, c.b);
            cairo_set_line_width(cr, rescue ? 2 : 1.2);
            if (!rescue) cairo_set_dash(cr, kNoRescueDash, 2, 0);
            for (size_t i = 0; i < line.size(); ++i) {
                if (i == 0 || line[i]->level != line[i - 1]->level + 1)
                    cairo_move_to(cr, x(line[i]->level), y(line[i]->winRate));
                else
                    cairo_line_to(cr, x(line[i]->level), y(line[i]->winRate));
            }
            cairo_stroke(cr);
            cairo_set_dash(cr, nullptr, 0, 0);
        }
        if (!drawn) continue;
        const double lx = kLeft + 10 + 180 * legend++;
        cairo_set_source_rgb(cr, c.r, c.g, c.b);
        cairo_set_line_width(cr, 2);
        cairo_move_to(cr, lx, 18);
        cairo_line_to(cr, lx + 24, 18);
        cairo_stroke(cr);
        cairo_set_source_rgb(cr, 0.1, 0.1, 0.1);
        cairo_move_to(cr, lx + 30, 22);
        cairo_show_text(cr, policyName(policy));
    }
    cairo_set_source_rgb(cr, 0.1, 0.1, 0.1);
    cairo_move_to(cr, kLeft + 10 + 180 * legend, 22);
    cairo_show_text(cr, "win rate, 95 % interval; solid: with the rescue, dashed: without");

    cairo_surface_flush(surface.get());
    const cairo_status_t status = cairo_surface_write_to_png(surface.get(), path.c_str());
    if (status != CAIRO_STATUS_SUCCESS) {
        if (error) *error = cairo_status_to_string(status);
        return false;
    }
    return true;
}

}  // namespace playbot
