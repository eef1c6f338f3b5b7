#pragma once
// The control points an engineer allows a conformance run to operate, as typed: "0-3, 7".
#include <string>
#include <vector>

constexpr int kMaxListedPoints = 256;

// The points in order, each once. Numbers 0..nMaxPoint, single or as FROM-TO ranges,
// separated by commas or spaces; empty text is no point. False with the reason otherwise,
// and the points are left as they were.
bool ParsePointList(const std::string& text, int nMaxPoint, std::vector<int>& points, std::string& error);
// The points back as text, runs as ranges: "0-3, 7".
std::string PointListText(const std::vector<int>& points);
