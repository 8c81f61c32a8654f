// A rounded rectangle as a distance field, for shading edges pixel by pixel.
#pragma once

namespace artgen {

class RoundedRect {
public:
    // Left, top, width and height in pixel-edge coordinates (pixel x spans x..x+1).
    RoundedRect(double left, double top, double width, double height, double radius);

    // Signed distance from the centre of pixel (x, y) to the outline: negative inside.
    double distance(int x, int y) const;

    // The share of pixel (x, y) the shape covers, 0 to 1, from the distance at its centre.
    double coverage(int x, int y) const;

    // The same shape grown (positive) or shrunk (negative) by d on every side.
    RoundedRect grown(double d) const;

private:
    double left_;
    double top_;
    double width_;
    double height_;
    double radius_;
};

} // namespace artgen
