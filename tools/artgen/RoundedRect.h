// A rounded rectangle as a distance field, for shading edges pixel by pixel at any scale.
#pragma once

namespace artgen {

class RoundedRect {
public:
    // Left, top, width and height in pixel-edge coordinates (pixel x spans x..x+1).
    RoundedRect(double left, double top, double width, double height, double radius);

    // Signed distance from the point (u, v) to the outline: negative inside.
    double distanceAt(double u, double v) const;

    // The same from the centre of pixel (x, y).
    double distance(int x, int y) const { return distanceAt(x + 0.5, y + 0.5); }

    // The share of pixel (x, y) the shape covers, 0 to 1, from the distance at its centre.
    double coverage(int x, int y) const { return coverage(x, y, 1); }

    // The same for device pixel (x, y) of a picture drawn at scale device pixels per pixel: the
    // edge is shaded over one device pixel, so a finer picture has a sharper edge.
    double coverage(int x, int y, int scale) const;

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
