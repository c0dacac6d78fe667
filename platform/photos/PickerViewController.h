#pragma once
// The system photo picker: a full-screen sheet with the library's photos as a grid of
// thumbnails, newest first, a title bar and Cancel. A tap on a photo chooses it. The picker
// never dismisses itself when it has a delegate: it tells the delegate what was picked (one
// result, or none for Cancel) and the delegate dismisses it.
//
// The grid opens at once: only the cells on screen exist (they are reused while scrolling),
// and their thumbnails arrive as background threads make them (Thumbnails), each cell showing a
// grey tile until then. The library folder is listed when the picker's view loads.
#include "platform/photos/ItemProvider.h"
#include "platform/photos/PhotoListing.h"
#include "platform/photos/PickerConfiguration.h"
#include "platform/photos/Thumbnails.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/ScrollView.h"
#include "platform/ui/controllers/ViewController.h"

#include <map>
#include <memory>
#include <vector>

namespace photos {

struct PickerResult {
    std::shared_ptr<ItemProvider> itemProvider;
    std::string assetIdentifier; // the photo's path
};

class PickerViewController;

class PickerViewControllerDelegate {
public:
    virtual ~PickerViewControllerDelegate() = default;
    // RESULTS is empty when the user cancelled.
    virtual void pickerDidFinishPicking(PickerViewController& picker, std::vector<PickerResult> results) = 0;
};

class PickerViewController : public ui::ViewController, public ui::ScrollViewDelegate {
public:
    static constexpr double barHeight = 56;
    static constexpr double spacing = 2;
    static constexpr double preferredCellSize = 110;

    explicit PickerViewController(PickerConfiguration configuration = {});
    ~PickerViewController() override;
    [[nodiscard]] static std::shared_ptr<PickerViewController> make(PickerConfiguration configuration = {}) {
        return std::make_shared<PickerViewController>(configuration);
    }

    const PickerConfiguration& configuration() const { return configuration_; }
    std::shared_ptr<PickerViewControllerDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<PickerViewControllerDelegate> delegate) { delegate_ = std::move(delegate); }

    // The photos the grid shows, in order: the library is listed each time the picker appears.
    void reloadPhotos();
    const std::vector<PhotoFile>& photos() const { return photos_; }
    // The cells on screen now, by photo index, and how many thumbnails they show.
    std::vector<size_t> visibleIndexes() const;
    size_t visibleThumbnailCount() const;
    // The cell of a photo while it is on screen (for tests and screenshots).
    std::shared_ptr<ui::View> cellForIndex(size_t index) const;
    const std::shared_ptr<ui::ScrollView>& gridView() const { return grid_; }

    void loadView() override;
    void viewWillAppear(bool animated) override;
    void viewWillLayoutSubviews() override;
    void viewDidDisappear(bool animated) override;
    void scrollViewDidScroll(ui::ScrollView&) override { updateVisibleCells(); }

    void cancel();
    void choose(size_t index);

private:
    class Cell;
    void finish(std::vector<PickerResult> results);
    void layoutGrid();
    void updateVisibleCells();
    std::shared_ptr<Cell> dequeueCell();
    void showThumbnail(size_t index, std::shared_ptr<ui::Image> image);

    PickerConfiguration configuration_;
    std::weak_ptr<PickerViewControllerDelegate> delegate_;
    std::vector<PhotoFile> photos_;
    std::unique_ptr<Thumbnails> thumbnails_;
    std::map<size_t, std::shared_ptr<ui::Image>> loaded_;
    std::map<size_t, std::shared_ptr<Cell>> visible_;
    std::vector<std::shared_ptr<Cell>> reusable_;
    std::shared_ptr<ui::View> bar_;
    std::shared_ptr<ui::Label> titleLabel_;
    std::shared_ptr<ui::Button> cancelButton_;
    std::shared_ptr<ui::View> separator_;
    std::shared_ptr<ui::ScrollView> grid_;
    std::shared_ptr<ui::Label> emptyLabel_;
    int columns_ = 4;
    double cellSize_ = 0;
    bool finished_ = false;
};

} // namespace photos
