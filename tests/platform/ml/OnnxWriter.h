/*
 * Serialises ONNX models by hand, one protobuf field at a time. ProtoWriter appends keyed fields
 * to a byte string, and a nested message is simply another writer's bytes added with their length
 * in front. NetworkWriter turns each input, output, weight and node into a finished message when
 * it is added and keeps these in lists, which bytes() wraps in a graph and then in a model. The
 * lists may be filled in any order relative to each other, but nodes are written in the order they
 * were added. Names, shapes and value counts are not checked.
 */
#pragma once
// Writes small ONNX networks in the protobuf wire format, for tests that need a network of a given
// shape (random weights on a table of shapes, damaged variants) without Python at test time.
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace mltest {

// Append-only: fields come out in call order, and a repeated field is written by calling the same
// method again with the same number.
class ProtoWriter {
public:
    const std::string& bytes() const { return bytes_; }

    // A negative value is cast to 64 unsigned bits and so takes ten bytes, as protobuf's int64
    // expects.
    void integer(uint32_t field, int64_t value) {
        key(field, 0);
        varint(uint64_t(value));
    }
    void real(uint32_t field, float value) {
        key(field, 5);
        uint32_t bits;
        // Copying the bits avoids an aliasing violation, and the shifts below write the lowest
        // byte first whatever the host's byte order.
        std::memcpy(&bits, &value, 4);
        for (int i = 0; i < 4; ++i)
            bytes_ += char((bits >> (8 * i)) & 0xff);
    }
    void text(uint32_t field, std::string_view value) {
        key(field, 2);
        varint(value.size());
        bytes_ += value;
    }
    void message(uint32_t field, const ProtoWriter& inner) { text(field, inner.bytes()); }
    void packedIntegers(uint32_t field, const std::vector<int64_t>& values) {
        // The payload's length must stand before it, so the values are gathered in a writer of
        // their own first. An empty list gives a field of length 0.
        ProtoWriter packed;
        for (int64_t value : values)
            packed.varint(uint64_t(value));
        text(field, packed.bytes());
    }

private:
    // The low three bits hold the wire type and the rest the field number: field 1 as text gives 1
    // x 8 + 2 = 10.
    void key(uint32_t field, int wire) { varint((uint64_t(field) << 3) | uint64_t(wire)); }
    void varint(uint64_t value) {
        // Seven bits go out per byte, lowest first, with the top bit set while more follow: 300
        // becomes 0xAC, 0x02. Testing at the end makes 0 still write one byte.
        do {
            uint8_t byte = value & 0x7f;
            value >>= 7;
            bytes_ += char(value ? byte | 0x80 : byte);
        } while (value);
    }
    std::string bytes_;
};

// The alternative held by the variant decides which ONNX attribute type node() writes.
struct Attribute {
    std::string name;
    std::variant<int64_t, float, std::string, std::vector<int64_t>> value;
};

// A network built node by node. Dimensions of 0 in inputs and outputs are left open (named).
class NetworkWriter {
public:
    explicit NetworkWriter(int64_t opset = 13) : opset_(opset) {}

    void input(const std::string& name, const std::vector<int64_t>& dims) { valueInfo(graph_inputs_, name, dims); }
    void output(const std::string& name, const std::vector<int64_t>& dims) { valueInfo(graph_outputs_, name, dims); }

    void weight(const std::string& name, const std::vector<int64_t>& dims, const std::vector<float>& values) {
        ProtoWriter tensor;
        // Empty dims write no dimension at all, which makes the tensor a scalar.
        for (int64_t d : dims)
            tensor.integer(1, d);
        tensor.integer(2, 1); // FLOAT
        tensor.text(8, name);
        // The floats are copied as they lie in memory. ONNX raw data is little-endian, so this
        // relies on a little-endian host.
        tensor.text(9, std::string_view(reinterpret_cast<const char*>(values.data()), values.size() * 4));
        initializers_.push_back(tensor);
    }
    void integers(const std::string& name, const std::vector<int64_t>& values) {
        ProtoWriter tensor;
        // The tensor has one dimension, the number of values, as needed for inputs such as the
        // starts and ends of a Slice.
        tensor.integer(1, int64_t(values.size()));
        tensor.integer(2, 7); // INT64
        tensor.text(8, name);
        tensor.text(9, std::string_view(reinterpret_cast<const char*>(values.data()), values.size() * 8));
        initializers_.push_back(tensor);
    }
    // Random weights in [-scale, scale].
    void randomWeight(const std::string& name, const std::vector<int64_t>& dims, std::mt19937& random, float scale) {
        // Starting from 1 gives a scalar its single value when dims is empty; a dimension of 0
        // gives none.
        size_t count = 1;
        for (int64_t d : dims)
            count *= size_t(d);
        std::uniform_real_distribution<float> uniform(-scale, scale);
        std::vector<float> values(count);
        for (auto& v : values)
            v = uniform(random);
        weight(name, dims, values);
    }

    void node(const std::string& op, const std::vector<std::string>& inputs, const std::vector<std::string>& outputs,
              const std::vector<Attribute>& attributes = {}) {
        ProtoWriter node;
        for (const auto& input : inputs)
            node.text(1, input);
        for (const auto& output : outputs)
            node.text(2, output);
        // Output names are unique within an ONNX graph, so naming the node after its first output
        // keeps node names apart.
        node.text(3, outputs.empty() ? op : outputs[0] + "_node");
        node.text(4, op);
        for (const auto& attribute : attributes) {
            ProtoWriter a;
            a.text(1, attribute.name);
            // Each branch writes the value into the field for its type and then the matching type
            // number into field 20. A new alternative needs both, or it would end in the last
            // branch, where std::get throws.
            if (const auto* i = std::get_if<int64_t>(&attribute.value)) {
                a.integer(3, *i);
                a.integer(20, 2);
            } else if (const auto* f = std::get_if<float>(&attribute.value)) {
                a.real(2, *f);
                a.integer(20, 1);
            } else if (const auto* s = std::get_if<std::string>(&attribute.value)) {
                a.text(4, *s);
                a.integer(20, 3);
            } else {
                a.packedIntegers(8, std::get<std::vector<int64_t>>(attribute.value));
                a.integer(20, 7);
            }
            node.message(5, a);
        }
        nodes_.push_back(node);
    }

    // Builds the model afresh from the lists and leaves them alone, so it can be called again
    // after more nodes are added.
    std::string bytes() const {
        ProtoWriter graph;
        // ONNX wants a node after those whose outputs it reads, and nothing is sorted here, so
        // callers must add nodes in that order.
        for (const auto& node : nodes_)
            graph.message(1, node);
        graph.text(2, "test");
        for (const auto& initializer : initializers_)
            graph.message(5, initializer);
        for (const auto& input : graph_inputs_)
            graph.message(11, input);
        for (const auto& output : graph_outputs_)
            graph.message(12, output);
        ProtoWriter opset;
        opset.text(1, "");
        opset.integer(2, opset_);
        ProtoWriter model;
        model.integer(1, 7); // IR version
        model.message(8, opset);
        model.message(7, graph);
        return model.bytes();
    }

    // A compiled-model folder: the network and a description.
    void writeFolder(const std::filesystem::path& folder, const std::string& features) const {
        // Existing folders are accepted and existing files replaced. The features text is written
        // as given, so it need not be valid JSON.
        std::filesystem::create_directories(folder);
        std::ofstream(folder / "model.onnx", std::ios::binary | std::ios::trunc) << bytes();
        std::ofstream(folder / "features.json", std::ios::trunc) << features;
    }

private:
    static void valueInfo(std::vector<ProtoWriter>& list, const std::string& name, const std::vector<int64_t>& dims) {
        ProtoWriter shape;
        for (size_t i = 0; i < dims.size(); ++i) {
            ProtoWriter dim;
            // An open dimension is named after its position: index 2 becomes "c", in inputs and
            // outputs alike.
            if (dims[i] > 0)
                dim.integer(1, dims[i]);
            else
                dim.text(2, std::string(1, char('a' + i)));
            shape.message(1, dim);
        }
        ProtoWriter tensorType;
        tensorType.integer(1, 1); // FLOAT
        tensorType.message(2, shape);
        ProtoWriter type;
        type.message(1, tensorType);
        ProtoWriter info;
        info.text(1, name);
        info.message(2, type);
        list.push_back(info);
    }

    int64_t opset_;
    // Each element is a complete message, lacking only the key and length that bytes() puts in
    // front.
    std::vector<ProtoWriter> nodes_, initializers_, graph_inputs_, graph_outputs_;
};

} // namespace mltest
