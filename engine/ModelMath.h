#pragma once
// Arithmetic on model outputs, done in whole-vector library calls.
#include <cstddef>
#include <optional>
#include <utility>
#include <vector>

namespace velmira {

// The largest element and its index (the first of equal maxima). A count larger than the list is
// limited to the list's length; an empty range gives (0, -infinity).
std::pair<size_t, float> argmax(const std::vector<float>& values, std::optional<size_t> count = std::nullopt);
std::pair<size_t, double> argmax(const std::vector<double>& values, std::optional<size_t> count = std::nullopt);
// Over count elements at a stride; the index is the element offset (position x stride).
std::pair<size_t, float> argmax(const float* values, size_t count, long stride);
std::pair<size_t, double> argmax(const double* values, size_t count, long stride);

float sigmoid(float x);
double sigmoid(double x);
// In place: every element x becomes 1 / (e^-x + 1).
void sigmoid(float* values, int count);
void sigmoid(double* values, int count);

// e^(x - max) / sum, in a new list; no overflow for large values.
std::vector<float> softmax(const std::vector<float>& values);

} // namespace velmira
