// Colorizes photo files through the colorization processor, as the application runs it: entry on
// the main thread, work on the processing queue, completion on the main queue. Each result is
// written as a PNG. tools/evaluate-colorization runs it on grey copies of its photos.
//
//   bench_colorize_files INPUT OUTPUT.png [INPUT OUTPUT.png ...]
//
// Prints one line per photo, "OUTPUT seconds", or the error; exits 1 when any photo failed.
#include "engine/VLImageColorizer.h"

#include "platform/foundation/RunLoop.h"

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>

using namespace velmira;

namespace {

bool writeFile(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
    const auto partial = std::filesystem::path(path).concat(".partial");
    {
        std::ofstream out(partial, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        if (!out.flush())
            return false;
    }
    std::error_code error;
    std::filesystem::rename(partial, path, error);
    return !error;
}

// Colorizes INPUT into OUTPUT; an error message, or nothing on success.
std::optional<std::string> colorizeFile(const std::filesystem::path& input, const std::filesystem::path& output) {
    std::shared_ptr<ui::Image> photo;
    try {
        photo = ui::Image::decodeFile(input);
    } catch (const std::exception& error) {
        return std::string(error.what());
    }
    std::optional<ProcessorResult<ui::Image>> result;
    std::make_shared<VLImageColorizer>()->colorizeImage(photo, [&](auto done) { result = std::move(done); });
    foundation::RunLoop::main().runUntil([&] { return result.has_value(); }, 3600);
    if (!result)
        return "no result within an hour";
    if (!result->isSuccess())
        return result->error()->localizedDescription();
    const auto png = result->image()->pngData();
    if (!png || !writeFile(output, *png))
        return "cannot write " + output.string();
    return std::nullopt;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3 || argc % 2 != 1) {
        std::cerr << "usage: " << argv[0] << " INPUT OUTPUT.png [INPUT OUTPUT.png ...]\n";
        return 2;
    }
    int failures = 0;
    for (int i = 1; i + 1 < argc; i += 2) {
        const auto start = std::chrono::steady_clock::now();
        if (const auto error = colorizeFile(argv[i], argv[i + 1])) {
            std::cout << argv[i] << ": " << *error << std::endl;
            ++failures;
            continue;
        }
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        std::printf("%s %.2f\n", argv[i + 1], seconds);
        std::fflush(stdout);
    }
    return failures ? 1 : 0;
}
