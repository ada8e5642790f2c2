// SPDX-License-Identifier: MIT
#pragma once

#include <cmath>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace fpsum::explain {

// An SVG document built element by element. Every coordinate goes through
// coordinate(), which writes a finite number with two decimals (a value that
// is not finite, which no caller should pass, is written as 0), so the
// output never holds "nan" or "inf" and is the same on every run.
class Svg {
 public:
  struct Point {
    double x, y;
  };

  static std::string coordinate(double value) {
    if (!std::isfinite(value)) value = 0;
    if (std::fabs(value) < 0.005) value = 0;  // no "-0.00"
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", value);
    return text;
  }

  // Text content with the characters XML reserves escaped.
  static std::string escaped(std::string_view text) {
    std::string out;
    for (char c : text) {
      switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        default: out += c;
      }
    }
    return out;
  }

  void add(const std::string& element) { body_ += element + "\n"; }

  void line(Point from, Point to, const std::string& style) {
    add("<line x1=\"" + coordinate(from.x) + "\" y1=\"" + coordinate(from.y) + "\" x2=\"" + coordinate(to.x) +
        "\" y2=\"" + coordinate(to.y) + "\" " + style + "/>");
  }

  void rect(Point corner, double width, double height, const std::string& style) {
    add("<rect x=\"" + coordinate(corner.x) + "\" y=\"" + coordinate(corner.y) + "\" width=\"" +
        coordinate(std::fmax(width, 0)) + "\" height=\"" + coordinate(std::fmax(height, 0)) + "\" " + style + "/>");
  }

  void polyline(const std::vector<Point>& points, const std::string& style) {
    if (points.size() < 2) return;
    std::string list;
    for (const Point& p : points) {
      if (!list.empty()) list += ' ';
      list += coordinate(p.x);
      list += ',';
      list += coordinate(p.y);
    }
    add("<polyline points=\"" + list + "\" fill=\"none\" " + style + "/>");
  }

  void circle(Point centre, double radius, const std::string& style) {
    add("<circle cx=\"" + coordinate(centre.x) + "\" cy=\"" + coordinate(centre.y) + "\" r=\"" + coordinate(radius) +
        "\" " + style + "/>");
  }

  // `content` is plain text; `anchor` is start, middle or end.
  void text(Point at, std::string_view anchor, std::string_view content, const std::string& extra = "") {
    add("<text x=\"" + coordinate(at.x) + "\" y=\"" + coordinate(at.y) + "\" text-anchor=\"" + std::string(anchor) +
        "\"" + (extra.empty() ? "" : " " + extra) + ">" + escaped(content) + "</text>");
  }

  std::string document(double width, double height, std::string_view title, const std::string& definitions) const {
    const std::string w = coordinate(width), h = coordinate(height);
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + w + "\" height=\"" + h + "\" viewBox=\"0 0 " + w +
           " " + h + "\" font-family=\"sans-serif\" font-size=\"13\">\n<title>" + escaped(title) + "</title>\n<defs>\n" +
           definitions + "</defs>\n<rect width=\"" + w + "\" height=\"" + h + "\" fill=\"white\"/>\n" + body_ +
           "</svg>\n";
  }

 private:
  std::string body_;
};

}  // namespace fpsum::explain
