#pragma once
// The screen a service's prompt is presented from: the key window's topmost screen (what the
// root presents, and what that presents in turn). Nothing without a key window on screen.
#include "platform/ui/controllers/ViewController.h"

#include <memory>

namespace services {

std::shared_ptr<ui::ViewController> presentingScreen();
// The topmost screen above FROM (FROM itself when it presents nothing).
std::shared_ptr<ui::ViewController> topmostScreen(std::shared_ptr<ui::ViewController> from);

} // namespace services
