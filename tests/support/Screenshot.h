#pragma once
// Writes what a window shows to a PNG (for a person to look at), in the folder named by
// VELMIRA_SCREENSHOTS, else under the build's screenshots/ folder. Returns the file written.
#include "platform/foundation/Clock.h"
#include "platform/render/LayerRenderer.h"
#include "platform/render/PngWriter.h"
#include "platform/ui/views/View.h"

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>

namespace testsupport {

inline std::filesystem::path screenshot(ui::View& view, const std::string& name, double scale = 2) {
    const char* folder = std::getenv("VELMIRA_SCREENSHOTS");
    std::filesystem::path dir = folder ? folder : std::filesystem::current_path() / "screenshots";
    std::filesystem::create_directories(dir);
    auto bitmap = render::LayerRenderer::render(*view.layer(), scale, foundation::Clock::now(), gfx::Color::black());
    if (!bitmap)
        throw std::runtime_error("nothing to render for " + name);
    auto path = dir / (name + ".png");
    render::PngWriter::write(*bitmap, path);
    return path;
}

} // namespace testsupport
