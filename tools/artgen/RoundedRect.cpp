// Distance and coverage of a rounded rectangle.
#include "RoundedRect.h"

#include <algorithm>
#include <cmath>

namespace artgen {

RoundedRect::RoundedRect(double left, double top, double width, double height, double radius)
    : left_(left), top_(top), width_(width), height_(height), radius_(radius) {}

double RoundedRect::distanceAt(double u, double v) const {
    const double halfW = width_ / 2;
    const double halfH = height_ / 2;
    const double px = std::abs(u - (left_ + halfW)) - (halfW - radius_);
    const double py = std::abs(v - (top_ + halfH)) - (halfH - radius_);
    const double outside = std::hypot(std::max(px, 0.0), std::max(py, 0.0));
    return outside + std::min(std::max(px, py), 0.0) - radius_;
}

double RoundedRect::coverage(int x, int y, int scale) const {
    const double s = scale;
    return std::clamp(0.5 - s * distanceAt((x + 0.5) / s, (y + 0.5) / s), 0.0, 1.0);
}

RoundedRect RoundedRect::grown(double d) const {
    return RoundedRect(left_ - d, top_ - d, width_ + 2 * d, height_ + 2 * d,
                       std::max(radius_ + d, 0.0));
}

} // namespace artgen
