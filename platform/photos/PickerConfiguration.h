#pragma once
// How a photo picker is set up: the library it shows, how many items may be chosen, which kinds,
// and in which representation the items are handed over.
#include <string>

namespace photos {

class PhotoLibrary;

enum class PickerFilter { any, images, videos };
enum class AssetRepresentationMode { automatic, current, compatible };

struct PickerConfiguration {
    PhotoLibrary* photoLibrary = nullptr; // the shared library when none is given
    int selectionLimit = 1;               // this picker chooses one item; a tap chooses it
    PickerFilter filter = PickerFilter::any;
    AssetRepresentationMode preferredAssetRepresentationMode = AssetRepresentationMode::automatic;
};

} // namespace photos
