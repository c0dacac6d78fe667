/*
 * Reads an ONNX model file into an OnnxGraph by walking its nested protobuf messages field by
 * field. Control runs from reading the file, through a wrapper that gives parse failures a common
 * wording, to the model message and then the graph message, whose fields go to one helper per
 * message type. Each helper takes the bytes of a single message and returns a finished value, so
 * the helpers share no state. Field numbers the loops do not know are skipped. The checks here
 * concern storage, such as dimensions and the amount of weight data; whether an operator is
 * supported is not decided here.
 */
#include "platform/ml/OnnxGraph.h"

#include "platform/ml/ProtobufMessage.h"

#include <cstring>
#include <fstream>
#include <limits>
#include <set>
#include <stdexcept>

namespace ml {

namespace {

using Field = ProtobufMessage::Field;

// Field numbers of the ONNX protobuf messages read here.
constexpr uint32_t modelOpsetImport = 8; // ModelProto.opset_import
constexpr uint32_t modelGraph = 7;       // ModelProto.graph
// Field numbers are unique only inside one message: 1 is the domain here, a node in the graph and
// the name in an attribute. Compare each constant only in the loop over its own message.
constexpr uint32_t opsetIdDomain = 1;    // OperatorSetIdProto.domain
constexpr uint32_t opsetIdVersion = 2;   // OperatorSetIdProto.version
constexpr uint32_t graphNode = 1;        // GraphProto.node
constexpr uint32_t graphInitializer = 5; // GraphProto.initializer
constexpr uint32_t graphSparseInitializer = 15;
constexpr uint32_t graphInput = 11;         // GraphProto.input
constexpr uint32_t graphOutput = 12;        // GraphProto.output
constexpr uint32_t nodeInput = 1;           // NodeProto.input
constexpr uint32_t nodeOutput = 2;          // NodeProto.output
constexpr uint32_t nodeName = 3;            // NodeProto.name
constexpr uint32_t nodeOpType = 4;          // NodeProto.op_type
constexpr uint32_t nodeAttribute = 5;       // NodeProto.attribute
constexpr uint32_t nodeDomain = 7;          // NodeProto.domain
constexpr uint32_t attributeName = 1;       // AttributeProto.name
constexpr uint32_t attributeReal = 2;       // AttributeProto.f
constexpr uint32_t attributeInteger = 3;    // AttributeProto.i
constexpr uint32_t attributeText = 4;       // AttributeProto.s
constexpr uint32_t attributeTensor = 5;     // AttributeProto.t
constexpr uint32_t attributeReals = 7;      // AttributeProto.floats
constexpr uint32_t attributeIntegers = 8;   // AttributeProto.ints
constexpr uint32_t attributeType = 20;      // AttributeProto.type
constexpr uint32_t tensorDims = 1;          // TensorProto.dims
constexpr uint32_t tensorDataType = 2;      // TensorProto.data_type
constexpr uint32_t tensorFloatData = 4;     // TensorProto.float_data
constexpr uint32_t tensorInt32Data = 5;     // TensorProto.int32_data
constexpr uint32_t tensorInt64Data = 7;     // TensorProto.int64_data
constexpr uint32_t tensorName = 8;          // TensorProto.name
constexpr uint32_t tensorRawData = 9;       // TensorProto.raw_data
constexpr uint32_t tensorExternalData = 13; // TensorProto.external_data
constexpr uint32_t tensorDataLocation = 14; // TensorProto.data_location
constexpr uint32_t valueInfoName = 1;       // ValueInfoProto.name
constexpr uint32_t valueInfoType = 2;       // ValueInfoProto.type
constexpr uint32_t typeTensor = 1;          // TypeProto.tensor_type
constexpr uint32_t tensorTypeElement = 1;   // TypeProto.Tensor.elem_type
constexpr uint32_t tensorTypeShape = 2;     // TypeProto.Tensor.shape
constexpr uint32_t shapeDimension = 1;      // TensorShapeProto.dim
constexpr uint32_t dimensionValue = 1;      // TensorShapeProto.Dimension.dim_value

std::string inQuotes(std::string_view text) {
    std::string result(1, '"');
    result.append(text);
    result += '"';
    return result;
}

// Descends from the value to its type, the tensor type, the shape and each dimension, one loop per
// level. A value that is not a tensor keeps its name but gets no element type and no dimensions
// from here. A field with the right number but the wrong wire type is skipped like an unknown one.
OnnxTensor readValueInfo(std::string_view bytes) {
    OnnxTensor tensor;
    ProtobufMessage info(bytes);
    Field field;
    while (info.next(field)) {
        if (field.number == valueInfoName && field.delimited()) {
            tensor.name = field.bytes;
        } else if (field.number == valueInfoType && field.delimited()) {
            ProtobufMessage type(field.bytes);
            Field typeField;
            while (type.next(typeField)) {
                if (typeField.number != typeTensor || !typeField.delimited())
                    continue;
                ProtobufMessage tensorType(typeField.bytes);
                Field tensorField;
                while (tensorType.next(tensorField)) {
                    if (tensorField.number == tensorTypeElement && !tensorField.delimited()) {
                        tensor.elementType = static_cast<int>(tensorField.integer);
                    } else if (tensorField.number == tensorTypeShape && tensorField.delimited()) {
                        ProtobufMessage shape(tensorField.bytes);
                        Field dimension;
                        while (shape.next(dimension)) {
                            if (dimension.number != shapeDimension || !dimension.delimited())
                                continue;
                            // Stays empty when the file gives the dimension a symbolic name or
                            // nothing at all. It is still appended, so the rank is kept: an open
                            // batch of 3 x 224 x 224 images gives four entries, the first one
                            // empty.
                            std::optional<int64_t> size;
                            ProtobufMessage dim(dimension.bytes);
                            Field dimField;
                            while (dim.next(dimField))
                                if (dimField.number == dimensionValue && !dimField.delimited())
                                    size = static_cast<int64_t>(dimField.integer);
                            // Zero passes, an explicit -1 does not: an open dimension has to come
                            // without a value.
                            if (size && *size < 0)
                                throw std::runtime_error("the graph's tensor " + inQuotes(tensor.name)
                                                         + " has a negative dimension");
                            tensor.dimensions.push_back(size);
                        }
                    }
                }
            }
        }
    }
    return tensor;
}

// The numbers of a tensor from its raw little-endian bytes.
template <typename Stored, typename Value>
void appendRaw(std::string_view bytes, std::vector<Value>& values) {
    values.reserve(bytes.size() / sizeof(Stored));
    // Takes whole elements only: 10 bytes of 4-byte numbers give two values and the last 2 bytes
    // are left. The caller compares the byte length itself to catch this.
    for (size_t position = 0; position + sizeof(Stored) <= bytes.size(); position += sizeof(Stored)) {
        Stored stored;
        // Copied rather than read through a cast pointer, because the bytes may start at any
        // address in the file. The byte order is not changed, so the host must be little-endian
        // too.
        std::memcpy(&stored, bytes.data() + position, sizeof stored);
        values.push_back(static_cast<Value>(stored));
    }
}

// Collects the fields first and checks them after the loop, since protobuf fields may come in any
// order. Dimensions, type and numbers can be compared only once all of them have been seen.
OnnxData readData(std::string_view bytes) {
    OnnxData data;
    // Kept undecoded until the loop ends, because the element type that says how to read it may
    // follow it in the file.
    std::optional<std::string_view> raw;
    ProtobufMessage tensor(bytes);
    Field field;
    while (tensor.next(field)) {
        switch (field.number) {
        case tensorDims: ProtobufMessage::appendIntegers(field, data.dimensions); break;
        case tensorDataType: data.elementType = static_cast<int>(field.integer); break;
        case tensorFloatData: ProtobufMessage::appendReals(field, data.floats); break;
        // Both widths go into one list of integers; the element type still tells them apart.
        case tensorInt32Data:
        case tensorInt64Data: ProtobufMessage::appendIntegers(field, data.integers); break;
        case tensorName:
            if (field.delimited())
                data.name = field.bytes;
            break;
        case tensorRawData:
            if (field.delimited())
                raw = field.bytes;
            break;
        case tensorExternalData:
            throw std::runtime_error("the weight " + inQuotes(data.name) + " keeps its numbers in another file");
        case tensorDataLocation:
            // Zero, which is also the protobuf default, means that the numbers are in this
            // message.
            if (field.integer != 0)
                throw std::runtime_error("the weight " + inQuotes(data.name) + " keeps its numbers in another file");
            break;
        default: break;
        }
    }
    const std::string what = "the weight " + inQuotes(data.name);
    for (int64_t dimension : data.dimensions)
        if (dimension < 0)
            throw std::runtime_error(what + " has a negative dimension");
    // Negative dimensions are already refused, so a negative count can only mean that the product
    // does not fit in 64 bits. This has to come before the casts to size_t below, which would turn
    // -1 into a huge count.
    if (data.elementCount() < 0)
        throw std::runtime_error(what + " is too large");

    if (raw) {
        // Must run before the decoding below, which fills these same two lists.
        if (!data.floats.empty() || !data.integers.empty())
            throw std::runtime_error(what + " holds its numbers twice");
        // Stays 0 for an element type that is not decoded, which switches off the length check
        // below.
        size_t elementSize = 0;
        switch (data.elementType) {
        case OnnxTensor::floatType:
            elementSize = 4;
            appendRaw<float>(*raw, data.floats);
            break;
        case OnnxTensor::int32Type:
            elementSize = 4;
            appendRaw<int32_t>(*raw, data.integers);
            break;
        case OnnxTensor::int64Type:
            elementSize = 8;
            appendRaw<int64_t>(*raw, data.integers);
            break;
        default: break; // another element type: refused where it is used
        }
        // The count check further down would miss spare bytes: a 2 x 3 float weight needs 24
        // bytes, but 26 would also decode to six numbers. Only the byte length shows the
        // difference.
        if (elementSize && raw->size() != size_t(data.elementCount()) * elementSize)
            throw std::runtime_error(what + " has " + std::to_string(raw->size()) + " bytes for "
                                     + std::to_string(data.elementCount()) + " numbers");
    }
    const size_t count = data.elementType == OnnxTensor::floatType ? data.floats.size() : data.integers.size();
    if (data.elementType == OnnxTensor::floatType && !data.integers.empty())
        throw std::runtime_error(what + " of floats holds integers");
    if (data.elementType != OnnxTensor::floatType && !data.floats.empty())
        throw std::runtime_error(what + " of integers holds floats");
    // The number of values is compared with the dimensions only for these three types. A tensor of
    // another type is returned without its raw bytes.
    const bool known = data.elementType == OnnxTensor::floatType || data.elementType == OnnxTensor::int32Type
                    || data.elementType == OnnxTensor::int64Type;
    if (known && count != size_t(data.elementCount()))
        throw std::runtime_error(what + " has " + std::to_string(count) + " numbers for "
                                 + std::to_string(data.elementCount()) + " places");
    return data;
}

// Each kind of payload has its own member and the type is stored beside them, so the order of the
// fields does not matter. Kinds not listed, such as subgraphs, leave only the name and the type.
OnnxAttribute readAttribute(std::string_view bytes) {
    OnnxAttribute attribute;
    ProtobufMessage message(bytes);
    Field field;
    while (message.next(field)) {
        switch (field.number) {
        case attributeName:
            if (field.delimited())
                attribute.name = field.bytes;
            break;
        case attributeType: attribute.type = static_cast<OnnxAttribute::Type>(field.integer); break;
        case attributeReal:
            // A protobuf float is a four-byte field, so the value is read as one only with that
            // wire type.
            if (field.type == ProtobufMessage::WireType::fixed32)
                attribute.real = field.real();
            break;
        case attributeInteger: attribute.integer = static_cast<int64_t>(field.integer); break;
        case attributeText:
            if (field.delimited())
                attribute.text = field.bytes;
            break;
        case attributeTensor:
            // The tensor passes the same checks as a weight of the graph, so a malformed one fails
            // the whole parse. Copies of the attribute share this one tensor.
            if (field.delimited())
                attribute.tensor = std::make_shared<OnnxData>(readData(field.bytes));
            break;
        case attributeReals: ProtobufMessage::appendReals(field, attribute.reals); break;
        case attributeIntegers: ProtobufMessage::appendIntegers(field, attribute.integers); break;
        default: break;
        }
    }
    return attribute;
}

OnnxNode readNode(std::string_view bytes) {
    OnnxNode node;
    ProtobufMessage message(bytes);
    Field field;
    while (message.next(field)) {
        // Every node field read here is a string or a nested message, so one test covers all the
        // cases below.
        if (!field.delimited())
            continue;
        switch (field.number) {
        // An empty name is kept, because ONNX marks an omitted optional input that way and the
        // later inputs are known by position. Inputs x, empty, scales stay three entries with
        // scales at index 2.
        case nodeInput: node.inputs.emplace_back(field.bytes); break;
        case nodeOutput: node.outputs.emplace_back(field.bytes); break;
        case nodeName: node.name = field.bytes; break;
        case nodeOpType: node.opType = field.bytes; break;
        case nodeDomain: node.domain = field.bytes; break;
        case nodeAttribute: node.attributes.push_back(readAttribute(field.bytes)); break;
        default: break;
        }
    }
    return node;
}

} // namespace

// The product of the dimensions, or -1 when one is negative or the product would overflow. Without
// dimensions it is 1, the count of a scalar.
int64_t OnnxData::elementCount() const {
    int64_t count = 1;
    for (int64_t dimension : dimensions) {
        // Tested by division before multiplying, since signed overflow is undefined; the test for
        // zero keeps the division valid. With a count of 2^40 and a dimension of 2^30 the limit is
        // 2^33 - 1, so the result is -1.
        if (dimension < 0 || (dimension && count > std::numeric_limits<int64_t>::max() / dimension))
            return -1;
        count *= dimension;
    }
    return count;
}

// Returns the first match, or null when the node lacks the attribute, so callers must test for it.
// The pointer leads into this node's own list and is valid only while that list is unchanged.
const OnnxAttribute* OnnxNode::attribute(std::string_view wanted) const {
    for (const auto& attribute : attributes)
        if (attribute.name == wanted)
            return &attribute;
    return nullptr;
}

OnnxGraph OnnxGraph::parse(std::string_view bytes) {
    try {
        return parseModel(bytes);
    } catch (const std::runtime_error& problem) {
        throw std::runtime_error(std::string("not an ONNX model (") + problem.what() + ")");
    } catch (const std::bad_alloc&) {
        // Running out of memory is reported as a runtime_error as well, so callers need no
        // separate handler for it.
        throw std::runtime_error("not an ONNX model (too large to read)");
    }
}

OnnxGraph OnnxGraph::parseModel(std::string_view bytes) {
    ProtobufMessage model(bytes);
    Field field;
    // A view into the caller's bytes, not a copy, so those bytes must stay alive until parsing
    // ends.
    std::optional<std::string_view> graphBytes;
    OnnxGraph graph;
    while (model.next(field)) {
        if (field.number == modelGraph && field.delimited()) {
            graphBytes = field.bytes;
        } else if (field.number == modelOpsetImport && field.delimited()) {
            std::string domain;
            int64_t version = 0;
            ProtobufMessage opset(field.bytes);
            Field opsetField;
            while (opset.next(opsetField)) {
                if (opsetField.number == opsetIdDomain && opsetField.delimited())
                    domain = opsetField.bytes;
                else if (opsetField.number == opsetIdVersion && !opsetField.delimited())
                    version = static_cast<int64_t>(opsetField.integer);
            }
            // The empty domain and ai.onnx both name the standard operator set. Versions of other
            // domains are ignored: importing the standard set at 17 and a custom one at 1 gives
            // 17.
            if (domain.empty() || domain == "ai.onnx")
                graph.opsetVersion = version;
        }
    }
    if (!graphBytes)
        throw std::runtime_error("the file holds no ONNX graph");

    // Held back until the whole graph is read, because an initializer may follow the input of the
    // same name. With inputs image and conv.weight and an initializer conv.weight, only image
    // remains an input.
    std::vector<OnnxTensor> declaredInputs;
    std::set<std::string> weights;
    ProtobufMessage message(*graphBytes);
    while (message.next(field)) {
        if (!field.delimited())
            continue;
        switch (field.number) {
        case graphNode: graph.nodes.push_back(readNode(field.bytes)); break;
        case graphInput: declaredInputs.push_back(readValueInfo(field.bytes)); break;
        case graphOutput: graph.outputs.push_back(readValueInfo(field.bytes)); break;
        case graphInitializer:
            graph.initializers.push_back(readData(field.bytes));
            weights.insert(graph.initializers.back().name);
            break;
        // Refused here rather than skipped like an unknown field, which would leave nodes using a
        // weight that was never read.
        case graphSparseInitializer: throw std::runtime_error("the graph holds sparse weights");
        default: break;
        }
    }
    // Older exporters list the weights among the inputs too; those are not fed by the caller.
    for (auto& input : declaredInputs)
        if (!weights.count(input.name))
            graph.inputs.push_back(std::move(input));
    if (graph.outputs.empty())
        throw std::runtime_error("the ONNX graph has no outputs");
    return graph;
}

// Failures in reaching or reading the file are thrown with its path, before parse is called, so
// they do not carry the prefix that parse adds.
OnnxGraph OnnxGraph::read(const std::filesystem::path& file) {
    std::error_code error;
    // With the error code passed, a missing file gives false instead of a filesystem exception and
    // gets the same message as a directory.
    if (!std::filesystem::is_regular_file(file, error))
        throw std::runtime_error(file.string() + " is not a regular file");
    const auto size = std::filesystem::file_size(file, error);
    if (error)
        throw std::runtime_error("cannot read the size of " + file.string());
    // Checked before the buffer is allocated, so an oversized file costs no memory. A file of
    // exactly the maximum size is accepted.
    if (size > maximumFileSize)
        throw std::runtime_error(file.string() + " is larger than " + std::to_string(maximumFileSize >> 20) + " MB");
    std::ifstream stream(file, std::ios::binary);
    if (!stream)
        throw std::runtime_error("cannot open " + file.string());
    std::string bytes(size, '\0');
    stream.read(bytes.data(), std::streamsize(size));
    // Catches a file that became shorter after its size was taken, as well as a failed read.
    if (stream.gcount() != std::streamsize(size))
        throw std::runtime_error("cannot read all of " + file.string());
    // The buffer ends with this call, so the graph must own everything it keeps and hold no views
    // into these bytes.
    return parse(bytes);
}

} // namespace ml
