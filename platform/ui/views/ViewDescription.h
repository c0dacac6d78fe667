#pragma once
// A view's description in the platform's form, for diagnostics:
//   <ClassName: 0x55d0c2a3f2c0; frame = (0 0; 390 600); layer = <Layer: 0x55d0c2a3f400>>
#include <string>

namespace ui {

class View;

std::string description(const View& view);

} // namespace ui
