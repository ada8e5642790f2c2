// SPDX-License-Identifier: MIT
#pragma once

#include <string>

#include "explain/view/plot_axes.hpp"
#include "explain/view/plot_svg.hpp"
#include "explain/model/staircase.hpp"

namespace fpsum::explain {

// The fill of the region of an outcome where a does not reach the sum
// (absorbed, read as 0, overflow); empty for the others.
std::string region_fill(Outcome outcome);
// The <defs> the fills refer to.
std::string region_patterns();

// The regions of one staircase, each from the first a it covers to the
// last, drawn between the heights `top` and `bottom`.
void draw_regions(Svg& svg, const PlotScale& scale, const Staircase& staircase, double top, double bottom);

// The steps (spans as lines, points as dots where they differ from the
// spans beside them, ties as a dot with rings at the open ends), and
// probes joined by a line, in `colour`.
void draw_steps(Svg& svg, const PlotScale& scale, const Staircase& staircase, const std::string& colour);

// The line x - x + a, dashed.
void draw_sum_1(Svg& svg, const PlotScale& scale, const Staircase& staircase);

// Whether any step of the staircase is drawn (not only probes joined).
bool has_steps(const Staircase& staircase);

// A dashed vertical line at each change of spacing, the first one named;
// none for a staircase without steps, where no step shows the change.
void draw_spacing_changes(Svg& svg, const PlotScale& scale, const Staircase& staircase, const std::string& colour);

}  // namespace fpsum::explain
