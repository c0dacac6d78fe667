#pragma once
// How a model is to be loaded. The network always runs on the processor's cores here, all of
// them; the compute units are kept so that a caller can state its wish as it would elsewhere.

namespace ml {

enum class ComputeUnits { cpuOnly, cpuAndGPU, all };

struct ModelConfiguration {
    ComputeUnits computeUnits = ComputeUnits::all;
};

} // namespace ml
