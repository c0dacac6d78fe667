#include "platform/ml/OnnxGraph.h"

#include <fstream>
#include <set>
#include <sstream>
#include <stdexcept>

namespace ml {

namespace {

// Field numbers of the ONNX protobuf messages read here.
constexpr uint32_t modelGraph = 7;          // ModelProto.graph
constexpr uint32_t graphInitializer = 5;    // GraphProto.initializer
constexpr uint32_t graphInput = 11;         // GraphProto.input
constexpr uint32_t graphOutput = 12;        // GraphProto.output
constexpr uint32_t tensorName = 8;          // TensorProto.name
constexpr uint32_t valueInfoName = 1;       // ValueInfoProto.name
constexpr uint32_t valueInfoType = 2;       // ValueInfoProto.type
constexpr uint32_t typeTensor = 1;          // TypeProto.tensor_type
constexpr uint32_t tensorTypeElement = 1;   // TypeProto.Tensor.elem_type
constexpr uint32_t tensorTypeShape = 2;     // TypeProto.Tensor.shape
constexpr uint32_t shapeDimension = 1;      // TensorShapeProto.dim
constexpr uint32_t dimensionValue = 1;      // TensorShapeProto.Dimension.dim_value

// One protobuf message: a walk over its fields.
class Message {
public:
    explicit Message(std::string_view bytes) : bytes_(bytes) {}

    struct Field {
        uint32_t number = 0;
        uint64_t integer = 0;   // varint fields
        std::string_view bytes; // length-delimited fields
        bool delimited = false;
    };

    // Reads the next field; false at the end of the message.
    bool next(Field& field) {
        if (position_ >= bytes_.size())
            return false;
        const uint64_t key = varint();
        field = Field{static_cast<uint32_t>(key >> 3)};
        switch (key & 7) {
        case 0: field.integer = varint(); break;
        case 1: skip(8); break;
        case 5: skip(4); break;
        case 2: {
            const uint64_t length = varint();
            if (length > bytes_.size() - position_)
                throw std::runtime_error("a field runs past the end of the file");
            field.bytes = bytes_.substr(position_, length);
            field.delimited = true;
            position_ += length;
            break;
        }
        default: throw std::runtime_error("unknown protobuf wire type");
        }
        return true;
    }

private:
    uint64_t varint() {
        uint64_t value = 0;
        for (int shift = 0; shift < 64; shift += 7) {
            if (position_ >= bytes_.size())
                throw std::runtime_error("the file ends inside a number");
            const auto byte = static_cast<uint8_t>(bytes_[position_++]);
            value |= uint64_t(byte & 0x7f) << shift;
            if (!(byte & 0x80))
                return value;
        }
        throw std::runtime_error("a number is too long");
    }

    void skip(size_t count) {
        if (count > bytes_.size() - position_)
            throw std::runtime_error("a field runs past the end of the file");
        position_ += count;
    }

    std::string_view bytes_;
    size_t position_ = 0;
};

OnnxTensor readValueInfo(std::string_view bytes) {
    OnnxTensor tensor;
    Message info(bytes);
    Message::Field field;
    while (info.next(field)) {
        if (field.number == valueInfoName && field.delimited) {
            tensor.name = field.bytes;
        } else if (field.number == valueInfoType && field.delimited) {
            Message type(field.bytes);
            Message::Field typeField;
            while (type.next(typeField)) {
                if (typeField.number != typeTensor || !typeField.delimited)
                    continue;
                Message tensorType(typeField.bytes);
                Message::Field tensorField;
                while (tensorType.next(tensorField)) {
                    if (tensorField.number == tensorTypeElement && !tensorField.delimited) {
                        tensor.elementType = static_cast<int>(tensorField.integer);
                    } else if (tensorField.number == tensorTypeShape && tensorField.delimited) {
                        Message shape(tensorField.bytes);
                        Message::Field dimension;
                        while (shape.next(dimension)) {
                            if (dimension.number != shapeDimension || !dimension.delimited)
                                continue;
                            std::optional<int64_t> size;
                            Message dim(dimension.bytes);
                            Message::Field dimField;
                            while (dim.next(dimField))
                                if (dimField.number == dimensionValue && !dimField.delimited)
                                    size = static_cast<int64_t>(dimField.integer);
                            tensor.dimensions.push_back(size);
                        }
                    }
                }
            }
        }
    }
    return tensor;
}

std::string readTensorName(std::string_view bytes) {
    Message tensor(bytes);
    Message::Field field;
    while (tensor.next(field))
        if (field.number == tensorName && field.delimited)
            return std::string(field.bytes);
    return {};
}

} // namespace

OnnxGraph OnnxGraph::parse(std::string_view bytes) {
    try {
        return parseModel(bytes);
    } catch (const std::runtime_error& problem) {
        throw std::runtime_error(std::string("not an ONNX model (") + problem.what() + ")");
    }
}

OnnxGraph OnnxGraph::parseModel(std::string_view bytes) {
    Message model(bytes);
    Message::Field field;
    std::optional<std::string_view> graphBytes;
    while (model.next(field))
        if (field.number == modelGraph && field.delimited)
            graphBytes = field.bytes;
    if (!graphBytes)
        throw std::runtime_error("the file holds no ONNX graph");

    OnnxGraph graph;
    std::vector<OnnxTensor> declaredInputs;
    std::set<std::string> weights;
    Message message(*graphBytes);
    while (message.next(field)) {
        if (!field.delimited)
            continue;
        if (field.number == graphInput)
            declaredInputs.push_back(readValueInfo(field.bytes));
        else if (field.number == graphOutput)
            graph.outputs.push_back(readValueInfo(field.bytes));
        else if (field.number == graphInitializer)
            weights.insert(readTensorName(field.bytes));
    }
    // Older exporters list the weights among the inputs too; those are not fed by the caller.
    for (auto& input : declaredInputs)
        if (!weights.count(input.name))
            graph.inputs.push_back(std::move(input));
    if (graph.outputs.empty())
        throw std::runtime_error("the ONNX graph has no outputs");
    return graph;
}

OnnxGraph OnnxGraph::read(const std::filesystem::path& file) {
    std::ifstream stream(file, std::ios::binary);
    if (!stream)
        throw std::runtime_error("cannot open " + file.string());
    std::ostringstream bytes;
    bytes << stream.rdbuf();
    return parse(bytes.str());
}

} // namespace ml
