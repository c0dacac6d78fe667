/*
 * Splits a protobuf message into its fields, one for each successful call of next(). A call reads
 * a key, then the value in the form that the key's wire type gives, and leaves position_ at the
 * following key. A delimited field is a view into the same bytes, which a caller can walk as a
 * message of its own or hand to the append functions.
 */
#include "platform/ml/ProtobufMessage.h"

#include <cstring>
#include <stdexcept>

namespace ml {

namespace {

// Seven bits a byte, lowest group first, the top bit saying that more follow: ac 02 gives 0x2c +
// (2 << 7) = 300. Ten bytes without an end throw.
uint64_t readVarint(std::string_view bytes, size_t& position) {
    uint64_t value = 0;
    for (int shift = 0; shift < 64; shift += 7) {
        if (position >= bytes.size())
            throw std::runtime_error("the file ends inside a number");
        const auto byte = static_cast<uint8_t>(bytes[position++]);
        value |= uint64_t(byte & 0x7f) << shift;
        if (!(byte & 0x80))
            return value;
    }
    throw std::runtime_error("a number is too long");
}

// Does no bounds check: callers make sure that count bytes lie at position.
uint64_t readLittleEndian(std::string_view bytes, size_t position, size_t count) {
    uint64_t value = 0;
    for (size_t i = 0; i < count; ++i)
        value |= uint64_t(static_cast<uint8_t>(bytes[position + i])) << (8 * i);
    return value;
}

float floatFromBits(uint32_t bits) {
    float value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

} // namespace

float ProtobufMessage::Field::real() const { return floatFromBits(static_cast<uint32_t>(integer)); }

bool ProtobufMessage::next(Field& field) {
    if (position_ >= bytes_.size())
        return false;
    const uint64_t key = varint();
    // Field numbers have 29 bits and start at 1. Key 0x12 is field 2 with wire type 2.
    if ((key >> 3) == 0 || (key >> 3) > 0x1fffffff)
        throw std::runtime_error("a field has an impossible number");
    field = Field{static_cast<uint32_t>(key >> 3)};
    switch (key & 7) {
    case 0:
        field.type = WireType::varint;
        field.integer = varint();
        break;
    case 1:
        field.type = WireType::fixed64;
        // skip() checks the length first; the bytes just passed are then read.
        skip(8);
        field.integer = readLittleEndian(bytes_, position_ - 8, 8);
        break;
    case 5:
        field.type = WireType::fixed32;
        skip(4);
        field.integer = readLittleEndian(bytes_, position_ - 4, 4);
        break;
    case 2: {
        const uint64_t length = varint();
        // Comparing with what is left, not adding to position_, keeps a huge length from wrapping
        // round.
        if (length > bytes_.size() - position_)
            throw std::runtime_error("a field runs past the end of the file");
        field.type = WireType::delimited;
        field.bytes = bytes_.substr(position_, length);
        position_ += length;
        break;
    }
    default: throw std::runtime_error("unknown protobuf wire type");
    }
    return true;
}

void ProtobufMessage::appendIntegers(const Field& field, std::vector<int64_t>& values) {
    if (field.type == WireType::varint) {
        // A negative int64 is stored as its 64-bit two's complement, which the cast brings back.
        values.push_back(static_cast<int64_t>(field.integer));
        return;
    }
    if (!field.delimited())
        throw std::runtime_error("a list of integers has the wrong wire type");
    size_t position = 0;
    while (position < field.bytes.size())
        values.push_back(static_cast<int64_t>(readVarint(field.bytes, position)));
}

void ProtobufMessage::appendReals(const Field& field, std::vector<float>& values) {
    if (field.type == WireType::fixed32) {
        values.push_back(field.real());
        return;
    }
    if (!field.delimited() || field.bytes.size() % 4 != 0)
        throw std::runtime_error("a list of floats has the wrong wire type or length");
    values.reserve(values.size() + field.bytes.size() / 4);
    for (size_t position = 0; position < field.bytes.size(); position += 4)
        values.push_back(floatFromBits(static_cast<uint32_t>(readLittleEndian(field.bytes, position, 4))));
}

uint64_t ProtobufMessage::varint() { return readVarint(bytes_, position_); }

void ProtobufMessage::skip(size_t count) {
    if (count > bytes_.size() - position_)
        throw std::runtime_error("a field runs past the end of the file");
    position_ += count;
}

} // namespace ml
