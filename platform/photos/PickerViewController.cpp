/*
 * Shows a scrolling grid over a list of photos while holding cells for just the rows in view.
 * Appearing lists the folder into photos_, the layout pass picks the cell size, and
 * updateVisibleCells(), run by layout and by scrolling, moves cells between visible_ and reusable_
 * and asks for the pictures it lacks. Photos, cells and pictures share one index into photos_, so
 * a new listing has to empty visible_ and loaded_. Cancel and a tap both end in finish(). The
 * controller must be owned by a shared_ptr, because loadView() calls shared_from_this().
 */
#include "platform/photos/PickerViewController.h"

#include "platform/foundation/Localization.h"
#include "platform/photos/PhotoLibrary.h"
#include "platform/ui/views/Screen.h"

#include <algorithm>
#include <cmath>

namespace photos {

// One grid cell: the thumbnail, filling the square and cropped to it, over a grey tile.
class PickerViewController::Cell : public ui::Control {
public:
    Cell() {
        setBackgroundColor(gfx::Color::secondarySystemBackground());
        setClipsToBounds(true);
        imageView_->setContentMode(ui::ContentMode::scaleAspectFill);
        imageView_->setClipsToBounds(true);
        imageView_->setUserInteractionEnabled(false);
        addSubview(imageView_);
    }
    void layoutSubviews() override { imageView_->setFrame(bounds()); }
    void setImage(std::shared_ptr<ui::Image> image) { imageView_->setImage(std::move(image)); }
    bool hasImage() const { return imageView_->image() != nullptr; }

    // Set by updateVisibleCells() whenever the cell is placed; out of date while the cell waits in
    // reusable_.
    size_t index = 0;

private:
    std::shared_ptr<ui::ImageView> imageView_ = ui::ImageView::make();
};

PickerViewController::PickerViewController(PickerConfiguration configuration) : configuration_(configuration) {
    if (!configuration_.photoLibrary)
        configuration_.photoLibrary = &PhotoLibrary::shared();
    setModalPresentationStyle(ui::ModalPresentationStyle::fullScreen);
}

PickerViewController::~PickerViewController() = default;

void PickerViewController::loadView() {
    using foundation::localized;
    auto root = ui::View::make();
    root->setBackgroundColor(gfx::Color::systemBackground());

    grid_ = ui::ScrollView::make();
    grid_->setShowsHorizontalScrollIndicator(false);
    root->addSubview(grid_);

    bar_ = ui::View::make();
    bar_->setBackgroundColor(gfx::Color::systemBackground());
    titleLabel_ = std::make_shared<ui::Label>();
    titleLabel_->setText(localized("Photos"));
    titleLabel_->setFont(gfx::Font::boldSystemFont(17));
    titleLabel_->setTextColor(gfx::Color::label());
    titleLabel_->setTextAlignment(gfx::TextAlignment::center);
    bar_->addSubview(titleLabel_);
    cancelButton_ = ui::Button::make({}, ui::Button::ButtonType::system);
    cancelButton_->setTitle(localized("Cancel"));
    cancelButton_->titleLabel()->setFont(gfx::Font::systemFont(17));
    // A weak pointer, because the controller owns the button and a shared one in its action would
    // keep both alive for good.
    std::weak_ptr<PickerViewController> weak = std::static_pointer_cast<PickerViewController>(shared_from_this());
    cancelButton_->addAction(
        [weak](ui::Control&) {
            if (auto self = weak.lock())
                self->cancel();
        },
        ui::touchUpInside);
    bar_->addSubview(cancelButton_);
    separator_ = ui::View::make();
    separator_->setBackgroundColor(gfx::Color::separator());
    bar_->addSubview(separator_);
    root->addSubview(bar_);

    emptyLabel_ = std::make_shared<ui::Label>();
    emptyLabel_->setNumberOfLines(0);
    emptyLabel_->setTextAlignment(gfx::TextAlignment::center);
    emptyLabel_->setTextColor(gfx::Color::secondaryLabel());
    emptyLabel_->setFont(gfx::Font::systemFont(15));
    root->addSubview(emptyLabel_);

    setView(root);

    grid_->setDelegate(std::static_pointer_cast<PickerViewController>(shared_from_this()));
}

void PickerViewController::viewWillAppear(bool) { reloadPhotos(); }

void PickerViewController::reloadPhotos() {
    using foundation::localized;
    loadViewIfNeeded();
    photos_ = listPhotos(configuration_.photoLibrary->folder());
    if (configuration_.filter == PickerFilter::videos)
        photos_.clear(); // the library holds photos only
    for (auto& [index, cell] : visible_) {
        cell->removeFromSuperview();
        reusable_.push_back(cell);
    }
    visible_.clear();
    loaded_.clear();
    std::string empty = localized("No Photos") + "\n" + localized("Photos you put in %1 appear here.");
    // The folder goes in after translation, so a language can place it where its grammar wants; a
    // text without %1 is shown as it is.
    if (auto at = empty.find("%1"); at != std::string::npos)
        empty.replace(at, 2, configuration_.photoLibrary->folder().string());
    emptyLabel_->setText(empty);
    emptyLabel_->setHidden(!photos_.empty());
    grid_->setContentOffset({0, 0});
    view()->setNeedsLayout();
}

void PickerViewController::viewWillLayoutSubviews() { layoutGrid(); }

void PickerViewController::layoutGrid() {
    auto bounds = view()->bounds();
    bar_->setFrame({0, 0, bounds.width(), barHeight});
    titleLabel_->setFrame({bounds.width() / 4, 0, bounds.width() / 2, barHeight});
    separator_->setFrame({0, barHeight - 0.5, bounds.width(), 0.5});
    auto cancelSize = cancelButton_->sizeThatFits({});
    cancelButton_->setFrame({16, (barHeight - 44) / 2, std::max(cancelSize.width, 44.0), 44});
    grid_->setFrame({0, barHeight, bounds.width(), std::max(0.0, bounds.height() - barHeight)});
    emptyLabel_->setFrame(
        {24, barHeight, std::max(0.0, bounds.width() - 48), std::max(0.0, bounds.height() - 2 * barHeight)});

    // A width of 390 gives 390 / 110 = 3.55, rounded to 4 columns, and cells of (390 - 2 * 3) / 4
    // = 96. Narrow screens still get three columns. Rounding the cell down keeps a row within the
    // width.
    int columns = std::max(3, int(std::lround(bounds.width() / preferredCellSize)));
    double cellSize = std::floor((bounds.width() - spacing * (columns - 1)) / columns);
    if (columns != columns_ || cellSize != cellSize_) {
        columns_ = columns;
        cellSize_ = cellSize;
        // Cells placed for the old grid have the wrong frames, and updateVisibleCells() skips
        // indexes already in visible_, so they must leave it to be placed afresh.
        for (auto& [index, cell] : visible_) {
            cell->removeFromSuperview();
            reusable_.push_back(cell);
        }
        visible_.clear();
        int pixelSize = int(std::ceil(cellSize_ * ui::Screen::main().scale()));
        // Pictures in loaded_ fit one pixel size. A change of columns alone keeps them, since they
        // are stored by photo index and not by position.
        if (!thumbnails_ || thumbnails_->pixelSize() != pixelSize) {
            thumbnails_ = std::make_unique<Thumbnails>(pixelSize);
            loaded_.clear();
        }
    }
    // Rounds up to whole rows: 10 photos in 4 columns make (10 + 3) / 4 = 3 rows, and with
    // 96-point cells a height of 3 * 98 - 2 = 292, without a gap after the last row.
    size_t rows = (photos_.size() + columns_ - 1) / columns_;
    grid_->setContentSize({bounds.width(), rows ? rows * (cellSize_ + spacing) - spacing : 0});
    updateVisibleCells();
}

void PickerViewController::updateVisibleCells() {
    // Before the first layout there is no cell size to divide by; a positive cellSize_ also means
    // that layoutGrid() has created thumbnails_.
    if (!grid_ || cellSize_ <= 0 || photos_.empty())
        return;
    double rowHeight = cellSize_ + spacing;
    double top = grid_->contentOffset().y;
    double bottom = top + grid_->bounds().height();
    // With 4 columns of 96-point cells, an offset of 200 and a grid 700 high, rows 2 to 9 show, so
    // first is 8 and end is 40, or the photo count if that is smaller. A negative offset is
    // clamped to row 0.
    size_t firstRow = size_t(std::max(0.0, std::floor(top / rowHeight)));
    size_t lastRow = size_t(std::max(0.0, std::floor(bottom / rowHeight)));
    size_t first = firstRow * columns_;
    size_t end = std::min(photos_.size(), (lastRow + 1) * columns_);

    for (auto it = visible_.begin(); it != visible_.end();) {
        if (it->first < first || it->first >= end) {
            it->second->removeFromSuperview();
            reusable_.push_back(it->second);
            it = visible_.erase(it);
        } else {
            ++it;
        }
    }
    // Requests made last are served first: ask from the bottom up, so the top rows come first.
    std::weak_ptr<PickerViewController> weak = std::static_pointer_cast<PickerViewController>(shared_from_this());
    // Tests before it decrements, so the unsigned index stops at first, even when that is 0, and
    // nothing runs when end is not above first.
    for (size_t index = end; index-- > first;) {
        if (visible_.count(index))
            continue;
        auto cell = dequeueCell();
        cell->index = index;
        size_t row = index / columns_, column = index % columns_;
        cell->setFrame({column * (cellSize_ + spacing), row * rowHeight, cellSize_, cellSize_});
        auto known = loaded_.find(index);
        // A reused cell still holds its last photo, so the picture is replaced even when there is
        // none yet.
        cell->setImage(known != loaded_.end() ? known->second : nullptr);
        cell->setAccessibilityLabel(photos_[index].path.filename().string());
        grid_->addSubview(cell);
        visible_[index] = cell;
        if (known == loaded_.end())
            thumbnails_->request(photos_[index], [weak, index](std::shared_ptr<ui::Image> image) {
                if (auto self = weak.lock())
                    self->showThumbnail(index, std::move(image));
            });
    }
    // Keep the thumbnails near the screen in memory, let the far ones go.
    const size_t keep = 50 * size_t(columns_);
    // The margin is added to the left side because first - keep would wrap around below zero near
    // the top. With 4 columns, 200 photos on either side stay.
    for (auto it = loaded_.begin(); it != loaded_.end();)
        it = (it->first + keep < first || it->first > end + keep) ? loaded_.erase(it) : std::next(it);
}

std::shared_ptr<PickerViewController::Cell> PickerViewController::dequeueCell() {
    if (!reusable_.empty()) {
        auto cell = reusable_.back();
        reusable_.pop_back();
        return cell;
    }
    auto cell = std::make_shared<Cell>();
    std::weak_ptr<PickerViewController> weak = std::static_pointer_cast<PickerViewController>(shared_from_this());
    // Added once per cell object and reading the index at the moment of the tap, so a reused cell
    // chooses the photo it shows now.
    cell->addAction(
        [weak](ui::Control& control) {
            if (auto self = weak.lock())
                self->choose(static_cast<Cell&>(control).index);
        },
        ui::touchUpInside);
    return cell;
}

void PickerViewController::showThumbnail(size_t index, std::shared_ptr<ui::Image> image) {
    if (!image)
        return; // an unreadable photo keeps its grey tile
    // Kept even if the cell has scrolled away, so coming back needs no new request. The cell is
    // looked up by index since the one that asked may show another photo by now.
    loaded_[index] = image;
    if (auto cell = visible_.find(index); cell != visible_.end())
        cell->second->setImage(image);
}

std::vector<size_t> PickerViewController::visibleIndexes() const {
    std::vector<size_t> indexes;
    for (auto& [index, cell] : visible_)
        indexes.push_back(index);
    return indexes;
}

size_t PickerViewController::visibleThumbnailCount() const {
    return std::count_if(visible_.begin(), visible_.end(), [](auto& entry) { return entry.second->hasImage(); });
}

std::shared_ptr<ui::View> PickerViewController::cellForIndex(size_t index) const {
    auto cell = visible_.find(index);
    return cell != visible_.end() ? cell->second : nullptr;
}

void PickerViewController::cancel() { finish({}); }

void PickerViewController::choose(size_t index) {
    if (index >= photos_.size())
        return;
    finish({{ItemProvider::make(photos_[index].path), photos_[index].path.string()}});
}

void PickerViewController::finish(std::vector<PickerResult> results) {
    if (finished_)
        return; // one answer per presentation
    // Set before the delegate is called, so a cancel() or choose() made from inside the callback
    // is ignored.
    finished_ = true;
    if (thumbnails_)
        thumbnails_->cancelWaiting();
    if (auto delegate = delegate_.lock())
        delegate->pickerDidFinishPicking(*this, std::move(results));
    else
        dismiss(true);
}

void PickerViewController::viewDidDisappear(bool) {
    // Shown again later (the picker is kept for reuse), it answers again.
    finished_ = false;
    // The next appearance reloads the grid, which asks again for what is dropped here.
    if (thumbnails_)
        thumbnails_->cancelWaiting();
}

} // namespace photos
