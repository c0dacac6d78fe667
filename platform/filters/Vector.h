#pragma once
// A filter input of four numbers (x, y, z, w); unused components are 0.
namespace filters {

struct Vector {
    double x = 0, y = 0, z = 0, w = 0;
    friend bool operator==(const Vector&, const Vector&) = default;
};

} // namespace filters
