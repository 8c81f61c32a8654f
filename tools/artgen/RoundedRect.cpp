// Distance and coverage of a rounded rectangle.
#include "RoundedRect.h"

#include <algorithm>
#include <cmath>

namespace artgen {

RoundedRect::RoundedRect(double left, double top, double width, double height, double radius)
    : left_(left), top_(top), width_(width), height_(height), radius_(radius) {}

double RoundedRect::distance(int x, int y) const {
    const double halfW = width_ / 2;
    const double halfH = height_ / 2;
    const double px = std::abs(x + 0.5 - (left_ + halfW)) - (halfW - radius_);
    const double py = std::abs(y + 0.5 - (top_ + halfH)) - (halfH - radius_);
    const double outside = std::hypot(std::max(px, 0.0), std::max(py, 0.0));
    return outside + std::min(std::max(px, py), 0.0) - radius_;
}

double RoundedRect::coverage(int x, int y) const {
    return std::clamp(0.5 - distance(x, y), 0.0, 1.0);
}

RoundedRect RoundedRect::grown(double d) const {
    return RoundedRect(left_ - d, top_ - d, width_ + 2 * d, height_ + 2 * d,
                       std::max(radius_ + d, 0.0));
}

} // namespace artgen
