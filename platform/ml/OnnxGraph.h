#pragma once
// The outer shape of an ONNX network: the names, element types and dimensions of its graph's
// inputs and outputs, read straight from the protobuf wire format without building the network.
// Used to check a model description against its network before anything runs.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ml {

struct OnnxTensor {
    static constexpr int floatType = 1; // ONNX TensorProto.FLOAT

    std::string name;
    int elementType = 0;
    std::vector<std::optional<int64_t>> dimensions; // nothing for a named or unknown dimension
};

struct OnnxGraph {
    std::vector<OnnxTensor> inputs; // graph inputs that are not initialisers (weights)
    std::vector<OnnxTensor> outputs;

    // Throws std::runtime_error when the bytes are not an ONNX model with a graph.
    static OnnxGraph parse(std::string_view bytes);
    static OnnxGraph read(const std::filesystem::path& file);

private:
    static OnnxGraph parseModel(std::string_view bytes);
};

} // namespace ml
