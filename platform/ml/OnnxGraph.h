#pragma once
// An ONNX network as its file states it: the graph's inputs and outputs, its nodes in order with
// their attributes, and its weights, read straight from the protobuf wire format. Reading checks
// the file's own consistency (every field fits the file, every weight holds as many numbers as
// its dimensions say, no external data); whether the graph makes sense as a network is for
// NetworkGraph to check.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ml {

struct OnnxTensor {
    static constexpr int floatType = 1; // ONNX TensorProto.FLOAT
    static constexpr int int32Type = 6;
    static constexpr int int64Type = 7;

    std::string name;
    int elementType = 0;
    std::vector<std::optional<int64_t>> dimensions; // nothing for a named or unknown dimension
};

// A weight or a constant: its numbers, as floats or as integers by its element type.
struct OnnxData {
    std::string name;
    int elementType = 0;
    std::vector<int64_t> dimensions;
    std::vector<float> floats;     // float tensors
    std::vector<int64_t> integers; // int64 and int32 tensors

    int64_t elementCount() const; // the product of the dimensions (1 for a scalar)
};

struct OnnxAttribute {
    enum class Type { undefined = 0, real = 1, integer = 2, text = 3, tensor = 4, reals = 6, integers = 7 };

    std::string name;
    Type type = Type::undefined;
    float real = 0;
    int64_t integer = 0;
    std::string text;
    std::vector<float> reals;
    std::vector<int64_t> integers;
    std::shared_ptr<OnnxData> tensor;
};

struct OnnxNode {
    std::string opType;
    std::string domain;
    std::string name;
    std::vector<std::string> inputs; // an empty name is an optional input left out
    std::vector<std::string> outputs;
    std::vector<OnnxAttribute> attributes;

    const OnnxAttribute* attribute(std::string_view name) const;
};

struct OnnxGraph {
    // The largest network file read: far above any network this runtime is meant for.
    static constexpr uintmax_t maximumFileSize = uintmax_t(1) << 30;

    std::vector<OnnxTensor> inputs; // graph inputs that are not initialisers (weights)
    std::vector<OnnxTensor> outputs;
    std::vector<OnnxNode> nodes;
    std::vector<OnnxData> initializers;
    int64_t opsetVersion = 0; // of the default operator domain; 0 when the file names none

    // Throws std::runtime_error when the bytes are not an ONNX model with a graph.
    [[nodiscard]] static OnnxGraph parse(std::string_view bytes);
    // Reads a regular file of at most maximumFileSize bytes. Throws std::runtime_error.
    [[nodiscard]] static OnnxGraph read(const std::filesystem::path& file);

private:
    [[nodiscard]] static OnnxGraph parseModel(std::string_view bytes);
};

} // namespace ml
