/*
 * Typed reads of a variant value that give a neutral result instead of failing when another kind
 * is stored; nested sets are shared, immutable and compared by content.
 */
#include "platform/video/Attributes.h"

namespace video {

AttributeValue::AttributeValue(Attributes nested) : value_(std::make_shared<const Attributes>(std::move(nested))) {}

bool AttributeValue::boolValue() const {
    if (auto* b = std::get_if<bool>(&value_))
        return *b;
    return isNumber() && numberValue() != 0;
}

double AttributeValue::numberValue() const {
    if (auto* i = std::get_if<int64_t>(&value_))
        return double(*i);
    if (auto* d = std::get_if<double>(&value_))
        return *d;
    return 0;
}

std::string AttributeValue::stringValue() const {
    if (auto* s = std::get_if<std::string>(&value_))
        return *s;
    return {};
}

const Attributes& AttributeValue::attributes() const {
    static const Attributes empty;
    if (auto* a = std::get_if<std::shared_ptr<const Attributes>>(&value_))
        return **a;
    return empty;
}

bool operator==(const AttributeValue& a, const AttributeValue& b) {
    // Variant equality would compare the two shared pointers, so equal sets built separately would
    // differ. Other kinds must match in type as well: integer 1 is unequal to 1.0.
    if (a.isAttributes() && b.isAttributes())
        return a.attributes() == b.attributes();
    return a.value_ == b.value_;
}

} // namespace video
