// The picture files the build places in the program's read-only data, one per picture number.
#pragma once

#include <span>

namespace art {

struct CarriedFile {
    int number;
    const unsigned char* begin;
    const unsigned char* end;
};

// The pictures at one device pixel per window pixel, as the generator wrote them.
extern const std::span<const CarriedFile> kPlainPictures;

} // namespace art
