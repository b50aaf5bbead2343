// A line chart as a standalone SVG document: the chart a browser shows.
//
// The same chart as the cells of cell_chart.h, drawn with vectors at 800 x
// 500 units: the title (when there is one) at the top, a frame with round
// ticks and their labels on both axes, the axes' titles with names and
// units, one <polyline> per unbroken run of each series (a group per
// series, so a gap leaves no line), and a legend when there is more than
// one series. Texts are escaped for XML; the document is UTF-8.
#pragma once

#include <string>

#include "engine/chart/chart_data.h"

constexpr int SVG_WIDTH = 800;
constexpr int SVG_HEIGHT = 500;

// The whole document.
std::string svg_chart(const ChartData& data);
