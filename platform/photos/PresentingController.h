#pragma once
// The screen that the platform's own sheets and prompts appear over: the key window's root
// controller, or the topmost controller it presents.
#include "platform/ui/controllers/ViewController.h"

#include <memory>

namespace photos {

// Nothing when there is no key window or it has no root controller.
std::shared_ptr<ui::ViewController> topmostPresentingController();

} // namespace photos
