/*
 * Draws the level summaries as one PNG: a stack of panels, one for each persona that has figures,
 * then one per world for the casual player's climbs and reliefs. The heights are worked out first,
 * since the image size is fixed when the surface is made. Each panel builds its own mapping from
 * win rate to pixels and hands it, or the numbers behind it, to the helpers. All of them draw
 * through one cairo context whose colour, line width, dash and font size persist between calls, so
 * a changed dash or font size is put back after use.
 */
#include "ReportPlot.h"

#include <cairo.h>

#include <algorithm>
#include <map>
#include <memory>

#include "board/ProgressRecord.h"
#include "platform/engine/Log.h"

namespace playbot {

namespace {

constexpr int kWidth = 1400, kPanelHeight = 230;
constexpr double kLeft = 60, kRight = 20, kTop = 40, kGap = 30, kBottom = 50;
constexpr int kLevelsAWorld = ProgressRecord::kLevelsPerWorld;
// The saw-tooth panel: the curve check's climbs and reliefs of the casual player.
constexpr int kGentleLevels = 8;
constexpr double kRelief = 0.15;
constexpr double kMarker = 4;
constexpr double kWorldTitle = 24, kWorldPlotHeight = 150;
// Has to hold the title, the plot and the level numbers: 24 + 150 leaves 26 pixels below the plot,
// and the numbers' baseline is 14 below it.
constexpr int kWorldPanelHeight = 200;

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

// Grid every 20 %, the 15 % and 95 % marks of the curve.
void grid(cairo_t* cr, double top, double plotH, double plotW) {
    // Cairo's y grows downwards, hence 1 - share: in a persona panel with top 40 and plotH 200, a
    // share of 0.15 lands at 40 + 170 = 210.
    auto y = [&](double share) { return top + plotH * (1 - share); };
    cairo_set_line_width(cr, 1);
    for (int p = 0; p <= 100; p += 20) {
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
    // Back to solid, or the curves drawn after the grid would be dashed too.
    cairo_set_dash(cr, nullptr, 0, 0);
}

// `pointing` is 1 for a triangle with its tip up, -1 for tip down and 0 for a cross. It multiplies
// the y offsets, so 1 puts the base at cy + 4 and the tip at cy - 4. The caller sets the colour.
void marker(cairo_t* cr, double cx, double cy, int pointing) {
    if (pointing == 0) {
        cairo_move_to(cr, cx - kMarker, cy - kMarker);
        cairo_line_to(cr, cx + kMarker, cy + kMarker);
        cairo_move_to(cr, cx + kMarker, cy - kMarker);
        cairo_line_to(cr, cx - kMarker, cy + kMarker);
        cairo_set_line_width(cr, 2);
        cairo_stroke(cr);
        return;
    }
    cairo_move_to(cr, cx - kMarker, cy + pointing * kMarker);
    cairo_line_to(cr, cx + kMarker, cy + pointing * kMarker);
    cairo_line_to(cr, cx, cy - pointing * kMarker);
    cairo_close_path(cr);
    cairo_fill(cr);
}

// The casual player's win rate, each level marked against the one before as the curve check
// reads it: a step of a climb (won less often), a relief (15 points or more above), or
// neither; each climb is shaded from its first level to its last.
template <typename X, typename Y>
void drawSawTooth(cairo_t* cr, const std::vector<LevelSummary>& levels, bool rescue, int first, const X& x,
                  const Y& y) {
    // Rates of this world's levels in ascending order, which the joined line below relies on.
    // Levels without runs are left out, so their default rate of 0 is not taken for a steep fall.
    std::map<int, double> win;
    for (const LevelSummary& s : levels)
        if (s.policy == Policy::Casual && s.rescue == rescue && s.runs > 0 && s.level >= first &&
            s.level < first + kLevelsAWorld)
            win[s.level] = s.winRate;
    if (win.empty()) return;
    const double top = y(1), bottom = y(0);
    auto known = [&](int level) { return win.count(level) > 0; };
    // Climbs: runs of levels each won less often than the one before.
    for (const auto& [level, rate] : win) {
        // A level is judged against its predecessor only past the gentle levels, not at a world's
        // first level, and when the predecessor has a rate. The known() test has to come before
        // win[level - 1]: operator[] would insert a missing level with rate 0 into the map being
        // walked. The marker loop below uses the same condition and the two must stay alike.
        if (level <= kGentleLevels || (level - 1) % kLevelsAWorld == 0 || !known(level - 1)) continue;
        if (rate >= win[level - 1]) continue;
        cairo_set_source_rgba(cr, 0.85, 0.3, 0.1, 0.12);
        // The band reaches from the previous level to this one, so a longer climb is shaded piece
        // by piece: rates 0.8, 0.6, 0.5 give two bands that touch at the middle level.
        cairo_rectangle(cr, x(level - 1), top, x(level) - x(level - 1), bottom - top);
        cairo_fill(cr);
    }
    cairo_set_source_rgb(cr, 0.85, 0.3, 0.1);
    cairo_set_line_width(cr, 2);
    for (auto it = win.begin(); it != win.end(); ++it) {
        // A missing level breaks the line instead of being bridged.
        const bool joined = it != win.begin() && std::prev(it)->first == it->first - 1;
        (joined ? cairo_line_to : cairo_move_to)(cr, x(it->first), y(it->second));
    }
    cairo_stroke(cr);
    for (const auto& [level, rate] : win) {
        if (level <= kGentleLevels || (level - 1) % kLevelsAWorld == 0 || !known(level - 1)) continue;
        // After a rate of 0.50, 0.40 is a climb step, 0.70 a relief, and 0.55 neither. An equal
        // rate also counts as neither.
        const double before = win[level - 1];
        if (rate < before) {
            cairo_set_source_rgb(cr, 0.85, 0.3, 0.1);
            marker(cr, x(level), y(rate), -1);
        } else if (rate - before >= kRelief) {
            cairo_set_source_rgb(cr, 0.1, 0.6, 0.25);
            marker(cr, x(level), y(rate), 1);
        } else {
            cairo_set_source_rgb(cr, 0.8, 0.0, 0.0);
            marker(cr, x(level), y(rate), 0);
        }
    }
}

}  // namespace

bool drawPlot(const std::vector<LevelSummary>& levels, const std::string& path, std::string* error) {
    std::vector<Policy> personas;
    for (Policy p : kAllPolicies)
        if (std::any_of(levels.begin(), levels.end(), [p](const LevelSummary& s) { return s.policy == p; }))
            personas.push_back(p);
    // With no summaries there is still one panel, showing just the grid.
    const int panels = std::max<int>(1, static_cast<int>(personas.size()));
    const double plotH = kPanelHeight - kGap;
    // Starts at 1 so that x() below has no division by zero when there are no levels.
    int highest = 1;
    for (const LevelSummary& s : levels) highest = std::max(highest, s.level);
    // Below the personas, a panel a world of the casual player's saw-tooth.
    const bool sawTooth = std::find(personas.begin(), personas.end(), Policy::Casual) != personas.end();
    // Rounded up, so a world that has been started gets a whole panel.
    const int worlds = sawTooth ? (highest + kLevelsAWorld - 1) / kLevelsAWorld : 0;
    // The last persona panel's gap gives way to the bottom margin: two personas make 40 + 460 + 50
    // - 30 = 520 pixels.
    const int personaHeight = static_cast<int>(kTop + panels * kPanelHeight + kBottom - kGap);
    const int height = personaHeight + worlds * kWorldPanelHeight;

    std::unique_ptr<cairo_surface_t, SurfaceFree> surface(
        cairo_image_surface_create(CAIRO_FORMAT_RGB24, kWidth, height));
    std::unique_ptr<cairo_t, ContextFree> owner(cairo_create(surface.get()));
    cairo_t* cr = owner.get();
    // True as soon as one summary was played with the rescue. It selects the setting that gets the
    // interval bars and feeds the saw-tooth panels.
    bool withRescue = false;
    for (const LevelSummary& s : levels) withRescue = withRescue || s.rescue;
    const double plotW = kWidth - kLeft - kRight;
    // Each level owns a slot of equal width and is drawn at its middle. With 60 levels a slot is
    // 1320 / 60 = 22 pixels, so level 1 sits at 60 + 11 = 71.
    auto x = [&](double level) { return kLeft + plotW * (level - 0.5) / highest; };

    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    cairo_select_font_face(cr, "sans-serif", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, 12);
    cairo_set_source_rgb(cr, 0.1, 0.1, 0.1);
    cairo_move_to(cr, kLeft, 22);
    cairo_show_text(cr,
                    "Win rate against level, one panel a persona: solid with the rescue (bars: its 95 % "
                    "interval), dashed without; dashed grey lines at 15 and 95 %. Below: the casual player's "
                    "saw-tooth, a panel a world");

    for (int panel = 0; panel < panels; ++panel) {
        const double top = kTop + panel * kPanelHeight;
        auto y = [&](double share) { return top + plotH * (1 - share); };

        grid(cr, top, plotH, plotW);
        for (int border = kLevelsAWorld; border < highest; border += kLevelsAWorld) {
            cairo_set_source_rgb(cr, 0.4, 0.4, 0.4);
            // Half a level further is the slot edge between one world's last level and the next
            // world's first.
            cairo_move_to(cr, x(border + 0.5), top);
            cairo_line_to(cr, x(border + 0.5), top + plotH);
            cairo_stroke(cr);
        }
        // Ends the placeholder panel here, as there is no persona to index.
        if (personas.empty()) continue;

        const Policy policy = personas[static_cast<size_t>(panel)];
        const Colour c = kColours[static_cast<int>(policy)];
        for (bool rescue : {true, false}) {
            std::vector<const LevelSummary*> line;
            for (const LevelSummary& s : levels)
                if (s.policy == policy && s.rescue == rescue) line.push_back(&s);
            if (line.empty()) continue;
            // Interval bars for the main setting: the rescue when it was played.
            if (rescue == withRescue) {
                // Drawn before the curve, so that the curve stays on top of its translucent bars.
                cairo_set_source_rgba(cr, c.r, c.g, c.b, 0.3);
                cairo_set_line_width(cr, 3);
                for (const LevelSummary* s : line) {
                    cairo_move_to(cr, x(s->level), y(s->winLow));
                    cairo_line_to(cr, x(s->level), y(s->winHigh));
                    cairo_stroke(cr);
                }
            }
            cairo_set_source_rgb(cr, c.r, c.g, c.b);
            cairo_set_line_width(cr, rescue ? 2 : 1.2);
            if (!rescue) cairo_set_dash(cr, kNoRescueDash, 2, 0);
            for (size_t i = 0; i < line.size(); ++i) {
                // A new stretch starts wherever level numbers are not consecutive. This needs the
                // summaries in ascending level order, as summarise() returns them.
                if (i == 0 || line[i]->level != line[i - 1]->level + 1)
                    cairo_move_to(cr, x(line[i]->level), y(line[i]->winRate));
                else
                    cairo_line_to(cr, x(line[i]->level), y(line[i]->winRate));
            }
            cairo_stroke(cr);
            cairo_set_dash(cr, nullptr, 0, 0);
        }
        cairo_set_source_rgb(cr, c.r, c.g, c.b);
        cairo_move_to(cr, kLeft + 6, top + 14);
        cairo_show_text(cr, policyName(policy));
    }

    const double bottom = kTop + panels * kPanelHeight - kGap;
    // Thins out the numbers on a crowded axis: with 30 levels the step is 4, giving 1, 4, 8 and so
    // on up to 28. Level 1 is labelled whatever the step.
    const int step = highest > 60 ? 12 : highest > 24 ? 4 : 1;
    cairo_set_source_rgb(cr, 0.3, 0.3, 0.3);
    for (int level = 1; level <= highest; ++level) {
        if (level != 1 && level % step != 0) continue;
        cairo_move_to(cr, x(level) - 6, bottom + 16);
        cairo_show_text(cr, std::to_string(level).c_str());
    }
    cairo_move_to(cr, kLeft + plotW / 2 - 30, personaHeight - 12);
    cairo_show_text(cr, "level");

    for (int world = 0; world < worlds; ++world) {
        const double top = personaHeight + world * kWorldPanelHeight + kWorldTitle;
        const int first = world * kLevelsAWorld + 1;
        // The same slot scheme as x(), but counted from the world's first level and spread over
        // one world, so these panels are wider per level and do not line up with those above.
        auto xw = [&](double level) { return kLeft + plotW * (level - first + 0.5) / kLevelsAWorld; };
        auto y = [&](double share) { return top + kWorldPlotHeight * (1 - share); };
        grid(cr, top, kWorldPlotHeight, plotW);
        drawSawTooth(cr, levels, withRescue, first, xw, y);
        cairo_set_source_rgb(cr, 0.2, 0.2, 0.2);
        cairo_move_to(cr, kLeft, top - 8);
        cairo_show_text(cr,
                        engine::format("world %d, casual %s the rescue: shaded and \u25BC a climb (won less "
                                       "often than the level before), \u25B2 a relief (15 points or more "
                                       "above), \u2715 neither",
                                       world, withRescue ? "with" : "without")
                            .c_str());
        cairo_set_font_size(cr, 10);
        for (int level = first; level < first + kLevelsAWorld; ++level) {
            const std::string label = std::to_string(level);
            cairo_text_extents_t extents;
            // The width depends on the font size in force, so the size is set before measuring.
            // Half of it centres the number under its level.
            cairo_text_extents(cr, label.c_str(), &extents);
            cairo_move_to(cr, xw(level) - extents.width / 2, top + kWorldPlotHeight + 14);
            cairo_show_text(cr, label.c_str());
        }
        // Restored for the next world's title.
        cairo_set_font_size(cr, 12);
    }

    cairo_surface_flush(surface.get());
    // Cairo keeps an error in the surface and ignores further drawing on it, so a surface that
    // could not be created is reported here as well as a failed write. `error` may be null.
    const cairo_status_t status = cairo_surface_write_to_png(surface.get(), path.c_str());
    if (status != CAIRO_STATUS_SUCCESS) {
        if (error) *error = cairo_status_to_string(status);
        return false;
    }
    return true;
}

}  // namespace playbot
