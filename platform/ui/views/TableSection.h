#pragma once
// A section of a table with static content: its cells in order, with an optional header and
// footer text.
#include "platform/ui/views/TableViewCell.h"

#include <optional>
#include <string>
#include <vector>

namespace ui {

class TableSection : public Object {
public:
    [[nodiscard]] static std::shared_ptr<TableSection> make() { return std::make_shared<TableSection>(); }

    static const ClassInfo& staticClassInfo();
    const ClassInfo& classInfo() const override { return staticClassInfo(); }

    const std::optional<std::string>& header() const { return header_; }
    void setHeader(std::optional<std::string> header) { header_ = std::move(header); }
    const std::optional<std::string>& footer() const { return footer_; }
    void setFooter(std::optional<std::string> footer) { footer_ = std::move(footer); }

    const std::vector<std::shared_ptr<TableViewCell>>& cells() const { return cells_; }
    void addCell(std::shared_ptr<TableViewCell> cell) { cells_.push_back(std::move(cell)); }

private:
    std::optional<std::string> header_;
    std::optional<std::string> footer_;
    std::vector<std::shared_ptr<TableViewCell>> cells_;
};

} // namespace ui
