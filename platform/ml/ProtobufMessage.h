#pragma once
// A walk over the fields of one protobuf message in its wire format, without a schema and without
// copying: the caller knows which field numbers it wants and what they hold. Every length is
// checked against the bytes that are left, so damaged input ends in std::runtime_error, never in
// a read outside the message.
#include <cstdint>
#include <string_view>
#include <vector>

namespace ml {

class ProtobufMessage {
public:
    explicit ProtobufMessage(std::string_view bytes) : bytes_(bytes) {}

    enum class WireType { varint = 0, fixed64 = 1, delimited = 2, fixed32 = 5 };

    struct Field {
        uint32_t number = 0;
        WireType type = WireType::varint;
        uint64_t integer = 0;   // varint, fixed32 and fixed64 fields (the raw bits)
        std::string_view bytes; // delimited fields

        bool delimited() const { return type == WireType::delimited; }
        float real() const; // a fixed32 field as a float
    };

    // Reads the next field; false at the end of the message. Throws std::runtime_error.
    bool next(Field& field);

    // A repeated integer field, packed (one delimited field) or not (one varint per field):
    // appends the values in FIELD to VALUES.
    static void appendIntegers(const Field& field, std::vector<int64_t>& values);
    // A repeated float field, packed or one fixed32 per field.
    static void appendReals(const Field& field, std::vector<float>& values);

private:
    uint64_t varint();
    void skip(size_t count);

    std::string_view bytes_;
    size_t position_ = 0;
};

} // namespace ml
