#pragma once
// Options of one prediction. None changes the result here; a default set is what callers pass.

namespace ml {

struct PredictionOptions {};

} // namespace ml
